// SNES colour words to 32-bit colours, ROM palettes, and the bitmaps page's 256-entry working palette.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace qo::gfx {

using palette16_t = std::array<std::uint32_t, 16>;
using palette256_t = std::array<std::uint32_t, 256>;

// 15-bit word (red bits 0-4, green 5-9, blue 10-14) to 0xAARRGGBB; each 5-bit
// channel c becomes (c << 3) | (c >> 2).
constexpr std::uint32_t snes_colour(std::uint16_t word, std::uint8_t alpha) {
  auto channel = [](unsigned c) { return (c << 3) | (c >> 2); };
  std::uint32_t r = channel(word & 31), g = channel((word >> 5) & 31), b = channel((word >> 10) & 31);
  return (std::uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b;
}

struct palette_options_t {
  bool swap_bytes = false;  // read each colour word high byte first
  bool rgb = false;         // exchange red and blue after conversion ("RGB")
};

// The 16 colour words at offset, entry 0 transparent (alpha 0), the rest opaque.
// Words beyond the end of rom read as 0.
palette16_t rom_palette(std::span<const std::uint8_t> rom, std::size_t offset, palette_options_t options = {});

// Gray level of ramp entry i (0..15): 0, 16, 32, 48, 62, 75, 88, 99, 110, 119, 128, 136, 146, 161, 189, 255.
std::uint8_t grayscale_level(int i);

// The working palette: the 8-8-4 colour cube with entries 0-15 replaced by the
// grayscale ramp (entry 0 transparent) or by a ROM palette.
palette256_t working_palette();
palette256_t working_palette(std::span<const std::uint8_t> rom, std::size_t offset, palette_options_t options);

}  // namespace qo::gfx
