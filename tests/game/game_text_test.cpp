// Game strings and string tables: shown form, relative and overlay entries, bounded reads.
#include <gtest/gtest.h>

#include "game/game_text.h"
#include "game/rom_image.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

TEST(game_text, shown_form) {
  struct {
    std::string text, shown;
  } cases[] = {
      {"XY\nZ", "XY\\n Z"}, {"", ""}, {"\n", "\\n "}, {"a\n\nb\n", "a\\n \\n b\\n "}, {"plain", "plain"},
  };
  for (const auto& c : cases) {
    // Each newline becomes a backslash, 'n' and a space, so "a\n\nb\n" shows as "a\\n \\n b\\n ".
    // show_text prints exactly that form.
    EXPECT_EQ(shown_text(c.text), c.shown);
    EXPECT_EQ(testing::console_of([&] { show_text(c.text); }), c.shown);
  }
}

TEST(game_text, bounded_strings) {
  std::vector<std::uint8_t> bytes = {'a', 'b', 0, 'c', 'd'};
  image_t image(bytes);
  EXPECT_EQ(image_string(image, 0), "ab");
  EXPECT_EQ(image_string(image, 2), "");
  // image_string needs a zero byte inside the image. "cd" at offset 3 runs to the end without one
  // and reads empty. So do offset 5, which equals the size, and the negative offset -1.
  EXPECT_EQ(image_string(image, 3), "") << "no terminator before the end";
  EXPECT_EQ(image_string(image, 5), "");
  EXPECT_EQ(image_string(image, -1), "");
  // image_field stops at its length or at the image end, whichever comes first, and needs no
  // terminator: offset 3 with length 8 gives "cd".
  EXPECT_EQ(image_field(image, 3, 8), "cd");
  EXPECT_EQ(image_field(image, 0, 1), "a");
  EXPECT_EQ(image_field(image, 9, 4), "");
  // Words are little-endian, so offset 3 gives 'c' | 'd' << 8. At offset 4 only one byte remains
  // and the read gives 0.
  EXPECT_EQ(image_u16(image, 4), 0);
  EXPECT_EQ(image_u16(image, 3), 'c' | ('d' << 8));
}

TEST(game_text, relative_table_entries) {
  auto rom = fixture::blank_rom();
  const relative_table_t& table = relative_tables()[0];  // character_classes
  ASSERT_STREQ(table.name, "character_classes");
  std::vector<std::string> strings(19, "x");
  strings[0] = "first";
  strings[1] = "two\nlines";
  strings[2] = "";
  // The fixture writes 19 entries plus a marked entry 3, whose pointer relative_entry rejects.
  fixture::put_relative_table(rom, std::size_t(table.table), std::size_t(table.texts), strings, 0x9123, {3});
  image_t image(rom);
  EXPECT_EQ(relative_entry(image, table, 0), "first");
  EXPECT_EQ(relative_entry(image, table, 1), "two\nlines");
  EXPECT_EQ(relative_entry(image, table, 2), "");
  // An entry with an unusable pointer is nullopt, which is different from the empty string of
  // entry 2.
  EXPECT_EQ(relative_entry(image, table, 3), std::nullopt);
  EXPECT_EQ(relative_entry(image, table, 4), "x");
  std::string out = testing::console_of([&] { print_relative_table(image, table); });
  std::string expected = "\"character_classes\"\n0: first\n1: two\\n lines\n2: \n3: bad offset!\n";
  for (int i = 4; i < 19; ++i) expected += std::to_string(i) + ": x\n";
  // The printed table is its quoted name, then "i: shown text" per entry with "bad offset!" for
  // nullopt, then one blank line.
  EXPECT_EQ(out, expected + "\n");
}

TEST(game_text, overlay_entries_stay_in_the_image) {
  auto rom = fixture::blank_rom();
  const overlay_table_t& table = location_names_table();
  ASSERT_EQ(table.table, 0x425F0);
  fixture::put_overlay_table(rom, 0x425F0, 0x41D68, 0xA400, 0x42700, {"Castle", "Inn"});
  image_t image(rom);
  EXPECT_EQ(overlay_entry(image, table, 0), "Castle");
  EXPECT_EQ(overlay_entry(image, table, 1), "Inn");
  // A string running to the end of the image without its zero byte is empty.
  std::vector<std::uint8_t> small(rom.begin(), rom.begin() + 0x42705);
  // The image ends five bytes into the text area at 0x42700, before "Castle"'s zero byte, so the
  // entry reads empty.
  EXPECT_EQ(overlay_entry(image_t(small), table, 0), "");
  // A pointer table itself cut off by the end of the image.
  std::vector<std::uint8_t> tiny(rom.begin(), rom.begin() + 0x425F1);
  // Only one byte of the pointer table at 0x425F0 remains, so entry 5's pointer lies outside and
  // the entry reads empty.
  EXPECT_EQ(overlay_entry(image_t(tiny), table, 5), "");
}

TEST(game_text, single_strings_and_months) {
  auto rom = fixture::blank_rom();
  fixture::put_text(rom, 0x46886, "don't\nhurt");
  const relative_table_t* single = nullptr;
  for (const auto& t : relative_tables())
    if (std::string(t.name) == "dont_hurt_me") single = &t;
  ASSERT_NE(single, nullptr);
  // dont_hurt_me is a one-entry table whose text is read straight from the fixture's string.
  EXPECT_EQ(relative_entry(image_t(rom), *single, 0), "don't\nhurt");
  EXPECT_STREQ(train_table().name, "train");
}

}  // namespace
}  // namespace navero_edit
