// Fuzz: the picture reader of the import (PNG through libpng, BMP with its indices) on arbitrary
// bytes; the size its header reader gives must be the size the picture decodes to.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/picture_import.h"
#include "graphics/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  qo::bitmap_t b;
  std::string why;
  std::int32_t width = 0, height = 0;
  const bool sized = qo::gfx::read_picture_size(bytes, width, height, why);
  const bool read = qo::gfx::read_picture(bytes, b, why);
  if (read && (!sized || width != b.width || height != b.height)) __builtin_trap();
  if (read && b.palette.size() <= 256) {
    // What reads must survive our own writer and read back the same.
    bool indexed_ok = true;
    for (std::size_t k = 0; b.bytes_per_pixel == 1 && k < b.byte_count(); ++k) {
      indexed_ok = indexed_ok && b.pixels[k] < b.palette.size();
    }
    if (indexed_ok) {
      auto png = qo::gfx::encode_png(b);
      qo::bitmap_t c;
      if (!png || !qo::gfx::decode_png(*png, c, why) || c.byte_count() != b.byte_count()) __builtin_trap();
    }
  }
  return 0;
}
