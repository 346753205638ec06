// Length and distance codes read from the 16-bit window through the bank $00 tables (decoder and compressor).
#pragma once
#include <cstdint>
#include <span>

#include "graphics/decompress.h"

namespace qo::gfx {

// The game's 16-bit shifter: a count of 16 clears, 0 or above 16 leaves the value.
constexpr std::uint16_t shift_left(std::uint16_t v, unsigned n) {
  if (n == 0 || n > 16) return v;
  if (n == 16) return 0;
  return std::uint16_t(v << n);
}
constexpr std::uint16_t shift_right(std::uint16_t v, unsigned n) {
  if (n == 0 || n > 16) return v;
  if (n == 16) return 0;
  return std::uint16_t(v >> n);
}

struct length_code_t {
  std::uint16_t length = 1;  // L: the match copies L + 1 bytes
  unsigned consumed = 0;     // bits to consume (halved table value)
  bool end = false;          // the end code: nothing is consumed
};

struct distance_code_t {
  std::uint16_t distance = 0;  // D: the copy starts D + 1 bytes back
  unsigned consumed = 0;
};

// Both need rom.size() >= code_table::end; every index below stays inside the block.
inline length_code_t read_length_code(std::span<const std::uint8_t> rom, std::uint16_t window) {
  length_code_t code;
  if (window & 0x8000) return code;   // L = 1, nothing consumed
  unsigned i = (window >> 9) & 0x3F;  // window bits 14..9
  if (i == 0) {
    code.length = std::uint16_t(0x80 | (window >> 2));
    if (code.length == 0xFF) {
      code.end = true;
      return code;
    }
  } else if (i < 8) {
    code.length = shift_right(std::uint16_t(window >> 1), rom[code_table::length_shift + i] / 2u);
  } else {
    code.length = rom[code_table::length_value + i];
  }
  code.consumed = rom[code_table::length_bits + i] / 2u;
  return code;
}

// Window bit 15 takes no part: it is the length code's last bit.
inline distance_code_t read_distance_code(std::span<const std::uint8_t> rom, std::uint16_t window) {
  distance_code_t code;
  std::uint16_t v = std::uint16_t(window << 1);
  if (v >= 0x6000) {
    unsigned c = v >> 13;  // window bits 14..12, 3 to 7
    code.distance = shift_right(std::uint16_t(0x1000 | (window & 0x0FFF)), rom[code_table::far_shift + c] / 2u);
    code.consumed = rom[code_table::far_bits + c] / 2u;
  } else {
    unsigned j = (window >> 6) & 0xFF;  // window bits 13..6, below 0xC0
    code.distance = rom[code_table::near_distance + j];
    code.consumed = rom[code_table::near_bits + (j >> 4)] / 2u;
  }
  return code;
}

}  // namespace qo::gfx
