// Fuzz target: the decompressor on arbitrary images (their own code tables or the fixture's) and addresses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/decompress.h"
#include "tests/support/fixture_graphics.h"

// Byte 0: 0 the input is the image, else the input follows the fixture's tables
// at $01:8000. Bytes 1-3: the address (a bank below $20 and bit 15 forced unless byte 0 is 2).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t address = data[1] | (data[2] << 8) | (std::uint32_t(data[3]) << 16);
  std::vector<std::uint8_t> image;
  if (data[0] == 0) {
    image.assign(data + 4, data + size);
  } else {
    image.assign(0x8000 + (size - 4), 0);
    fixture::write_code_tables(image);
    std::copy(data + 4, data + size, image.begin() + 0x8000);
  }
  if (data[0] != 2) address = ((address >> 16) % 0x20) << 16 | 0x8000 | (address & 0x7FFF);
  std::vector<std::uint8_t> out;
  auto r = qo::gfx::decompress_graphics(image, address, out);
  if (r.ok() && r.tiles != std::int32_t(out.size() / 32)) std::abort();
  if (out.size() > 0xFFFF) std::abort();
  return 0;
}
