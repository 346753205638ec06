// PNG files of bitmaps through libpng: the writer (indexed or RGBA) and the reader used by picture import.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/bitmap.h"

namespace qo::gfx {

// An indexed bitmap (1 byte per pixel with a palette of at most 256 colours)
// becomes a palette PNG (4 bits per pixel for up to 16 colours, else 8) whose
// tRNS chunk carries the palette's alpha bytes; a bitmap without palette
// becomes 8-bit RGBA. None when the bitmap has no pixels, a side is 0 or an
// index lies past the palette.
std::optional<std::vector<std::uint8_t>> encode_png(const bitmap_t& bitmap);

// encode_png written through the safe writer; the message says why it failed.
struct png_write_result_t {
  bool ok = false;
  std::string message;
  explicit operator bool() const { return ok; }
};
png_write_result_t write_png(const bitmap_t& bitmap, const std::string& path);

bool looks_like_png(std::span<const std::uint8_t> bytes);

// Reads a PNG: a palette file gives an indexed bitmap (palette with the tRNS
// alpha, 0xFF where it gives none), every other kind 32-bit colours
// 0xAARRGGBB (16-bit samples are cut to 8, grey becomes RGB, tRNS becomes
// alpha). Colours are the stored values: no gamma conversion. False with a
// reason for damaged files and pictures above max_side on either side.
bool decode_png(std::span<const std::uint8_t> bytes, bitmap_t& out, std::string& why, std::int32_t max_side = 16384);

}  // namespace qo::gfx
