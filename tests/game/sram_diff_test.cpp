// The SRAM comparison tests: exact output for equal and differing slots.
#include <gtest/gtest.h>

#include "game/data.h"
#include "game/sram_diff.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

using testing::console_of;

// Printed in place of a field's lines when both slots agree on it.
const char* const no_diff = "\tno difference!\n";

// Test 0 on two equal slots: every heading followed by "no difference".
std::string equal_full_diff() {
  // The expected output of test 0 for two equal slots, field by field in slot order. The heading's
  // 3864 is 0xF18, the offset of the stored checksum.
  std::string t = "diff of SRAM[3864]\n";
  for (const char* h : {"u08 head[2]", "date_t date", "u08 unk1[3]", "u16 unk2[6]"})
    t += std::string(h) + "\n" + no_diff;
  // The party heading is followed by a size line and no comparison of its own. Its members then
  // get headings of their own.
  t += "party_t party\n[69]\n";
  for (const char* h : {"location_t location[6]", "u16 gold", "u08 party_size", "u08 member_id[3]",
                        "lineup_t lineup[3]", "status_flags_t flags[3]", "item_id_t inventory[3]"})
    t += std::string(h) + "\n" + no_diff;
  for (const char* h : {"pawn_t pawn", "bingo_t bingo", "u08 player_level", "u16 unk3[24]", "char name",
                        "character_status_t status[63]", "u08 generals[104]", "u16 rulers[16]",
                        "province_t province[30]", "location_flags_t location[48]", "u08 unk5", "u08 flag[20]"})
    t += std::string(h) + "\n" + no_diff;
  // A blank line ends the report.
  return t + "\n";
}

std::string equal_unknown_diff() {
  // Test 1 lists only the unknown fields, by bare name, followed by the location flags.
  std::string t = "diff of SRAM (unknown data only)\n";
  for (const char* h : {"unk1[3]", "unk2[6]", "unk3[24]", "generals[104]", "rulers[16]"})
    t += std::string(h) + "\n" + no_diff;
  return t + "location_flags\n" + no_diff + "\n";
}

// Holds two zeroed 4096-byte slots that a test edits before load. load gives each slot a valid
// checksum and joins the two into one image, so the checksum bytes cannot be the cause of a
// reported difference.
struct two_slots_t {
  std::vector<std::uint8_t> a = std::vector<std::uint8_t>(4096, 0), b = std::vector<std::uint8_t>(4096, 0);
  data_t data;
  void load() {
    fixture::set_slot_checksum(a);
    fixture::set_slot_checksum(b);
    EXPECT_TRUE(testing::load_sram_bytes(data, fixture::make_sram(a, b)));
  }
  std::string test(int n, const char* text = nullptr) {
    // Only the printed text is kept; the return value of run_sram_test is dropped.
    return console_of([&] { run_sram_test(data, n, text); });
  }
};

TEST(sram_diff, equal_slots) {
  two_slots_t s;
  std::string name = "Hanzo";
  // 0xA9 is where this test and the next place the slot's name. "Hanzo" takes five bytes, and the
  // zero that follows ends it.
  std::copy(name.begin(), name.end(), s.a.begin() + 0xA9);
  s.b = s.a;
  // The name is compared as text up to its zero byte, so a byte seven past its start stays
  // unreported.
  s.b[0xA9 + 7] = 'x';  // after the name's zero byte
  s.b[0x006] = 0x66;    // in no field
  s.b[0xF1A] = 0x66;    // after the checksum
  s.load();
  EXPECT_EQ(s.test(0), equal_full_diff());
  EXPECT_EQ(s.test(1), equal_unknown_diff());
  // Both reports compare slot 0 with slot 1, whatever data.slot selects.
  s.data.slot = 2;  // the selected slot plays no part
  EXPECT_EQ(s.test(0), equal_full_diff());
}

TEST(sram_diff, differing_slots) {
  two_slots_t s;
  s.a[0x00D] = 0x12;
  s.a[0x00E] = 0x34;
  s.b[0x00D] = 0x12;
  s.b[0x00E] = 0x35;  // unk2 element 1
  // Fields in the report overlap, so this single byte is expected under unk2 and again under the
  // party's locations.
  s.b[0x010] = 0xAB;  // unk2 element 2 and the party's first location
  std::string h1 = "Hanzo", h2 = "Jubei";
  std::copy(h1.begin(), h1.end(), s.a.begin() + 0xA9);
  std::copy(h2.begin(), h2.end(), s.b.begin() + 0xA9);
  s.b[0xF04 + 19] = 2;  // last flag
  // location 3: 100 against 200; location 5 differs in bit 15 only
  s.a[0xB39 + 9] = 100;
  s.b[0xB39 + 9] = 200;
  s.b[0xB39 + 16] = 0x80;
  s.load();

  std::string full = s.test(0);
  auto has = [&](const std::string& piece) { return full.find(piece) != std::string::npos; };
  // A differing element prints slot 0's bytes, then slot 1's bytes with the equal ones blanked.
  // Element 1 shows 1234 against "  35" because only its second byte changed. Elements that agree
  // print nothing.
  EXPECT_TRUE(
      has("u16 unk2[6]\n\t1   : 1234\n\t    :   35\n\t2   : 0000\n\t    :   ab\nparty_t party\n[69]\n"
          "location_t location[6]\n\t0   : 0000\n\t    :   ab\nu16 gold\n"))
      << full;
  // Names differing print as whole strings, one line per slot, instead of bytes.
  EXPECT_TRUE(has("char name\n\tHanzo\n\tJubei\n"));
  EXPECT_TRUE(has("u08 flag[20]\n\t19  : 00\n\t    : 02\n\n"));
  // Location flag elements print as three bytes. Location 5 differs only by 0x80 in its last byte.
  EXPECT_TRUE(has("location_flags_t location[48]\n\t3   : 006400\n\t    :   c8  \n\t5   : 000000\n\t    :     80\n"));

  std::string unknown = s.test(1);
  // The unknown-data report prints location values as decimal pairs ("100 - 200"). It leaves out
  // location 5, whose only change is bit 15.
  EXPECT_EQ(unknown,
            "diff of SRAM (unknown data only)\nunk1[3]\n\tno difference!\n"
            "unk2[6]\n\t1   : 1234\n\t    :   35\n\t2   : 0000\n\t    :   ab\n"
            "unk3[24]\n\tno difference!\ngenerals[104]\n\tno difference!\nrulers[16]\n\tno difference!\n"
            "location_flags\n\t 3: 100 - 200\n\n");

  // With a ROM, locations are named.
  auto rom = fixture::blank_rom();
  // Once a ROM is loaded, the location index is replaced by province 3's name, padded to a fixed
  // width.
  fixture::put_province_name(rom, 3, "Mino");
  ASSERT_TRUE(testing::load_image(s.data, rom));
  std::string named = s.test(1);
  EXPECT_NE(named.find("location_flags\n\tMino         :100 - 200\n\n"), std::string::npos) << named;
}

TEST(sram_diff, elements_and_messages) {
  std::vector<std::uint8_t> a = {1, 2, 3, 4, 5, 6}, b = {1, 2, 3, 9, 5, 6};
  std::string out;
  // Element size 3 and count 2 compare {1,2,3} with itself and {4,5,6} with {9,5,6}. The result is
  // false, and only index 1 is printed.
  out = console_of([&] { EXPECT_FALSE(diff_elements(a.data(), b.data(), 3, 2)); });
  EXPECT_EQ(out, "\t1   : 040506\n\t    : 09    \n");
  // With a count of 1 only the first element is compared, and it agrees, so the result is true.
  out = console_of([&] { EXPECT_TRUE(diff_elements(a.data(), b.data(), 3, 1)); });
  EXPECT_EQ(out, "\tno difference!\n");

  data_t none;
  // Tests 0 and 1 need loaded SRAM. Test 2 prints nothing and succeeds even without it. Any other
  // number prints the number and its text, with a missing text shown as "".
  EXPECT_EQ(console_of([&] { EXPECT_FALSE(run_sram_test(none, 0)); }), "can't do diff: no SRAM data loaded\n\n");
  EXPECT_EQ(console_of([&] { EXPECT_FALSE(run_sram_test(none, 1)); }), "can't do diff: no SRAM data loaded\n\n");
  EXPECT_EQ(console_of([&] { EXPECT_TRUE(run_sram_test(none, 2)); }), "");
  EXPECT_EQ(console_of([&] { EXPECT_FALSE(run_sram_test(none, 3, "x")); }), "no implementation for test: 3, \"x\"\n\n");
  EXPECT_EQ(console_of([&] { EXPECT_FALSE(run_sram_test(none, -2)); }), "no implementation for test: -2, \"\"\n\n");
}

TEST(sram_diff, fixture_slots_differ_and_carry_valid_checksums) {
  // The fixture image must be two full slots that differ from each other and each carry a matching
  // checksum.
  auto sram = fixture::build_sram(11);
  ASSERT_EQ(sram.size(), 8192u);
  EXPECT_NE(std::vector<std::uint8_t>(sram.begin(), sram.begin() + 4096),
            std::vector<std::uint8_t>(sram.begin() + 4096, sram.end()));
  for (std::size_t base : {0u, 4096u}) EXPECT_EQ(slot_sum(sram.data() + base), stored_checksum(sram.data() + base));
}

}  // namespace
}  // namespace navero_edit
