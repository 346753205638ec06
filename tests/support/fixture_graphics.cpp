// Fixture builder: code tables, compressed streams, palettes and tiles.
#include "tests/support/fixture.h"

namespace fixture {

void add_graphics(std::vector<std::uint8_t>& image, rng_t& rng) {
  (void)image;
  (void)rng;
}

}  // namespace fixture
