// The item option text for the item dropboxes.
#include <gtest/gtest.h>

#include "editor/item_options.h"
#include "game/data.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

// An image whose equipment is all of type 7 (in no group) unless set.
std::string item_label(int i) {
  // Builds the label "i" plus the number, so 12 gives "i12"; the tests use it both to name items
  // in the image and to spell the expected text.
  std::string s = "i";
  s += std::to_string(i);
  return s;
}

// Items 0 to 137 all get labels, but only 0 to 94 get equipment flags, so 95 to 137 are the ones
// expected in the Item group.
std::vector<std::uint8_t> equipment_rom() {
  auto rom = fixture::blank_rom();
  for (int i = 0; i < 138; ++i) fixture::put_item(rom, i, 0, item_label(i), 0, 0);
  for (int i = 0; i < 95; ++i) fixture::put_equipment(rom, i, 0, 0, 0, fixture::equipment_flags(7, 0));
  return rom;
}

// Runs the whole path from raw image to option text: image_t, then build_item_list, then
// item_option_text.
std::string options_of(const std::vector<std::uint8_t>& rom) { return item_option_text(build_item_list(image_t(rom))); }

TEST(item_options, groups_values_and_column_breaks) {
  auto rom = equipment_rom();
  fixture::put_equipment(rom, 0, 0, 0, 0, fixture::equipment_flags(0, 0));   // helmet
  fixture::put_equipment(rom, 1, 0, 0, 0, fixture::equipment_flags(0, 31));  // helmet: only bits 8-10 count
  fixture::put_equipment(rom, 5, 0, 0, 0, fixture::equipment_flags(2, 0));   // weapon
  fixture::put_equipment(rom, 3, 0, 0, 0, fixture::equipment_flags(4, 0));   // charm
  fixture::put_equipment(rom, 6, 0, 0, 0, fixture::equipment_flags(5, 0));   // no group
  std::string items;
  // Builds the expected Item group: i95 to i137 joined by commas, with a "[n]" column break before
  // the 17th and 33rd entries (i111 and i127), so one break per 16 entries.
  for (int i = 95; i < 138; ++i) {
    if (i > 95) items += ',';
    if (i == 95 + 16 || i == 95 + 32) items += "[n]";
    items += item_label(i);
    // Only the first entry of the group carries its index, here "=95".
    if (i == 95) items += "=95";
  }
  EXPECT_EQ(options_of(rom), "-=255,Helmet{i0,i1}Armor{}Weapon{i5=5}Ranged{}Charm{i3=3}Item{" + items + "}");
}

TEST(item_options, seventeen_helmets_break_once) {
  auto rom = equipment_rom();
  // Flags of 0 make items 10 to 26 helmets, 17 of them, so exactly one "[n]" falls before the
  // 17th, i26.
  for (int i = 10; i < 27; ++i) fixture::put_equipment(rom, i, 0, 0, 0, 0);
  std::string text = options_of(rom);
  // Keeps the text up to and including the first '}', which is the "-=255," entry plus the Helmet
  // group.
  std::string helmets = text.substr(0, text.find('}') + 1);
  EXPECT_EQ(helmets, "-=255,Helmet{i10=10,i11,i12,i13,i14,i15,i16,i17,i18,i19,i20,i21,i22,i23,i24,i25,[n]i26}");
}

// An empty image still gives the "-" entry and a trailing "0,".
TEST(item_options, without_rom) { EXPECT_EQ(item_option_text(build_item_list({})), "-=255,0,"); }

TEST(item_options, fixture_text_fits_its_buffer) {
  data_t data;
  ASSERT_TRUE(testing::load_image(data, fixture::build_game_rom(9)));
  std::string text = item_option_text(data.item_list);
  EXPECT_LT(text.size(), 4096u);
  // rfind from position 0 only matches at the start, so this checks a prefix.
  EXPECT_EQ(text.rfind("-=255,Helmet{", 0), 0u);
}

}  // namespace
}  // namespace navero_edit
