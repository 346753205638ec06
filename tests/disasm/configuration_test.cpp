// Configuration: key conversion, sections into maps, the configuration step, derived files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "disasm/configuration.h"
#include "disasm/listing_output.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"

namespace {

TEST(configuration, key_conversion) {
  // Keys are hexadecimal with an optional sign and "0x" prefix, and parsing stops at the first
  // non-hex character, so "12zz" gives 0x12 and a bare "0x" gives 0. Values are signed 32-bit
  // stored as their bit pattern: "-1" gives 0xFFFFFFFF and "-80000000" gives 0x80000000.
  const std::pair<const char*, std::uint32_t> good[] = {
      {"7e2000", 0x7E2000}, {"0x7E2000", 0x7E2000},   {"12zz", 0x12}, {"9FD0", 0x9FD0},         {"-1", 0xFFFFFFFF},
      {"+1f", 0x1F},        {"7fffffff", 0x7FFFFFFF}, {"0x", 0},      {"-80000000", 0x80000000}};
  for (const auto& [text, key] : good) {
    auto k = qo::parse_key(text);
    ASSERT_TRUE(k.has_value()) << text;
    EXPECT_EQ(*k, key) << text;
  }
  // A text is rejected, with the problem pointer set, when it has no digit at all ("zz", "", "-",
  // "x12") or lies outside the signed 32-bit range, such as "80000000" or the nine-digit
  // "123456789".
  for (const char* bad : {"zz", "", "-", "x12", "80000000", "123456789", "-80000001"}) {
    const char* problem = nullptr;
    EXPECT_FALSE(qo::parse_key(bad, &problem).has_value()) << bad;
    EXPECT_NE(problem, nullptr);
  }
}

TEST(configuration, sections_into_maps) {
  qo::db_t db("navero");
  db.load_text(
      "bios{func{9fd0=vm_enter;0x9FD0=second;block{x=1;}00a000=\"two words\";}}"
      "comments{7e2000=entry;0x7E2000=again;}");
  qo::name_map_t func, comments;
  // The prefix turns each name into "bios." plus its text. The nested "block{...}" adds nothing,
  // the quotes around "two words" are dropped, and 0x9FD0 repeats 9fd0, so the first text
  // "vm_enter" stays.
  qo::load_section(db.child("bios").child("func"), "bios", func);
  // With no prefix the text is stored unchanged, and "again" loses to the earlier "entry" for the
  // same key.
  qo::load_section(db.child("comments"), std::nullopt, comments);
  EXPECT_EQ(func, (qo::name_map_t{{0x9FD0, "bios.vm_enter"}, {0xA000, "bios.two words"}}));
  EXPECT_EQ(comments, (qo::name_map_t{{0x7E2000, "entry"}}));
  // A key that is already there keeps its first text.
  qo::load_section(db.child("comments"), "c", comments);
  EXPECT_EQ(comments.at(0x7E2000), "entry");
}

TEST(configuration, bad_key_is_reported_once_and_skipped) {
  qo::db_t db("navero");
  db.load_text("vm{data{zz=a;10=b;123456789=c;11=d;}}");
  qo::name_map_t data;
  qo::error_list_t reported;
  qo::output_capture_t console;
  qo::load_section(db.child("vm").child("data"), "vm", data, &reported);
  // Reusing the same error list on the second call prints no new message. Each message names the
  // database, the section path and the key.
  qo::load_section(db.child("vm").child("data"), "vm", data, &reported);
  EXPECT_EQ(data, (qo::name_map_t{{0x10, "vm.b"}, {0x11, "vm.d"}}));
  EXPECT_EQ(console.text(),
            "navero.vm.data: key \"zz\" is not a hexadecimal number, skipped\n"
            "navero.vm.data: key \"123456789\" is out of range, skipped\n");
}

TEST(configuration, merge_and_unmerge) {
  qo::name_map_t global{{1, "global one"}, {2, "global two"}};
  qo::name_map_t overlay{{2, "overlay two"}, {3, "overlay three"}};
  // merge only adds keys the target lacks, so key 2 keeps "global two" and key 3 comes from the
  // overlay.
  qo::merge(global, overlay);
  EXPECT_EQ(global, (qo::name_map_t{{1, "global one"}, {2, "global two"}, {3, "overlay three"}}));
  // unmerge goes by keys alone, not by whose value is stored.
  qo::unmerge(global, overlay);
  EXPECT_EQ(global, (qo::name_map_t{{1, "global one"}}));  // the shared key is gone too
}

// The bare body and the body wrapped in "navero{...}" must give equal maps and the same copy.
// Function names come from the func sections of bios, vm and root, and data names from the data
// sections of snes, bios, vm, root and state, each prefixed with its section name. Comments come
// from bios.comments and from the top-level comments without a prefix.
TEST(configuration, wrapper_and_plain_give_the_same_maps_and_copy) {
  const std::string body =
      "snes{data{2100=INIDISP;}}bios{func{9fd0=vm_enter;}data{0010=tmp;}comments{8000=\"reset\";}}"
      "vm{func{a000=run;}data{0020=ip;}}root{func{7e2000=main;}data{7e0010=frame;}}"
      "state{data{7e0100=flags;}}comments{7e2000=entry;}";
  std::string folder = fixture::temp_folder("config");
  std::string results[2];
  for (int wrapped = 0; wrapped < 2; ++wrapped) {
    std::string path = folder + "db" + std::to_string(wrapped) + ".txt";
    std::string text = wrapped ? "navero{" + body + "}" : body;
    fixture::write_file(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    std::vector<std::uint8_t> image(0x100000, 0);
    qo::disasm_t d(image, folder + "out" + std::to_string(wrapped) + "/");
    qo::db_t db("navero");
    // This key must be gone after loading, so load_configuration replaces what the database held.
    db.add("stale", "x");
    qo::output_capture_t console;
    qo::load_configuration(d, db, path);
    EXPECT_EQ(console.text(), "populating maps\n");
    EXPECT_EQ(db.find("stale"), nullptr);
    EXPECT_EQ(d.func_map, (qo::name_map_t{{0x9FD0, "bios.vm_enter"}, {0xA000, "vm.run"}, {0x7E2000, "root.main"}}));
    EXPECT_EQ(d.data_map, (qo::name_map_t{{0x2100, "snes.INIDISP"},
                                          {0x10, "bios.tmp"},
                                          {0x20, "vm.ip"},
                                          {0x7E0010, "root.frame"},
                                          {0x7E0100, "state.flags"}}));
    EXPECT_EQ(d.comment_map, (qo::name_map_t{{0x8000, "reset"}, {0x7E2000, "entry"}}));
    EXPECT_TRUE(d.label_map.empty());
    // The copy lands as navero.db.txt in the folder given to disasm_t and opens with the "navero"
    // section even for the bare file.
    results[wrapped] = fixture::read_file(folder + "out" + std::to_string(wrapped) + "/navero.db.txt");
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0].rfind("navero {\n\tsnes {\n", 0), 0u);
}

TEST(configuration, missing_database_gives_empty_maps) {
  std::string folder = fixture::temp_folder("config-missing");
  std::vector<std::uint8_t> image(0x100000, 0);
  qo::disasm_t d(image, folder);
  qo::db_t db("navero");
  qo::output_capture_t console;
  // A missing file leaves the maps empty, and the copy written is the text of an empty database
  // named "navero".
  qo::load_configuration(d, db, folder + "no-such.db.txt");
  EXPECT_TRUE(d.func_map.empty() && d.data_map.empty() && d.comment_map.empty());
  EXPECT_EQ(fixture::read_file(folder + "navero.db.txt"), qo::db_t("navero").to_text());
}

// Sysop entry i points to 0xA100 + i. The 256 short VM opcodes share handlers in pairs: n = 0 and
// 1 both point to 0xB000, and n = 255 points to 0xB0FE. The 48 long opcodes count down from 0xC000
// to 0xBFD1 at n = 47.
std::vector<std::uint8_t> image_with_tables() {
  std::vector<std::uint8_t> image(0x100000, 0);
  for (int i = 0; i < qo::sysop_count; ++i) fixture::put_u16(image, qo::sysop_table_offset + 2 * i, 0xA100 + i);
  for (int n = 0; n < 256; ++n) fixture::put_u16(image, qo::vm_op_table_offset + 2 * n, 0xB000 + 2 * (n / 2));
  for (int n = 0; n < 48; ++n) fixture::put_u16(image, qo::vm_long_op_table_offset + 2 * n, 0xC000 - n);
  return image;
}

TEST(configuration, sysops_file_and_names) {
  auto image = image_with_tables();
  qo::name_map_t func{{0xA105, "bios.sysop_wait"},
                      {0xA106, "bios.plain"},
                      {0xA107, "bios.so_far_so_good"},
                      {0x7EA108, "root.not_bank_0"}};
  qo::name_map_t sysops;
  std::string folder = fixture::temp_folder("sysops");
  // Each line holds the index, the handler and the func name found at the bank-0 handler address,
  // or "so" plus the index when there is none, so 0x7EA108 does not name entry 08.
  // "bios.sysop_wait" and "bios.so_far_so_good" also enter the sysops map as "wait" and
  // "far_so_good", while "bios.plain" adds nothing.
  EXPECT_TRUE(qo::write_sysops(image, func, sysops, folder));
  std::string text = fixture::read_file(folder + "sysops.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 75);
  EXPECT_EQ(text.substr(0, 14), "00 a100 so00\n0");
  EXPECT_NE(text.find("\n05 a105 bios.sysop_wait\n06 a106 bios.plain\n07 a107 bios.so_far_so_good\n08 a108 so08\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n4a a14a so4a\n"), std::string::npos);
  EXPECT_EQ(sysops, (qo::name_map_t{{5, "wait"}, {7, "far_so_good"}}));
}

TEST(configuration, unwritable_sysops_is_reported_and_names_kept) {
  auto image = image_with_tables();
  std::string folder = fixture::temp_folder("sysops-blocked");
  ASSERT_EQ(::mkdir((folder + "sysops.txt").c_str(), 0755), 0);  // a folder where the file goes
  qo::name_map_t func{{0xA105, "bios.sysop_wait"}};
  qo::name_map_t sysops;
  qo::output_capture_t console;
  // The failed write is reported on the console, yet the sysops map is still filled from func.
  EXPECT_FALSE(qo::write_sysops(image, func, sysops, folder));
  EXPECT_NE(console.text().find("couldn't write " + folder + "sysops.txt"), std::string::npos);
  EXPECT_EQ(sysops.at(5), "wait");
}

TEST(configuration, opcode_handler_databases) {
  auto image = image_with_tables();
  std::string folder = fixture::temp_folder("vmop");
  // Short handlers are listed once per distinct address, in ascending order, under the higher
  // opcode of each pair (00b000 as vm_op_01), which gives 128 entries plus the opening and closing
  // lines. Long handlers are also sorted by address, so n = 47 at 0xBFD1 comes first.
  qo::write_vm_op_db(image, folder);
  std::string shorts = fixture::read_file(folder + "disasm/vm_op.db.txt");
  EXPECT_EQ(shorts.rfind("vm_op {\n\t00b000 = vm_op_01_ldl;\n\t00b002 = vm_op_03_ldl;\n", 0), 0u);
  EXPECT_NE(shorts.find("\t00b0fe = vm_op_ff_break;\n}\n"), std::string::npos);
  EXPECT_EQ(std::count(shorts.begin(), shorts.end(), '\n'), 128 + 2);
  std::string longs = fixture::read_file(folder + "disasm/vm_op_long.db.txt");
  EXPECT_EQ(longs.rfind("vm_op_long {\n\t00bfd1 = vm_op_2f_modu;\n", 0), 0u);
  EXPECT_NE(longs.find("\t00c000 = vm_op_00_bad;\n}\n"), std::string::npos);
}

// Callees are listed by ascending address, shown as a name with "()" or as six hex digits. Each
// caller is shown as the nearest function starting at or below it, or raw when there is none
// (0x7F00 and 0x7810 lie below 0x8100). Callers keep their stored order and only runs are merged,
// so 0x8100, 0x8150, 0x9FD2, 0x9FE0, 0x8200 read reset, vm_enter, reset.
TEST(function_references, entries_and_repeated_callers) {
  std::vector<std::uint8_t> image(16, 0);
  qo::disasm_t d(image);
  d.func_map = {{0x8100, "bios.reset"}, {0x9FD0, "bios.vm_enter"}, {0x9000, "bios.vm"}, {0xA000, "bios.a"}};
  d.call_refs[0x9FD0] = {0x8123, 0x7F00};
  d.call_refs[0xA123] = {0x8010 - 0x800};
  d.call_refs[0x9000] = {0x8100, 0x8150, 0x9FD2, 0x9FE0, 0x8200};  // same function in a row, then again
  d.call_refs[0xA000] = {0xA010, 0xA020, 0x8110};                  // first caller is the callee itself
  EXPECT_EQ(qo::function_references_text(d),
            "function references:\n"
            "bios.vm(): bios.reset(), bios.vm_enter(), bios.reset()\n"
            "bios.vm_enter(): bios.reset(), 007f00\n"
            "bios.a(): bios.a(), bios.reset()\n"
            "00a123: 007810\n");
  qo::disasm_t empty(image);
  EXPECT_EQ(qo::function_references_text(empty), "function references:\n");
}

}  // namespace
