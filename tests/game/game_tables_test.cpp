// Naming functions and record readers of the ROM game tables.
#include <gtest/gtest.h>

#include "game/game_tables.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

TEST(game_tables, class_names) {
  struct {
    int code;
    const char* name;
  } cases[] = {
      {0x00, "Our Hero"},  {0x04, "Female Koga Ninja"}, {0x06, "Fuma Ninja"}, {0x10, "Mendicant"},
      {0x13, "Sage"},      {0x20, "Sorcerer"},          {0x22, "Mystic"},     {0x30, "Samurai"},
      {0x32, "Swordsman"}, {0xFF, "invalid"},
  };
  // 0xFF is not a known class code and is named "invalid", not left empty.
  for (const auto& c : cases) EXPECT_EQ(class_name(std::uint8_t(c.code)), c.name) << c.code;
}

TEST(game_tables, skill_bits) {
  // Set bits are named in ascending order and joined by ", "; with no bits set the text is empty.
  EXPECT_EQ(skill_bits_text(0), "");
  EXPECT_EQ(skill_bits_text(0x01), "Giant");
  EXPECT_EQ(skill_bits_text(0x05), "Giant, Cure1");
  // Bits 6 and 7 (0xC0) have no name and print with one-based numbers, "bit 7" and "bit 8".
  EXPECT_EQ(skill_bits_text(0xC0), "bit 7, bit 8");
  EXPECT_EQ(skill_bits_text(0xFF), "Giant, Renew, Cure1, Cure2, Flight, Rear, bit 7, bit 8");
}

TEST(game_tables, bit_texts) {
  struct {
    std::uint32_t value;
    int first, last;
    const char* set;
    const char* text;
  } cases[] = {
      {0x8001, 0, 15, "-12345678abcdefgh", "h--------------1"},
      {0xFFFF, 0, 15, "-12345678abcdefgh", "hgfedcba87654321"},
      {0x0000, 0, 15, "-12345678abcdefgh", "----------------"},
      {0x7800, 11, 14, "-NSMW", "WMSN"},
      {0x2800, 11, 14, "-NSMW", "-M-N"},
      {0x8000, 11, 14, "-NSMW", "----"},
      {0x0005, 0, 3, "x", "0101"},
  };
  // Bits are written from last down to first, with bit b taking set[1 + b - first] and clear bits
  // taking set[0]. For example, 0x7800 over bits 11..14 with "-NSMW" gives W for bit 14 (set[4])
  // through N for bit 11 (set[1]). A one-character set falls back to digits, so 0x5 over bits 0..3
  // gives "0101".
  for (const auto& c : cases) EXPECT_EQ(bit_text(c.value, c.first, c.last, c.set), c.text) << c.value;
}

TEST(game_tables, location_names) {
  auto rom = fixture::blank_rom();
  fixture::put_province_name(rom, 0, "Owari");
  fixture::put_province_name(rom, 29, "Satsuma");
  std::vector<std::string> names;
  // Eighteen overlay names fill locations 30..47, after the 30 province names at 0..29.
  for (int i = 0; i < 18; ++i) names.push_back(std::string("place").append(std::to_string(30 + i)));
  fixture::put_overlay_table(rom, 0x425F0, 0x41D68, 0xA400, 0x42700, names);
  image_t image(rom);
  struct {
    int index;
    const char* with_rom;
    const char* without;
  } cases[] = {
      {0, "Owari", "0"},     {29, "Satsuma", "29"}, {30, "place30", "30"},
      {47, "place47", "47"}, {48, "48", "48"},      {255, "nowhere (-1)", "nowhere (-1)"},
      {254, "254", "254"},   {-1, "-1", "-1"},
  };
  for (const auto& c : cases) {
    // With the image, 0..29 read provinces and 30..47 read overlay names. Indexes past 47 fall
    // back to their number, 255 is named "nowhere (-1)", and 254 and -1 print as numbers.
    EXPECT_EQ(location_name(c.index, image), c.with_rom) << c.index;
    // With an empty image every index falls back to its number, except 255, which still reads
    // "nowhere (-1)".
    EXPECT_EQ(location_name(c.index, {}), c.without) << c.index;
  }
}

TEST(game_tables, character_names) {
  auto rom = fixture::blank_rom();
  fixture::put_character(rom, 0, "Hero", 0, 0, 0);
  fixture::put_character(rom, 7, "Goemon", 0, 0, 0);
  fixture::put_character(rom, 104, "Last", 0, 0, 0);
  // There are 63 status records of 32 bytes each, and byte 0 of record j holds the character index
  // that character_name looks up.
  std::vector<std::uint8_t> status(63 * 32, 0);
  status[32 * 1] = 7;
  status[32 * 2] = 104;
  status[32 * 3] = 105;
  status[32 * 62] = 200;
  image_t image(rom);
  struct {
    int j;
    const char* name;
  } cases[] = {{0, "Hero"}, {1, "Goemon"},      {2, "Last"},       {3, "ch_i = 105"},
               {4, "Hero"}, {62, "ch_i = 200"}, {63, "st_i = 63"}, {255, "nobody (-1)"}};
  // j=1 reads 7, giving Goemon. j=3 reads 105, which is out of range while 104 still reads, so it
  // prints "ch_i = 105". j=4 reads a zero byte, giving character 0, Hero. j=63 is past the 63
  // records, giving "st_i = 63", and 255 is "nobody (-1)".
  for (const auto& c : cases) EXPECT_EQ(character_name(c.j, image, status.data()), c.name) << c.j;
}

TEST(game_tables, month_names) {
  auto rom = fixture::blank_rom();
  std::vector<std::string> train(19);
  for (int i = 0; i < 19; ++i) train[std::size_t(i)] = std::string("t").append(std::to_string(i));
  fixture::put_relative_table(rom, 0x47158, 0x4717E, train);
  image_t image(rom);
  // Month 0 reads train entry 7 and month 11 reads entry 18, so the twelve months are the last
  // twelve of the 19 entries; 12 falls back to "month = 12".
  EXPECT_EQ(month_name(0, image), "t7");
  EXPECT_EQ(month_name(11, image), "t18");
  EXPECT_EQ(month_name(12, image), "month = 12");
}

TEST(game_tables, records_read_their_fields) {
  auto rom = fixture::blank_rom();
  fixture::put_spell(rom, 0, "Fireball", 1, 2, 3);  // 7-byte name field, no terminator
  fixture::put_skill(rom, 13, "ABCDEFGHIJKLMNOP", 4, 5);
  fixture::put_item(rom, 137, -3, "ABCDEFGHIJKLMN", 0x1234, 0xFFFF);
  fixture::put_equipment(rom, 94, 1, 2, 3, 0xFC67);
  fixture::put_character(rom, 5, "ABCDEFGHIJKL", 'M', 0, 0);  // a name filling its field runs on
  image_t image(rom);
  spell_t s = read_spell(image, 0);
  // The spell name field holds 7 bytes, so "Fireball" is cut to "Firebal" even without a
  // terminator.
  EXPECT_EQ(s.name, "Firebal");
  EXPECT_EQ(s.energy, 1);
  skill_t k = read_skill(image, 13);
  // The skill name is read as 13 characters out of the 16 written.
  EXPECT_EQ(k.name, "ABCDEFGHIJKLM");
  EXPECT_EQ(k.effect2, 5);
  item_t it = read_item(image, 137);
  EXPECT_EQ(it.index_code, -3);
  // The item name is read as 12 characters out of the 14 written.
  EXPECT_EQ(it.name, "ABCDEFGHIJKL");
  EXPECT_EQ(it.value, 0x1234);
  equipment_t e = read_equipment(image, 94);
  EXPECT_EQ(e.flags, 0xFC67);
  // The type is derived from the flags word, and 0xFC67 must give 4.
  EXPECT_EQ(e.type, 4);
  // A 12-character name fills its field with no zero byte, so the read runs on into the following
  // 'M' and returns 13 characters.
  EXPECT_EQ(read_character(image, 5).name, "ABCDEFGHIJKLM");
}

TEST(game_tables, shop_lists) {
  auto rom = fixture::blank_rom();
  fixture::put_shop_list(rom, false, 13, 250, {1, 2, 3, 4, 5});
  fixture::put_shop_list(rom, true, 0, 0, {7});
  image_t image(rom);
  // The false-flagged fixture list is read back through the guild tables, and the true-flagged one
  // through the arms tables.
  EXPECT_EQ(shop_list(image, tables::guild_lists, tables::guild_entries, 13),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(shop_list(image, tables::arms_lists, tables::arms_entries, 0), (std::vector<std::uint8_t>{7}));
  // A list whose entries lie past the end of the image reads nothing from outside it.
  std::vector<std::uint8_t> cut(rom.begin(), rom.begin() + 0x432C0 + 252);
  EXPECT_EQ(shop_list(image_t(cut), tables::guild_lists, tables::guild_entries, 13),
            (std::vector<std::uint8_t>{1, 2, 0, 0, 0}));
}

}  // namespace
}  // namespace navero_edit
