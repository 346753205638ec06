// navero sram dump (lines and JSON, read back with the JSON library and jq) and navero sram diff.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"
#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace {

using json = nlohmann::json;

// A slot with known values in every kind of field: numbers, bit fields, text, records.
std::vector<std::uint8_t> known_slot() {
  std::vector<std::uint8_t> s(4096, 0);
  s[0x002] = 3;                            // year 1575
  s[0x003] = 0x24;                         // month 4, bits 4-7 = 2
  s[0x004] = 17;                           // day
  // 0x00F + 12 = 0x01B, the offset the text dump prints for party.gold.
  fixture::put_u16(s, 0x00F + 12, 12345);  // gold
  s[0x00F + 14] = 2;                       // party size
  s[0x00F + 15] = 0;                       // the hero
  s[0x00F + 16] = 7;
  s[0x00F + 17] = 255;
  // 45 bytes of 255 fill the inventory, which the JSON shows as three members of 15 items each.
  for (int k = 0; k < 45; ++k) s[0x00F + 24 + k] = 255;
  // 0x00F + 24 + 15 + 2 is the second member's block of 15 at index 2, read back as
  // inventory[1][2].
  s[0x00F + 24 + 15 + 2] = 5;  // member 1, third item
  fixture::put_text(s, 0x0A9, "Jubei");
  // Records are 32 bytes, so record 3 starts at 0x0B4 + 96 = 0x114; its max health at +2 is 0x116
  // and its weapon at +25 is 0x12D, as the dump lines expect.
  const std::size_t st3 = 0x0B4 + 3 * 32;
  s[st3] = 7;
  fixture::put_u16(s, st3 + 2, 500);  // max health
  s[st3 + 12] = 12;                   // level
  // 0x06 is 0b110: the low two bits give stays = 2 and the remaining bits give 1.
  s[st3 + 13] = 0x06;                 // stays at the inn (2), bits 2-7 = 1
  s[st3 + 25] = 5;                    // weapon
  // 0x29 splits into a low nibble of 9 and a high nibble of 2.
  s[st3 + 31] = 0x29;                 // AI command 9, congeniality 2
  // Province records are 18 bytes, so record 2 starts at 0x91C + 36 = 0x940.
  const std::size_t pr2 = 0x91C + 2 * 18;
  fixture::put_u16(s, pr2 + 2, 999);               // gold
  // 0xA3 >> 5 = 5 gives the algorithm and its low bits give the target 3.
  s[pr2 + 16] = 0xA3;                              // AI target 3, algorithm 5
  // Location entries are 3 bytes and the 16-bit word starts at byte 1: entry 4 is at 0xB38 + 13 =
  // 0xB45, holding value 0x123 = 291 with the top bit as the flag.
  fixture::put_u16(s, 0xB38 + 4 * 3 + 1, 0x8123);  // location 4: value 0x123, flag set
  // 0xF04 + 19 = 0xF17, the offset the dump prints for flag[19].
  s[0xF04 + 19] = 2;
  // Set last, so the stored checksum covers every byte written above.
  fixture::set_slot_checksum(s);
  return s;
}

// Names characters 0 and 7, item 5 and provinces 2 and 4, and stores a copy of the known slot with
// day 9 as the ROM's initial save, which --slot 2 reads.
std::vector<std::uint8_t> named_rom() {
  auto rom = fixture::blank_rom();
  fixture::put_character(rom, 0, "Hero", 0, 0, 0);
  fixture::put_character(rom, 7, "Kotaro", 0, 0, 0);
  fixture::put_item(rom, 5, 1, "Katana", 100, 0);
  fixture::put_province_name(rom, 2, "Owari");
  fixture::put_province_name(rom, 4, "Mino");
  auto init = known_slot();
  // Day 9 tells the ROM's initial save apart from the SRAM slots, which hold days 17 and 18.
  init[0x004] = 9;
  fixture::put_bytes(rom, fixture::init_save_at, init);
  return rom;
}

struct files_t {
  std::string dir = fixture::temp_folder("cli-sram-tools");
  std::string rom = dir + "game.sfc", sram = dir + "game.srm";
  files_t() {
    auto slot0 = known_slot();
    auto slot1 = known_slot();
    // Slot 1 differs from slot 0 only in its day, and its checksum is set again after the change.
    slot1[0x004] = 18;
    fixture::set_slot_checksum(slot1);
    EXPECT_TRUE(fixture::write_file(rom, named_rom()));
    EXPECT_TRUE(fixture::write_file(sram, fixture::make_sram(slot0, slot1)));
  }
};

bool has_line(const std::string& text, const std::string& line) {
  // The leading newline lets the first line match, and the trailing one makes the match a whole
  // line, so the last line must end with a newline.
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(cli_sram_dump, json_reads_back_with_the_fixture_values) {
  files_t f;
  auto r = fixture::run_navero({"sram", "dump", f.sram, "--json", "--rom", f.rom});
  ASSERT_EQ(r.status, 0) << r.err;
  // With exceptions off, a parse error gives a discarded value instead of throwing, which the next
  // assertion reports.
  json doc = json::parse(r.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << r.out.substr(0, 200);
  EXPECT_EQ(doc["slot"], 0);
  EXPECT_EQ(doc["date"]["year"], 1575);
  EXPECT_EQ(doc["date"]["month"], 4);
  EXPECT_EQ(doc["date"]["month_bits_4_7"], 2);
  EXPECT_EQ(doc["date"]["day"], 17);
  EXPECT_EQ(doc["party"]["gold"], 12345);
  EXPECT_EQ(doc["party"]["member_id"], json({0, 7, 255}));
  // Member 0 shows the save's name field, not the ROM name of character 0; the empty member 255
  // gets an empty name.
  EXPECT_EQ(doc["party"]["member_names"], json({"Jubei", "Kotaro", ""}));
  EXPECT_EQ(doc["party"]["inventory"][1][2], 5);
  EXPECT_EQ(doc["party"]["inventory_names"][1][2], "Katana");
  EXPECT_EQ(doc["party"]["inventory"][0].size(), 15u);
  EXPECT_EQ(doc["pawn"].size(), 32u);
  EXPECT_EQ(doc["name"], "Jubei");
  const json& st = doc["status"][3];
  EXPECT_EQ(doc["status"].size(), 63u);
  EXPECT_EQ(st["index"], 7);
  EXPECT_EQ(st["name"], "Kotaro");
  EXPECT_EQ(st["max_health"], 500);
  EXPECT_EQ(st["level"], 12);
  EXPECT_EQ(st["stays"], 2);
  EXPECT_EQ(st["byte13_bits_2_7"], 1);
  EXPECT_EQ(st["equipment"]["weapon"], 5);
  EXPECT_EQ(st["equipment_names"]["weapon"], "Katana");
  EXPECT_EQ(st["ai_command"], 9);
  EXPECT_EQ(st["congeniality"], 2);
  EXPECT_EQ(doc["province"].size(), 30u);
  EXPECT_EQ(doc["province"][2]["gold"], 999);
  EXPECT_EQ(doc["province"][2]["ai_target"], 3);
  EXPECT_EQ(doc["province"][2]["ai_algorithm"], 5);
  EXPECT_EQ(doc["province"][2]["name"], "Owari");
  EXPECT_EQ(doc["location"].size(), 48u);
  EXPECT_EQ(doc["location"][4]["value"], 0x123);
  EXPECT_EQ(doc["location"][4]["flag"], 1);
  EXPECT_EQ(doc["location"][4]["name"], "Mino");
  EXPECT_EQ(doc["unk5"].size(), 828u);
  EXPECT_EQ(doc["flag"][19], 2);
  EXPECT_TRUE(doc["checksum"].is_number());
  // The ROM load's own lines stay off the document.
  EXPECT_NE(r.err.find("building lists"), std::string::npos);
}

TEST(cli_sram_dump, jq_queries_the_document) {
  std::string jq = fixture::need_program("jq", "jq");
  // need_program gives an empty path when the program is missing, and the test is then skipped.
  if (jq.empty()) GTEST_SKIP() << "jq is not installed";
  files_t f;
  auto r = fixture::run_navero({"sram", "dump", f.sram, "--json", "--slot", "1", "--rom", f.rom});
  ASSERT_EQ(r.status, 0) << r.err;
  auto q = fixture::run_program(
      {jq, "-r", ".slot, .date.day, .party.gold, .status[3].name, .province[2].ai_algorithm, .location[4].value"},
      r.out);
  ASSERT_EQ(q.status, 0) << q.err;
  // 291 is the location value 0x123 printed in decimal.
  EXPECT_EQ(q.out, "1\n18\n12345\nKotaro\n5\n291\n");
}

TEST(cli_sram_dump, text_lines_carry_offset_path_value_and_names) {
  files_t f;
  auto plain = fixture::run_navero({"sram", "dump", f.sram});
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const char* line : {"002 date.year 1575", "004 date.day 17", "01b party.gold 12345", "01f party.member_id[1] 7",
                           "0a9 name \"Jubei\"", "116 status[3].max_health 500", "12d status[3].equipment.weapon 5",
                           "b45 location[4].value 291", "f17 flag[19] 2"})
    EXPECT_TRUE(has_line(plain.out, line)) << line;
  // Without --rom no ROM name may appear in the dump.
  EXPECT_EQ(plain.out.find("Kotaro"), std::string::npos);

  auto named = fixture::run_navero({"sram", "dump", f.sram, "--rom", f.rom});
  ASSERT_EQ(named.status, 0) << named.err;
  for (const char* line : {"01f party.member_id[1] 7  \"Kotaro\"", "01e party.member_id[0] 0  \"Jubei\"",
                           "12d status[3].equipment.weapon 5  \"Katana\"", "004 date.day 17"})
    EXPECT_TRUE(has_line(named.out, line)) << line;

  auto init = fixture::run_navero({"sram", "dump", f.sram, "--slot", "2", "--rom", f.rom});
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_TRUE(has_line(init.out, "004 date.day 9"));
}

TEST(cli_sram_dump, name_bytes_that_are_no_text_stay_readable) {
  files_t f;
  auto slot = known_slot();
  const std::uint8_t odd[] = {0xFF, 'A', 0x01, '"', 0};
  fixture::put_bytes(slot, 0x0A9, odd);
  std::string path = f.dir + "odd.srm";
  fixture::write_file(path, fixture::make_sram(slot, slot));
  auto text = fixture::run_navero({"sram", "dump", path});
  ASSERT_EQ(text.status, 0) << text.err;
  // The 0xFF byte, the control byte 0x01 and the quote are written as \x escapes, so a dump line
  // stays one quoted field.
  EXPECT_TRUE(has_line(text.out, "0a9 name \"\\xffA\\x01\\x22\""));
  auto js = fixture::run_navero({"sram", "dump", path, "--json"});
  ASSERT_EQ(js.status, 0) << js.err;
  json doc = json::parse(js.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  EXPECT_EQ(doc["name"],
            "\xef\xbf\xbd"
            "A\x01\"");  // U+FFFD for the byte that is no UTF-8
}

TEST(cli_sram_dump, bad_input_and_usage) {
  files_t f;
  // 8191 bytes is one byte short of two 4096-byte slots; a megabyte of zeros is not accepted as a
  // ROM.
  fixture::write_file(f.dir + "short.srm", std::vector<std::uint8_t>(8191, 0));
  fixture::write_file(f.dir + "zero.sfc", std::vector<std::uint8_t>(0x100000, 0));
  struct case_t {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"sram", "dump", f.dir + "short.srm"}, 1, "too short"},
      {{"sram", "dump", f.dir + "short.srm", "--json"}, 1, "too short"},
      {{"sram", "dump", f.dir + "short.srm", "--rom", f.dir + "zero.sfc", "--json"}, 1, "not a compatible ROM"},
      {{"sram", "dump", f.dir + "missing.srm"}, 1, "cannot read"},
      {{"sram", "dump", f.sram, "--rom", f.dir + "zero.sfc"}, 1, "not a compatible ROM"},
      {{"sram", "dump", f.sram, "--slot", "2"}, 2, "needs --rom"},
      {{"sram", "dump", f.sram, "--slot", "3"}, 2, "--slot"},
      {{"sram", "dump"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Standard output holds a result or nothing, never a message (a JSON reader would choke).
    EXPECT_EQ(r.out, "") << c.args.back();
  }
}

// Exit status 1 means the files differ and 0 means they are the same. Gold 12345 = 0x3039 is
// stored as 39 30 and 12346 as 3a 30, so the second row shows only the changed byte and blanks for
// the unchanged one.
TEST(cli_sram_diff, prints_exactly_the_changed_fields) {
  files_t f;
  auto a0 = known_slot(), a1 = known_slot();
  auto b0 = a0, b1 = a1;
  fixture::put_u16(b0, 0x00F + 12, 12346);  // gold
  fixture::put_text(b0, 0x0A9, "Jube");     // name
  b0[0x894 + 7] = 6;                        // generals[7]
  b1[0xF04 + 2] = 1;                        // flag[2]
  for (auto* s : {&b0, &b1}) fixture::set_slot_checksum(*s);
  std::string a = f.dir + "a.srm", b = f.dir + "b.srm";
  fixture::write_file(a, fixture::make_sram(a0, a1));
  fixture::write_file(b, fixture::make_sram(b0, b1));

  auto r = fixture::run_navero({"sram", "diff", a, b});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "slot 0\n"
            "party_t party\n"
            "[69]\n"
            "u16 gold\n"
            "\t0   : 3930\n"
            "\t    : 3a  \n"
            "char name\n"
            "\tJubei\n"
            "\tJube\n"
            "u08 generals[104]\n"
            "\t7   : 00\n"
            "\t    : 06\n"
            "slot 1\n"
            "u08 flag[20]\n"
            "\t2   : 00\n"
            "\t    : 01\n");

  // --slot 1 leaves out slot 0's changes but keeps the same line format.
  auto only1 = fixture::run_navero({"sram", "diff", a, b, "--slot", "1"});
  EXPECT_EQ(only1.status, 1);
  EXPECT_EQ(only1.out, "slot 1\nu08 flag[20]\n\t2   : 00\n\t    : 01\n");

  auto same = fixture::run_navero({"sram", "diff", a, a});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
}

// Record 3 holds character 7, so with --rom the changed level line must end in the ROM name of
// that character.
TEST(cli_sram_diff, names_elements_from_the_rom) {
  files_t f;
  auto a0 = known_slot();
  auto b0 = a0;
  b0[0x0B4 + 3 * 32 + 12] = 13;  // level of the record of character 7
  std::string a = f.dir + "a.srm", b = f.dir + "b.srm";
  fixture::write_file(a, fixture::make_sram(a0, a0));
  fixture::write_file(b, fixture::make_sram(b0, a0));
  auto r = fixture::run_navero({"sram", "diff", a, b, "--rom", f.rom});
  EXPECT_EQ(r.status, 1) << r.err;
  std::size_t at = r.out.find("\t3   : ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // The line runs from the element index to the next newline; its last eight characters are two
  // spaces and the name.
  std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_EQ(line.substr(line.size() - 8), "  Kotaro");
}

// For diff, unreadable or short files exit 2 just like usage errors, unlike dump, which gives 1
// for bad files.
TEST(cli_sram_diff, trouble_and_usage_exit_2) {
  files_t f;
  fixture::write_file(f.dir + "short.srm", std::vector<std::uint8_t>(100, 0));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"sram", "diff", f.sram, f.dir + "short.srm"},
           {"sram", "diff", f.sram, f.dir + "missing.srm"},
           {"sram", "diff", f.sram},
           {"sram", "diff", f.sram, f.sram, "--slot", "2"},
       }) {
    auto r = fixture::run_navero(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
