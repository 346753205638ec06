// The seeded game image: loads, and carries the string-table cases the reports must handle.
#include <gtest/gtest.h>

#include <cstring>

#include "game/data.h"
#include "game/reports.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

// Each of three seeds must build the same image twice, load it, and show the string-table cases in
// its reports, so the generator's edge cases survive every seed tried.
TEST(fixture_game, seeded_images_load_and_carry_their_cases) {
  for (std::uint32_t seed : {1u, 2u, 77u}) {
    auto rom = fixture::build_game_rom(seed);
    EXPECT_EQ(rom, fixture::build_game_rom(seed)) << "the same seed gives the same image";
    data_t data;
    ASSERT_TRUE(testing::load_image(data, rom)) << seed;
    std::string covl7 = testing::console_of([&] { print_report(data, 27); });
    EXPECT_NE(covl7.find("\"game_flags\"\n0: Flag\\n zero\n1: "), std::string::npos) << seed;
    EXPECT_NE(covl7.find("\n2: \n3: "), std::string::npos) << seed;
    // Only the traits section, up to its first blank line, is searched, so a "bad offset!" printed
    // under another table does not pass.
    std::string traits = covl7.substr(covl7.find("\"traits\""));
    EXPECT_NE(traits.substr(0, traits.find("\n\n")).find("bad offset!"), std::string::npos) << seed;
    std::string segments = testing::console_of([&] { print_report(data, 0); });
    // The segment report has a title, a column header and a closing blank line, so 43 lines means
    // at least 40 segment rows.
    EXPECT_GE(testing::lines_of(segments).size(), 43u) << seed;
    EXPECT_EQ(std::memcmp(data.init_save.data(), rom.data() + 0xEFEE, 4096), 0);
  }
  // Distinct seeds must give distinct images, so the loop is not testing one layout three times.
  EXPECT_NE(fixture::build_game_rom(1), fixture::build_game_rom(2));
}

TEST(fixture_game, full_image_loads) {
  data_t data;
  EXPECT_TRUE(testing::load_image(data, fixture::build_rom(1)));
}

}  // namespace
}  // namespace navero_edit
