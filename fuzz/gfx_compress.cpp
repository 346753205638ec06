// Fuzz target: whatever the bytes, the compressor's stream decodes back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "tests/support/fixture_graphics.h"

// Checks that compression round-trips. A zeroed 0x28000-byte image with the fixture's code tables
// and its code book are built once and kept between runs. Inputs above max_compress_input must be
// refused. Any other stream must fit behind offset 0x8000, where the tail is zeroed first so
// earlier streams leave nothing behind. Decompressing from 0x018000 must succeed and give the
// input back exactly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> rom(0x28000, 0);
    fixture::write_code_tables(rom);
    return rom;
  }();
  static const std::optional<qo::gfx::code_book_t> book = qo::gfx::build_code_book(image);
  if (size > 0x10000) return 0;
  std::vector<std::uint8_t> input(data, data + size);
  auto packed = qo::gfx::compress_graphics(*book, input);
  if (size > qo::gfx::max_compress_input) {
    if (packed.ok) std::abort();
    return 0;
  }
  if (!packed.ok || packed.stream.size() > image.size() - 0x8000) std::abort();
  std::fill(image.begin() + 0x8000, image.end(), 0);
  std::copy(packed.stream.begin(), packed.stream.end(), image.begin() + 0x8000);
  std::vector<std::uint8_t> out;
  auto r = qo::gfx::decompress_graphics(image, 0x018000, out);
  if (!r.ok() || out != input) std::abort();
  return 0;
}
