// The code fixture leaves the tables and texts of the other builders alone.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace {

TEST(fixture_code, keeps_bytes_written_by_other_builders) {
  std::vector<std::uint8_t> before(fixture::rom_bytes, 0);
  fixture::rng_t rng(1);
  fixture::add_game_tables(before, rng);
  fixture::add_graphics(before, rng);
  std::vector<std::uint8_t> after = before;
  fixture::add_code(after, rng);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != 0 && before[i] != after[i];
  EXPECT_EQ(changed, 0u);
  EXPECT_NE(before, after);
}

}  // namespace
