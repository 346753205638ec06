// Measuring text with a font: which glyph a character shows and how far it advances.
#pragma once
#include <cstddef>
#include <string_view>

#include "foundation/font.h"

namespace qo::gui {

// The glyph a character shows: itself in "!".."~", else "?".
constexpr unsigned char glyph_of(unsigned char c) { return c >= 33 && c <= 126 ? c : '?'; }

// Where a character's glyph sits in its advance: leading, glyph width, trailing. Space and
// tab have no glyph; their room is the trailing (a fixed font gives every cell its advance).
struct glyph_box_t {
  int leading = 0, width = 0, trailing = 0;
};
glyph_box_t glyph_box(const font_t& font, unsigned char c);

// The step from character c to the character that follows it: leading + width + trailing,
// plus the kerning of the pair for a proportional font.
int advance(const font_t& font, unsigned char c, unsigned char next);

// Width in pixels of the first count characters (0: all). A proportional font counts a
// character's trailing and kerning only when another character follows it in the text, so
// the whole text ends at its last glyph; a fixed font counts every cell whole.
int text_width(const font_t& font, std::string_view text, std::size_t count = 0);

}  // namespace qo::gui
