// ROM palettes and the working palette with its grayscale ramp.
#include "graphics/palette.h"

#include <cmath>

namespace qo::gfx {

// Turns ROM colour words into palettes and builds the bitmaps page's 256-entry working palette.
// rom_palette reads sixteen two-byte words, in either byte order, through snes_colour. Both
// working_palette overloads start from a 256-colour cube and overwrite entries 0 to 15, one with
// the grayscale ramp from grayscale_level and the other with a ROM palette. Entry 0 gets alpha 0
// in both, so it reads as transparent.
palette16_t rom_palette(std::span<const std::uint8_t> rom, std::size_t offset, palette_options_t options) {
  palette16_t out{};
  for (std::size_t i = 0; i < 16; ++i) {
    std::size_t at = offset + 2 * i;
    std::uint8_t lo = at < rom.size() ? rom[at] : 0;
    std::uint8_t hi = at + 1 < rom.size() ? rom[at + 1] : 0;
    std::uint16_t word = options.swap_bytes ? std::uint16_t((lo << 8) | hi) : std::uint16_t(lo | (hi << 8));
    std::uint32_t c = snes_colour(word, i == 0 ? 0 : 0xFF);
    // Exchanges the red and blue bytes and keeps alpha and green: 0xFF112233 becomes 0xFF332211.
    if (options.rgb) c = (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
    out[i] = c;
  }
  return out;
}

std::uint8_t grayscale_level(int i) {
  // Single precision on purpose: the levels are the ones this arithmetic gives.
  float fi = float(i);
  float t = fi * 0.06666667f;
  float s = -0.5f / (std::fabs(t) - 1.5f);
  float sq = fi * fi;
  float v = t - ((0.0008888891f / (std::fabs(t) - 1.2f)) * sq * s + sq * s * 0.0044444446f);
  // Clamps before scaling, because a v of 1.0 would floor to 256, which a byte cannot hold.
  if (v >= 1.0f) return 255;
  float g = std::floor(v * 256.0f);
  return std::uint8_t(g < 0 ? 0 : g);
}

namespace {
palette256_t colour_cube() {
  palette256_t out{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Bits 0-2 pick red and bits 5-7 pick blue, in eight steps of 36 up to 252; bits 3-4 pick
    // green, in four steps of 85. Index 255 gives 0xFFFCFFFC.
    std::uint32_t r = (i & 7) * 36, g = ((i >> 3) & 3) * 85, b = (i >> 5) * 36;
    out[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  return out;
}
}  // namespace

palette256_t working_palette() {
  palette256_t out = colour_cube();
  for (int i = 0; i < 16; ++i) {
    std::uint32_t g = grayscale_level(i);
    out[std::size_t(i)] = (i == 0 ? 0u : 0xFF000000u) | (g << 16) | (g << 8) | g;
  }
  return out;
}

palette256_t working_palette(std::span<const std::uint8_t> rom, std::size_t offset, palette_options_t options) {
  palette256_t out = colour_cube();
  palette16_t p = rom_palette(rom, offset, options);
  for (std::size_t i = 0; i < 16; ++i) out[i] = p[i];
  return out;
}

}  // namespace qo::gfx
