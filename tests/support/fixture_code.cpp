// Fixture builder: 65816 and bytecode regions with their handler tables.
#include "tests/support/fixture.h"

namespace fixture {

void add_code(std::vector<std::uint8_t>& image, rng_t& rng) {
  (void)image;
  (void)rng;
}

}  // namespace fixture
