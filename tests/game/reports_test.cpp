// The Print reports, pinned line by line on a small hand-made image.
#include <gtest/gtest.h>

#include "game/data.h"
#include "game/reports.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

using testing::console_of;
using testing::lines_of;

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The image for the report tests is built with names that fill or overrun their fields, maximal
// values, and out-of-range codes, so each report's formatting edge cases can be pinned.
std::vector<std::uint8_t> small_rom() {
  auto rom = fixture::blank_rom();
  // The 10-character segment name prints as 8 ("ABCDEFGH"). Bank 3 at 0x8000 gives offset 18000.
  fixture::put_segment(rom, 0, "ABCDEFGHIJ", 3, 0x8000, 1234, 0xBEEF);
  fixture::put_segment(rom, 1, "ab", 0x1F, 0xFFFF, 0, 0);
  fixture::put_segment(rom, 2, "neg", 0, 0x7000, 5, 1);
  fixture::put_segment(rom, 3, "big", 0xFFFF, 0xFF04, 65535, 0xFFFF);
  fixture::put_province_name(rom, 0, "Owari");
  fixture::put_province_name(rom, 29, "Satsuma");
  std::vector<std::string> places;
  for (int i = 30; i < 48; ++i) places.push_back(std::string("place").append(std::to_string(i)));
  fixture::put_overlay_table(rom, 0x425F0, 0x41D68, 0xA400, 0x42700, places);
  // Skill bits 0x05 show as "Giant, Cure1", class 0x11 as Sohei, and home 30 as place30.
  fixture::put_character(rom, 0, "Hero", 0x05, 0x11, 30);
  // Class 0xFF shows as "invalid" and home 255 as "nowhere (-1)".
  fixture::put_character(rom, 1, "Goemon", 0, 0xFF, 255);
  fixture::put_character(rom, 2, "Kiri", 0x80, 0x32, 48);
  fixture::put_general(rom, 0, "Nobunaga", 5, 200);
  // The last general, 102, has a 20-character name that prints whole.
  fixture::put_general(rom, 102, "TwentyCharacterName!", 0, 0);
  fixture::put_skill(rom, 0, "Fire", 1, 2);
  fixture::put_skill(rom, 1, "Ice", 0, 0);
  fixture::put_skill(rom, 13, "ABCDEFGHIJKLM", 3, 4);
  fixture::put_spell(rom, 0, "Fireball", 10, 1, 2);
  fixture::put_item(rom, 0, -1, "Katana", 500, 0x8001);
  fixture::put_item(rom, 1, 7, "ABCDEFGHIJKL", 65535, 0);
  fixture::put_item(rom, 2, 0, "Potion", 0, 0);
  fixture::put_item(rom, 3, 0, "Amulet", 0, 0);
  // The monster rows below pin how these records print. Oni's 0x03 gives "Skills: Fire, Ice", its
  // 3 in the drop slot gives "Drops: Amulet", and 255 leaves that line out. Kappa's 2 in the other
  // slot gives "Uses: Potion", and its 1 gives "clone".
  fixture::monster_rec_t oni{"Oni", 300, 40, 0x03, 0, 255, 3, 1000, 50, 12};
  fixture::put_monster(rom, 0, oni);
  fixture::monster_rec_t kappa{"Kappa", 1, 2, 0, 1, 2, 255, 3, 4, 5};
  fixture::put_monster(rom, 1, kappa);
  fixture::monster_rec_t tengu{"Tengu", 0, 0, 0, 2, 255, 255, 0, 0, 0};
  fixture::put_monster(rom, 2, tengu);
  // Ghost's 32 prints as "(unk)", while Tengu's 2 and monster 135's 200 print as bracketed
  // numbers.
  fixture::monster_rec_t ghost{"Ghost", 0, 0, 0, 32, 255, 255, 0, 0, 0};
  fixture::put_monster(rom, 3, ghost);
  // Monsters 4..134 hold 255 in both item slots, so they print one row each with no Drops or Uses
  // lines.
  for (int i = 4; i < 135; ++i) fixture::put_monster(rom, i, {"", 0, 0, 0, 0, 255, 255, 0, 0, 0});
  fixture::put_monster(rom, 135, {"SixteenCharName!", 0, 0, 0, 200, 255, 255, 0, 0, 0});
  // All 95 equipment records get a default flags word; records 0..3 are then overwritten, and the
  // trailing comments give their resulting words.
  for (int i = 0; i < 95; ++i) fixture::put_equipment(rom, i, 0, 0, 0, fixture::equipment_flags(5, 0));
  fixture::put_equipment(rom, 0, 20, 0, 0, fixture::equipment_flags(2, 15));      // 0x7A00
  fixture::put_equipment(rom, 1, 0, 5, 0, fixture::equipment_flags(0, 1));        // 0x0800
  fixture::put_equipment(rom, 2, 0, 10, 2, fixture::equipment_flags(1, 4));       // 0x2100
  fixture::put_equipment(rom, 3, 0, 0, 1, fixture::equipment_flags(4, 8, 0x01));  // 0x4401
  // Guild list 0 holds items 0 and 3 (Katana, Amulet), and arms list 2 holds item 2 (Potion).
  fixture::put_shop_list(rom, false, 0, 0, {0, 3});
  fixture::put_shop_list(rom, true, 2, 5, {2});
  // These bytes form the medic list: items 2, 3, 0, 0, 1 print as Potion, Amulet, Katana, Katana,
  // ABCDEFGHIJKL.
  fixture::put_bytes(rom, 0x43994, std::vector<std::uint8_t>{2, 3, 0, 0, 1});
  std::vector<std::string> classes(19, "x");
  classes[0] = "first";
  classes[1] = "two\nlines";
  classes[2] = "";
  // This is the same character_classes layout as in the string-table test, with entry 3 marked
  // bad.
  fixture::put_relative_table(rom, 0xBA88, 0xBAAE, classes, 0x9000, {3});
  std::vector<std::string> text4(22);
  text4[21] = "last\nline";
  // Only the 22nd entry of text4 is non-empty, so the opening report shows 21 blank lines before
  // it.
  fixture::put_overlay_table(rom, 0x60131, 0x5E9E0, 0x6000, 0x5F000, text4);
  // Active characters slot 2 reads this initial block, so its status record 1 shows "ch_i = 200".
  fixture::put_u8(rom, 0xEFEE + 0xB4 + 32, 200);  // the initial block's status record 1
  return rom;
}

struct loaded_t {
  data_t data;
  // Each test gets its own data loaded from a fresh small_rom, so reports never see another test's
  // changes.
  loaded_t() { EXPECT_TRUE(testing::load_image(data, small_rom())); }
  std::string report(int number, const char* filter = nullptr) {
    return console_of([&] { print_report(data, number, filter); });
  }
};

// A report's lines at chosen positions, its line count, and whether it ends with a blank line.
struct pinned_t {
  int number;
  const char* filter;
  // Each pair is a 0-based line index and the exact text expected there.
  std::vector<std::pair<int, std::string>> lines;
  // The full line count, which also catches a missing or extra trailing blank line.
  std::size_t count;
};

TEST(reports, table_reports_line_by_line) {
  loaded_t l;
  // A character record left at zero prints class 0 (Our Hero), home 0 (Owari) and no skills.
  const std::string blank_character = "\t  3 " + spaces(11) + " Our Hero" + spaces(10) + " Owari" + spaces(5) + " ";
  // A zeroed monster has an empty name and no Drops, Skills or Uses lines.
  const std::string blank_monster = spaces(15) + "      0      0      0     0     0      ";
  pinned_t cases[] = {
      {0,
       nullptr,
       {{0, "zuno segment index:"},
        {1, "\t#  name     offset  snes bytes unk (padding?)"},
        {2, "\t 0 ABCDEFGH 18000  38000  1234 beef"},
        {3, "\t 1 ab       fffff 1fffff     0    0"},
        {4, "\t 2 neg      fffff000  07000     5    1"},
        {5, "\t 3 big      7fffff04 ffffff04 65535 ffff"},
        {6, ""}},
       7},
      {1, nullptr, {{0, "provinces:"}, {1, "\t 0 Owari"}, {2, "\t 1 "}, {30, "\t29 Satsuma"}, {31, ""}}, 32},
      {2,
       nullptr,
       {{0, "locations:"},
        {1, "\t 0 Owari"},
        {30, "\t29 Satsuma"},
        {31, "\t30 place30"},
        {48, "\t47 place47"},
        {49, ""}},
       50},
      {4,
       nullptr,
       {{0, "all characters: (static ROM data)"},
        {1, "\t### Name------- Type-------------- Home------ Skills------------"},
        {2, "\t  0 Hero        Sohei              place30    Giant, Cure1"},
        {3, "\t  1 Goemon      invalid            nowhere (-1) "},
        {4, "\t  2 Kiri        Swordsman          48         bit 8"},
        {5, blank_character},
        {107, ""}},
       108},
      {5,
       nullptr,
       {{0, "generals:"},
        {1, "\t  0 Nobunaga" + spaces(14) + "5  200"},
        {2, "\t  1" + spaces(22) + " 0  0"},
        {103, "\t102 TwentyCharacterName!  0  0"}},
       104},
      {6,
       nullptr,
       {{0, "monsters:"},
        {1, "\t### Name----------- Sprite Health Energy XP--- Value Calls"},
        {2, "\t  0 Oni" + spaces(13) + "    12    300     40  1000    50      "},
        {3, "\t\tDrops: Amulet"},
        {4, "\t\tSkills: Fire, Ice"},
        {5, "\t  1 Kappa" + spaces(11) + "     5      1      2     3     4 clone"},
        {6, "\t\tUses: Potion"},
        {7, "\t  2 Tengu" + spaces(11) + "     0      0      0     0     0 (  2)"},
        {8, "\t  3 Ghost" + spaces(11) + "     0      0      0     0     0 (unk)"},
        {9, "\t  4 " + blank_monster},
        {140, "\t135 SixteenCharName!      0      0      0     0     0 (200)"},
        {141, ""}},
       142},
      {7,
       nullptr,
       {{0, "spells:"},
        {1, "\t## Name--- Energy FX1 FX2"},
        {2, "\t 0 Firebal     10   1   2"},
        {3, "\t 1" + spaces(14) + "0   0   0"},
        {44, ""}},
       45},
      {8,
       nullptr,
       {{0, "skills:"},
        {1, "\t## Name-------- FX1 FX2"},
        {2, "\t 0 Fire           1   2"},
        {3, "\t 1 Ice            0   0"},
        {15, "\t13 ABCDEFGHIJKLM   3   4"},
        {16, ""}},
       17},
      {9,
       nullptr,
       {{0, "items:"},
        {1, "\t### Idx Name-------- Value Flag_Bits------------"},
        {2, "\t  0     Katana         500 8001 h--------------1"},
        {3, "\t  1   7 ABCDEFGHIJKL 65535    0 ----------------"},
        {6, "\t  4   0                  0    0 ----------------"},
        {140, ""}},
       141},
      {10,
       nullptr,
       {{0, "equipment:"},
        {1, "\t## Item Name--- Atk Def Res Flag_Bits------------ User"},
        {2, "\t 0 Katana        20 --- --- 7a00 -gfed-b--------- WMSN "},
        {3, "\t 1 ABCDEFGHIJKL ---   5 ---  800 ----d----------- ---N "},
        {4, "\t 2 Potion       ---  10   2 2100 --f----a-------- -M-- "},
        {5, "\t 3 Amulet       --- ---   1 4401 -g---c---------1 W--- "},
        {6, "\t 4              --- --- ---  500 -----c-a-------- ---- "},
        {96, "\t5e              --- --- ---  500 -----c-a-------- ---- "},
        {97, ""}},
       98},
  };
  for (const auto& c : cases) {
    auto lines = lines_of(l.report(c.number, c.filter));
    // Counts are worked from row numbers. Report 0 has 7 lines: title, header, 4 segments and a
    // blank, because segment 4's empty name ends the index. Report 4 has 2 + 105 characters + 1.
    // Report 5 has 1 + 103 generals and no blank. Report 10 has 2 + 95 + 1, with indexes in hex
    // (5e = 94).
    EXPECT_EQ(lines.size(), c.count) << "report " << c.number;
    for (const auto& [at, text] : c.lines) {
      ASSERT_LT(std::size_t(at), lines.size()) << "report " << c.number;
      EXPECT_EQ(lines[std::size_t(at)], text) << "report " << c.number << " line " << at;
    }
  }
}

TEST(reports, endings) {
  loaded_t l;
  std::string generals = l.report(5);
  // The generals report alone ends on its last row; the equipment and items reports end with a
  // blank line.
  EXPECT_EQ(generals.substr(generals.size() - 7), "  0  0\n") << "no blank line after the generals";
  std::string equipment = l.report(10);
  EXPECT_EQ(equipment.substr(equipment.size() - 3), " \n\n");
  std::string items = l.report(9);
  EXPECT_EQ(items.substr(items.size() - 3), "-\n\n");
}

TEST(reports, equipment_filters) {
  loaded_t l;
  const std::string no_user_header = "\t## Item Name--- Atk Def Res Flag_Bits------------\n";
  const std::string user_header = "\t## Item Name--- Atk Def Res User\n";
  struct {
    const char* filter;
    std::string text;
  } cases[] = {
      {"type=helmet;", "helmets:\n" + user_header + "\t 1 ABCDEFGHIJKL ---   5 --- ---N \n\n"},
      {"type=armor;", "armors:\n" + user_header + "\t 2 Potion       ---  10   2 -M-- \n\n"},
      {"type=weapon;", "weapons:\n" + user_header + "\t 0 Katana        20 --- --- WMSN \n\n"},
      {"type=ranged;", "ranged weapons:\n" + user_header + "\n"},
      {"type=charm;", "charms:\n" + user_header + "\t 3 Amulet       --- ---   1 W--- \n\n"},
      {"class=ninja;", "equipment:\n" + no_user_header + "\t 0 Katana        20 --- --- 7a00 -gfed-b--------- \n" +
                           "\t 1 ABCDEFGHIJKL ---   5 ---  800 ----d----------- \n\n"},
      {"class=sohei;", "equipment:\n" + no_user_header + "\t 0 Katana        20 --- --- 7a00 -gfed-b--------- \n\n"},
      {"class=mage;", "equipment:\n" + no_user_header + "\t 0 Katana        20 --- --- 7a00 -gfed-b--------- \n" +
                          "\t 2 Potion       ---  10   2 2100 --f----a-------- \n\n"},
      {"class=warrior;", "equipment:\n" + no_user_header + "\t 0 Katana        20 --- --- 7a00 -gfed-b--------- \n" +
                             "\t 3 Amulet       --- ---   1 4401 -g---c---------1 \n\n"},
      {"type=armor;class=mage;", "armors:\n\t## Item Name--- Atk Def Res\n\t 2 Potion       ---  10   2 \n\n"},
      {"type=helmet;class=mage;", "helmets:\n\t## Item Name--- Atk Def Res\n\n"},
  };
  // A type filter renames the title and replaces the flag columns with User. A class filter keeps
  // the flags and drops User. Both together drop both.
  for (const auto& c : cases) EXPECT_EQ(l.report(10, c.filter), c.text) << c.filter;
  // An unknown value leaves the filter unset.
  EXPECT_EQ(l.report(10, "type=bogus;"), l.report(10));
}

TEST(reports, shop_lists) {
  loaded_t l;
  std::string guild = "item lists for guild:\n\tlist 0:\n\t\tKatana\n\t\tAmulet\n";
  for (int i = 1; i < 14; ++i) guild += "\tlist " + std::to_string(i) + ":\n";
  // Both shop reports print all 14 lists, including the empty ones.
  EXPECT_EQ(l.report(11), guild + "\n");
  std::string arms = "item lists for arms:\n";
  for (int i = 0; i < 14; ++i) arms += "\tlist " + std::to_string(i) + ":\n" + (i == 2 ? "\t\tPotion\n" : "");
  EXPECT_EQ(l.report(12), arms + "\n");
  // The medic report is one list, read from the bytes at 0x43994.
  EXPECT_EQ(l.report(13), "item list for medic:\n\t\tPotion\n\t\tAmulet\n\t\tKatana\n\t\tKatana\n\t\tABCDEFGHIJKL\n\n");
}

TEST(reports, active_characters_follow_the_slot) {
  loaded_t l;
  // Report 3 reads a save slot, so without SRAM it prints only the frame message.
  EXPECT_EQ(l.report(3), "can't print: no SRAM data loaded\n\n");
  auto slot0 = std::vector<std::uint8_t>(4096, 0);
  auto slot1 = slot0;
  // Status record j's character byte lies at 0xB4 + 32 * j within a slot.
  slot0[0xB4 + 32] = 2;
  slot0[0xB4 + 64] = 105;
  slot1[0xB4 + 32] = 1;
  ASSERT_TRUE(testing::load_sram_bytes(l.data, fixture::make_sram(slot0, slot1)));
  struct {
    int slot;
    const char* line1;
    const char* line2;
  } cases[] = {
      {0, "\t 1 Kiri", "\t 2 ch_i = 105"}, {1, "\t 1 Goemon", "\t 2 Hero"}, {2, "\t 1 ch_i = 200", "\t 2 Hero"}};
  for (const auto& c : cases) {
    l.data.slot = c.slot;
    auto lines = lines_of(l.report(3));
    // The report has a title, 63 status records and a blank line; zeroed records print Hero.
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_EQ(lines[0], "active characters:");
    EXPECT_EQ(lines[1], "\t 0 Hero");
    EXPECT_EQ(lines[2], c.line1) << c.slot;
    EXPECT_EQ(lines[3], c.line2) << c.slot;
    EXPECT_EQ(lines[63], "\t62 Hero");
    EXPECT_EQ(lines[64], "");
  }
}

TEST(reports, string_groups) {
  loaded_t l;
  std::string root =
      "string tables from root:\n\"character_classes\"\n0: first\n1: two\\n lines\n2: \n3: bad offset!\n";
  for (int i = 4; i < 19; ++i) root += std::to_string(i) + ": x\n";
  // One blank line ends the table and a second ends the group, hence "\n\n".
  EXPECT_EQ(l.report(14), root + "\n\n");
  // The ms3ovl and ms4ovl groups hold no tables, so only their title and the group's blank line
  // print.
  EXPECT_EQ(l.report(53), "string tables from ms3ovl:\n\n");
  EXPECT_EQ(l.report(54), "string tables from ms4ovl:\n\n");

  // The remaining relative groups: every pointer is 0, so every entry is the empty text at S.
  // clang-format off
  struct {
    int number;
    const char* group;
    std::vector<std::pair<const char*, int>> tables;
  } groups[] = {
      {27, "covl7", {{"game_flags", 18}, {"character_ai_command", 8}, {"locations", 18}, {"castle_inn_tea", 3},
                     {"traits", 14}, {"province_ai_command", 4}, {"province_ai_algorithm", 7},
                     {"scenario_version", 2}}},
      {50, "msovl0", {{"meet", 4}, {"introduction", 4}, {"dont_hurt_me", 1}, {"attacked", 4}}},
      {51, "msovl1", {{"name", 3}, {"move", 3}, {"attack", 3}, {"flee", 1}, {"seek_work", 6}, {"work", 4},
                      {"train", 19}, {"wait", 10}, {"info", 11}, {"vesk", 15}, {"dislike", 4}}},
      {52, "ms2ovl", {{"enlist", 6}, {"talk", 10}, {"attack", 5}}},
      {55, "ms5ovl", {{"info1", 5}}},
  };
  // clang-format on
  for (const auto& g : groups) {
    std::string text = std::string("string tables from ") + g.group + ":\n";
    for (const auto& [name, count] : g.tables) {
      text += std::string("\"") + name + "\"\n";
      for (int i = 0; i < count; ++i) text += std::to_string(i) + ": \n";
      text += "\n";
    }
    EXPECT_EQ(l.report(g.number), text + "\n") << g.group;
  }
}

TEST(reports, overlay_groups) {
  loaded_t l;
  // Overlay groups print a "### name ###" heading per table, then each entry's shown text on its
  // own line, so empty entries make blank lines. The first 30 locations are provinces and are not
  // listed here.
  std::string mm = "string tables from mmovl0:\n### locations ###\n";
  for (int i = 30; i < 48; ++i) mm += "place" + std::to_string(i) + "\n";
  mm += "### types ###\n" + std::string(12, '\n');
  EXPECT_EQ(l.report(40), mm + "\n");

  std::string opening = "string tables from opening:\n";
  opening += "### text0_addr ###\n" + std::string(4, '\n');
  opening += "### text1_addr ###\n" + std::string(20, '\n');
  opening += "### text2_addr ###\n" + std::string(18, '\n');
  opening += "### text3_addr ###\n" + std::string(4, '\n');
  opening += "### text4_addr ###\n" + std::string(21, '\n') + "last\\n line\n";
  EXPECT_EQ(l.report(65), opening + "\n");

  // The first 8 endovl entries print without a heading, and later headings are each preceded by a
  // blank line.
  std::string ending = "string tables from endovl:\n" + std::string(8, '\n');
  ending += "\n### \"magic\" game: ###\n" + std::string(23, '\n');
  ending += "\n### \"normal\" game: ###\n" + std::string(25, '\n');
  ending += "\n### shared closing: ###\n" + std::string(17, '\n');
  EXPECT_EQ(l.report(66), ending + "\n");
}

TEST(reports, frame_messages) {
  data_t empty;
  for (int n : {0, 3, 10, 66, 99}) {
    // Without a ROM, every report number prints the same frame message and returns false, whatever
    // the filter.
    EXPECT_EQ(console_of([&] { EXPECT_FALSE(print_report(empty, n, "x")); }), "can't print: no ROM data loaded\n\n");
  }
  loaded_t l;
  struct {
    int number;
    const char* filter;
    const char* text;
  } cases[] = {
      {15, nullptr, "no implementation to print code: 15, \"\"\n\n"},
      {67, "abc", "no implementation to print code: 67, \"abc\"\n\n"},
      {-1, nullptr, "no implementation to print code: -1, \"\"\n\n"},
      {41, "type=helmet;", "no implementation to print code: 41, \"type=helmet;\"\n\n"},
  };
  for (const auto& c : cases) {
    // A number with no report, including -1 and 41, echoes the code and the filter, with a null
    // filter shown as "", and returns false.
    EXPECT_EQ(console_of([&] { EXPECT_FALSE(print_report(l.data, c.number, c.filter)); }), c.text);
  }
}

TEST(reports, segment_index_ends_at_eighty_or_an_empty_name) {
  auto rom = fixture::blank_rom();
  for (int i = 0; i < 81; ++i) fixture::put_segment(rom, i, "seg", 1, 0x8000, 0, 0);
  data_t data;
  ASSERT_TRUE(testing::load_image(data, rom));
  auto lines = lines_of(console_of([&] { print_report(data, 0); }));
  // 81 segments are written, but the index stops after 80 rows (0..79): title, header, 80 rows and
  // a blank make 83.
  ASSERT_EQ(lines.size(), 83u);
  EXPECT_EQ(lines[81], "\t79 seg       8000  18000     0    0");

  // With this byte cleared, the index prints no rows, as it ends at the first empty name.
  fixture::put_u8(rom, 0x7800, 0);
  data_t none;
  ASSERT_TRUE(testing::load_image(none, rom));
  EXPECT_EQ(console_of([&] { print_report(none, 0); }),
            "zuno segment index:\n\t#  name     offset  snes bytes unk (padding?)\n\n");
}

}  // namespace
}  // namespace navero_edit
