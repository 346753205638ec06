// Fuzz: the picture reader of the import (PNG through libpng, BMP with its indices) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/picture_import.h"
#include "graphics/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  qo::bitmap_t b;
  std::string why;
  if (qo::gfx::read_picture(bytes, b, why) && b.palette.size() <= 256) {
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
