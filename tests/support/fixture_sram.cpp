// Fixture builder: SRAM images.
#include "tests/support/fixture.h"

namespace fixture {

std::vector<std::uint8_t> build_sram(std::uint32_t seed) {
  rng_t rng(seed);
  std::vector<std::uint8_t> sram(8192);
  for (auto& b : sram) b = rng.byte();
  return sram;
}

}  // namespace fixture
