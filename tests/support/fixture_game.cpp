// Fixture builder: game tables, strings and the initial save block.
#include "tests/support/fixture.h"

namespace fixture {

void add_game_tables(std::vector<std::uint8_t>& image, rng_t& rng) {
  (void)image;
  (void)rng;
}

}  // namespace fixture
