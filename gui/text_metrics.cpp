// Measuring text with a font.
#include "gui/text_metrics.h"

namespace qo::gui {

glyph_box_t glyph_box(const font_t& font, unsigned char c) {
  const int a = font.fixed_advance;
  if (a > 0) {
    if (c == '\t') return {0, 0, font.spacing * a};
    if (c == ' ') return {(a + 1) / 2, 0, a - (a + 1) / 2};
    const auto& g = font.glyphs[glyph_of(c)];
    // Centred in the cell: floor((A - width + 1) / 2), negative for a glyph wider than A.
    int n = a - g.width + 1;
    int leading = n >= 0 ? n / 2 : -((-n + 1) / 2);
    return {leading, g.width, a - leading - g.width};
  }
  if (c == ' ') return {0, 0, font.space};
  if (c == '\t') return {0, 0, font.spacing * font.space};
  const auto& g = font.glyphs[glyph_of(c)];
  return {g.leading, g.width, g.trailing};
}

int advance(const font_t& font, unsigned char c, unsigned char next) {
  glyph_box_t b = glyph_box(font, c);
  int step = b.leading + b.width + b.trailing;
  if (font.fixed_advance <= 0) step += font.kern(c, next);
  return step;
}

int text_width(const font_t& font, std::string_view text, std::size_t count) {
  if (count == 0 || count > text.size()) count = text.size();
  if (count == 0) return 0;
  int w = 0;
  if (font.fixed_advance > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      glyph_box_t b = glyph_box(font, static_cast<unsigned char>(text[i]));
      w += b.leading + b.width + b.trailing;
    }
    return w;
  }
  // The trailing and kerning of a character count whenever another character follows it
  // in the text, also beyond count: a piece measured so ends where the next one starts.
  for (std::size_t i = 0; i < count; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (i + 1 < text.size()) {
      w += advance(font, c, static_cast<unsigned char>(text[i + 1]));
    } else {
      glyph_box_t last = glyph_box(font, c);
      w += last.leading + last.width;
    }
  }
  return w;
}

}  // namespace qo::gui
