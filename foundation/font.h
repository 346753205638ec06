// Fonts: the record the text renderer draws with, the description reader, and the two built-in fonts.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "foundation/archive.h"
#include "foundation/bitmap.h"

namespace qo {

struct glyph_metrics_t {
  std::int32_t leading = 0;
  std::int32_t width = 0;
  std::int32_t trailing = 0;
};

struct font_t {
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t height = 0;         // the glyph image's height
  std::int32_t space = 1;          // width of a space
  std::int32_t fixed_advance = 0;  // 0 for a proportional font
  std::int32_t spacing = 3;
  bitmap_t glyph_image;  // 32-bit, colour bits cleared: only alpha remains
  std::array<std::int32_t, 256> glyph_positions{};
  std::array<glyph_metrics_t, 256> glyphs{};
  std::array<std::int8_t, 65536> kerning{};  // index second * 256 + first
  bool loaded = false;
  std::string name;

  int kern(std::uint8_t first, std::uint8_t second) const { return kerning[std::size_t(second) * 256 + first]; }
};

// Reads a font description (keys, the width/leading/trailing blocks and the
// kerning block) into the font. Numbers are kept within +-4096 and widths
// are never negative.
void read_font_description(std::string_view text, font_t& font);

// Fills the font from a folder's glyph image ("bitmap", "bitmap.bmp",
// "bitmap.tga" or "bitmap.lzw") and description ("fontx", "x.txt" or
// "x.lzw"). Without both, or when the image cannot be read, the font is left
// as it was and the result is false. Glyph widths are cut so that no glyph
// reaches past the strip.
bool load_font(font_t& font, const archive_folder_t& folder);

// The font list: the proportional default font and its fixed-advance twin,
// loaded from the built-in archive on first use.
std::deque<font_t>& font_list();
const font_t& default_font();
const font_t& fixed_font();

}  // namespace qo
