// Fuzz: the font description reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qo::font_t font;  // 64 KiB of kerning: kept between runs
  qo::read_font_description({reinterpret_cast<const char*>(data), size}, font);
  for (const auto& g : font.glyphs)
    if (g.width < 0) __builtin_trap();
  return 0;
}
