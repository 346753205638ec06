// The whole run: console lines, files, overlay scoping, data bank and flags across regions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "disasm/configuration.h"
#include "disasm/disassembly_run.h"
#include "disasm/region_table.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_code.h"

namespace {

struct run_result_t {
  std::string folder;
  std::string console;
};

// Writes db_text to config.db.txt in a fresh temp folder, calls `before` with the output path so a
// test can put files there before the run, then runs the disassembly with console output captured.
// The returned folder is the out/ path with its trailing slash, so callers append "disasm/..."
// directly.
run_result_t run(const std::vector<std::uint8_t>& image, const std::string& db_text, const std::string& tag,
                 const std::function<void(const std::string&)>& before = {}) {
  run_result_t r;
  r.folder = fixture::temp_folder(tag);
  std::string db_path = r.folder + "config.db.txt";
  fixture::write_file(db_path, {reinterpret_cast<const std::uint8_t*>(db_text.data()), db_text.size()});
  std::string out = r.folder + "out/";
  if (before) before(out);
  qo::db_t db("navero");
  // Created before run_disassembly so that every line the run prints is captured; text() is read
  // before the capture goes out of scope.
  qo::output_capture_t console;
  qo::run_disassembly(image, db, db_path, out);
  r.console = console.text();
  // Replaces the temp folder with the output folder, so later paths are relative to out/.
  r.folder = out;
  return r;
}

std::string listing(const run_result_t& r, const std::string& region) {
  return fixture::read_file(r.folder + "disasm/" + region + ".asm");
}

// stat succeeds for folders as well as files, so a folder named like a file also counts as
// existing.
bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

TEST(run, console_lines_follow_the_region_table) {
  // 1 MiB of zero bytes with an empty configuration. Only the region table shapes the console
  // text.
  std::vector<std::uint8_t> image(0x100000, 0);
  auto r = run(image, "", "run-console");
  // The number of tabs is how deep each region sits in the printed tree. The comparison is exact,
  // including the blank line after "disassembly complete.".
  std::string expected =
      "loading disassembler configuration\npopulating maps\ngenerating sysop and vmop maps\ndisassembly:\n"
      "\tbios\n\troot\n\t\tnative\n\ti\n\tm\n\t\tnative\n\t\ts\n\t\t\tsen 1\n\t\t\tsen 2\n\t\t\t\tssen 1, 2, 3\n"
      "\t\t\tsen 3\n\t\t\tsssen 1, 2, 3, 4, 5\n\t\tmm\n\t\t\tms\n\t\tn\n\t\td\n\t\tk\n\t\tj\n\t\tkm\n\t\tc\n"
      "\t\tcs\n\t\ta\n\th\n\t\thm\n\t\t\th i, e, u, c, k\n\topening and ending\n"
      "disassembly complete.\n\n";
  EXPECT_EQ(r.console, expected);
}

TEST(run, empty_configuration_writes_every_file) {
  std::vector<std::uint8_t> image(0x100000, 0);
  auto r = run(image, "", "run-files");
  for (const auto& region : qo::regions)
    EXPECT_TRUE(file_exists(r.folder + "disasm/" + region.name + ".asm")) << region.name;
  std::string sysops = fixture::read_file(r.folder + "sysops.txt");
  // The 75 lines end with " so4a". Its six characters (space, s, o, 4, a, newline) are exactly the
  // last six bytes, so find returns size - 6.
  EXPECT_EQ(std::count(sysops.begin(), sysops.end(), '\n'), 75);
  EXPECT_EQ(sysops.find(" so4a\n"), sysops.size() - 6);
  EXPECT_TRUE(file_exists(r.folder + "disasm/vm_op.db.txt"));
  EXPECT_TRUE(file_exists(r.folder + "disasm/vm_op_long.db.txt"));
  EXPECT_TRUE(file_exists(r.folder + "navero.db.txt"));
  // With nothing referenced, the file holds only its header line.
  EXPECT_EQ(fixture::read_file(r.folder + "function_references.txt"), "function references:\n");
  // Zero bytes never reach the entry sequence: no unnamed functions anywhere.
  EXPECT_FALSE(file_exists(r.folder + "disasm/root.ufunc.txt"));
}

// An image of nops, with the given bytes placed at image offsets.
std::vector<std::uint8_t> nop_image(std::initializer_list<std::pair<std::size_t, std::vector<std::uint8_t>>> parts) {
  std::vector<std::uint8_t> image(0x100000, 0xEA);
  for (const auto& [at, bytes] : parts) fixture::put_bytes(image, at, bytes);
  return image;
}

TEST(run, data_bank_and_flags_carry_across_regions) {
  // 0x02C76 + 2856 = 0x0379E, so the two-byte sep #$30 sits at 0x0379C and fills the last two
  // bytes of that 2856-byte span.
  const std::size_t code9_last = 0x02C76 + 2856 - 2;
  auto image = nop_image({{0x00000, {0xAD, 0x23, 0x81}},        // bios.code0: lda $8123
                          {code9_last, {0xE2, 0x30}},           // bios.code9 ends with sep #$30
                          {0x08000, {0xA9, 0x12, 0xA2, 0x34}},  // root begins natively: 8-bit immediates
                          {0x0AB25, {0xAD, 0x23, 0x81}}});      // root.native: lda $8123
  // Two data names for the same low address, $8123, one in bank $00 and one in bank $7e. Which one
  // appears shows the data bank in use.
  auto r = run(image, "state{data{008123=bank0;7e8123=wram;}}", "run-bank");
  // The bios reads with data bank 0: its lda $8123 is named by the bank-0 entry, and the
  // entry of the same address in bank $7e is not used anywhere in that listing.
  const std::string bios = listing(r, "bios.code0.reset");
  // rfind(text, 0) == 0 checks that the listing starts with the text. Image offset 0 is listed as
  // $008000.
  EXPECT_EQ(bios.rfind("$008000 A = state.bank0 ", 0), 0u);
  EXPECT_EQ(bios.find("state.wram"), std::string::npos);
  // Image offset 0x0AB25 is listed at $7e4b25, and there the bank $7e name is chosen.
  EXPECT_EQ(listing(r, "root.native").rfind("$7e4b25 A = state.wram ", 0), 0u);
  std::string root = listing(r, "root");
  // The sep #$30 at the end of bios.code9 must still hold here. With 8-bit registers, A9 12 takes
  // two bytes, so A2 34 starts at $7e2002. With 16-bit registers, lda would take three bytes and
  // the X line would not be at $7e2002.
  EXPECT_EQ(root.rfind("$7e2000 A = #$12 ", 0), 0u) << root.substr(0, 200);
  EXPECT_NE(root.find("\n$7e2002 X = #$34 "), std::string::npos);
}

TEST(run, overlay_names_are_scoped) {
  std::vector<std::uint8_t> image(0x100000, 0);
  // Database text: a root function and comment, and function names under the overlay keys iovl,
  // movl and sovl.
  const std::string db =
      "root{func{7e6000=global_start;}comments{7ec000=\"root comment\";}}"
      "iovl{func{7e6000=start;7e6001=own;}}"
      "movl{func{7ec000=c000;}}"
      "sovl{func{7e9800=s9800;7eb800=sb800;7ed000=sd000;}}";
  auto r = run(image, db, "run-overlays");
  // Reads the region's listing again on every call.
  auto has = [&](const std::string& region, const std::string& text) {
    return listing(r, region).find(text) != std::string::npos;
  };
  EXPECT_TRUE(has("root", "\n")) << "root listing written";
  // The global name wins while iovl is merged; afterwards the key has no name at all.
  EXPECT_TRUE(has("iovl", "root.global_start:\n"));
  EXPECT_FALSE(has("iovl", "iovl.start:"));
  // None of these listings may show root's global name or any name from iovl.
  for (const char* region : {"movl", "hovl", "opening", "endovl"}) {
    EXPECT_FALSE(has(region, "global_start")) << region;
    EXPECT_FALSE(has(region, "iovl.")) << region;
  }
  // Each sovl name shows up in its own group of regions: s9800 in the sen regions, sb800 in ssen,
  // sd000 in sssen.
  for (const char* region : {"senovl1", "senovl2", "senovl3"}) EXPECT_TRUE(has(region, "sovl.s9800:\n")) << region;
  for (const char* region : {"ssenovl1", "ssenovl2", "ssenovl3"}) EXPECT_TRUE(has(region, "sovl.sb800:\n")) << region;
  for (const char* region : {"sssenovl1", "sssenovl2", "sssenovl3", "sssenovl4", "sssenovl5"})
    EXPECT_TRUE(has(region, "sovl.sd000:\n")) << region;
  for (const char* region : {"kovl", "aovl", "csovl"}) EXPECT_FALSE(has(region, "sovl.")) << region;
  for (const char* region : {"novl1", "dovl1", "covl1", "covl7"}) EXPECT_TRUE(has(region, "movl.c000:\n")) << region;
  // The h regions get no movl name, but they still get root's comment.
  for (const char* region : {"hiovl", "heovl", "hkovl"}) {
    EXPECT_FALSE(has(region, "movl.c000")) << region;
    EXPECT_TRUE(has(region, "; root comment\n")) << region;  // root comments stay for the run
  }
}

TEST(run, labels_are_scoped_to_their_regions) {
  // bios labels only in regions 1-10, root labels in 11-12.
  std::vector<std::uint8_t> image(0x100000, 0xEA);
  // bios gives $7e2000 a label too, yet the root listing must start with root's own label "r".
  const std::string db = "bios{labels{008000=boot;7e2000=bios_at_root;}}root{labels{7e2000=r;7e6000=r6;}}";
  auto r = run(image, db, "run-labels");
  EXPECT_EQ(listing(r, "bios.code0.reset").rfind("boot:\n", 0), 0u);
  EXPECT_EQ(listing(r, "root").rfind("r:\n", 0), 0u);
  // The root label at $7e6000 must not appear in the iovl listing.
  EXPECT_EQ(listing(r, "iovl").find("r6:"), std::string::npos);
}

TEST(run, stale_unnamed_function_list_stays) {
  std::vector<std::uint8_t> image(0x100000, 0);
  // Creates disasm/ and a three-byte iovl.ufunc.txt before the run.
  auto r = run(image, "", "run-stale", [](const std::string& out) {
    qo::make_folders(out + "disasm/");
    fixture::write_file(out + "disasm/iovl.ufunc.txt", std::vector<std::uint8_t>{'o', 'l', 'd'});
  });
  // The zero image yields no unnamed functions, so the old file is left as it was.
  EXPECT_EQ(fixture::read_file(r.folder + "disasm/iovl.ufunc.txt"), "old");
}

TEST(run, unwritable_sysops_does_not_stop_the_run) {
  std::vector<std::uint8_t> image(0x100000, 0);
  // A folder takes the place of sysops.txt, so that file cannot be written.
  auto r = run(image, "", "run-blocked", [](const std::string& out) { qo::make_folders(out + "sysops.txt/"); });
  EXPECT_NE(r.console.find("couldn't write "), std::string::npos);
  EXPECT_NE(r.console.find("disassembly complete.\n"), std::string::npos);
  // The run reaches its last region despite the failed write.
  EXPECT_TRUE(file_exists(r.folder + "disasm/endovl.asm"));
}

TEST(run, seeded_fixture_uses_the_database) {
  auto f = fixture::build_code_fixture(7);
  auto r = run(f.rom, f.db_text, "run-fixture");
  // The full console is printed on failure to show which message appeared.
  EXPECT_EQ(r.console.find("key \""), std::string::npos) << r.console;
  // Every bytecode function start is named, by the database or by a generated name.
  for (const auto& region : qo::regions) {
    if (region.kind != qo::region_kind_t::bytecode) continue;
    const auto& bad = f.layout.undecodable;
    // Undecodable listings end early, so their function starts cannot be checked.
    if (std::find(bad.begin(), bad.end(), region.name) != bad.end()) continue;  // listing ends early
    std::string text = listing(r, region.name);
    std::string ufunc = fixture::read_file(r.folder + "disasm/" + region.name + ".ufunc.txt");
    for (std::uint32_t start : f.layout.functions.at(region.name)) {
      char generated[32], named[32];
      // For a start of 0x7e8123, the accepted forms are "7e8123 = 8123;\n" in the .ufunc.txt file
      // or ".f_8123:\n" in the listing.
      std::snprintf(generated, sizeof generated, "%06x = %04x;\n", start, start & 0xFFFF);
      std::snprintf(named, sizeof named, ".f_%04x:\n", start & 0xFFFF);
      EXPECT_TRUE(ufunc.find(generated) != std::string::npos || text.find(named) != std::string::npos)
          << region.name << " " << std::hex << start;
    }
  }
  for (const auto& region : f.layout.undecodable)
    EXPECT_NE(listing(r, region).find("error, couldn't decode op!\n"), std::string::npos) << region;
  std::string refs = fixture::read_file(r.folder + "function_references.txt");
  EXPECT_GT(std::count(refs.begin(), refs.end(), '\n'), 10);
  EXPECT_NE(fixture::read_file(r.folder + "sysops.txt").find(" bios.sysop_op0\n"), std::string::npos);
  EXPECT_NE(listing(r, "bios.code0.reset").find("; reset vector entry\n"), std::string::npos);
}

}  // namespace

#include "game/data.h"
#include "graphics/rom_files.h"

namespace {

TEST(run, data_owner_run_uses_its_database_location) {
  std::string folder = fixture::temp_folder("run-data");
  navero_edit::data_t data;
  qo::output_capture_t console;
  // A data_t with no ROM loaded: the run prints nothing and creates no files.
  qo::run_disassembly(data, folder + "none/");  // no ROM: nothing happens
  EXPECT_EQ(console.text(), "");
  EXPECT_FALSE(file_exists(folder + "none/sysops.txt"));

  auto rom = fixture::build_rom(2);
  fixture::write_file(folder + "game.sfc", rom);
  // Here the database text is nested under a "navero" key, unlike the bare sections given to
  // run().
  const std::string db = "navero{bios{comments{008000=\"from the owner's database\";}}}";
  fixture::write_file(folder + "owner.db.txt", {reinterpret_cast<const std::uint8_t*>(db.data()), db.size()});
  ASSERT_TRUE(navero_edit::load_rom(data, folder, "game.sfc"));
  // db_path plus db_file give the run the database location. The comment at $008000 must open the
  // reset listing.
  data.db_path = folder;
  data.db_file = "owner.db.txt";
  qo::run_disassembly(data, folder + "out/");
  EXPECT_EQ(fixture::read_file(folder + "out/disasm/bios.code0.reset.asm").rfind("; from the owner's database\n", 0),
            0u);
  // After the run, data.db still holds what was loaded from the owner's file.
  EXPECT_NE(data.db.find("navero"), nullptr);  // the database keeps what the run loaded
}

}  // namespace
