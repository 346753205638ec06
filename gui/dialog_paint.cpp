// Drawing shared by our own dialogs.
#include "gui/dialog_paint.h"

#include "foundation/font.h"
#include "gui/text_metrics.h"

namespace qo::gui {

// Walks the string one byte at a time and copies each glyph's coverage out of the font's glyph
// strip as single-pixel fills. The pen then moves by the advance for this byte and the one after
// it, so pair spacing is applied. The painter's mode is saved, set to plain blending, and restored
// at the end.
void draw_label(painter_t& p, int x, int y, const std::string& text, std::uint32_t colour) {
  const font_t& font = default_font();
  // Nothing is drawn unless the font is loaded and its strip has four bytes per pixel, because the
  // rows are read as 32-bit words.
  if (!font.loaded || font.glyph_image.bytes_per_pixel != 4 || !font.glyph_image.pixels) return;
  paint_mode_t saved = p.mode;
  p.mode = {};
  p.mode.blend = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    glyph_box_t box = glyph_box(font, c);
    if (box.width > 0) {
      int from = font.glyph_positions[glyph_of(c)];
      for (int gy = 0; gy < font.glyph_image.height; ++gy) {
        const std::uint32_t* row = font.glyph_image.row32(gy);
        for (int gx = 0; gx < box.width && from + gx < font.glyph_image.width; ++gx) {
          std::uint32_t a = row[from + gx] >> 24;
          if (!a) continue;
          // The colour keeps its RGB and gets the glyph's coverage times its own alpha. For
          // example, coverage 128 with alpha 255 gives 128*255/255 = 128.
          std::uint32_t weighted = (colour & 0x00FFFFFFu) | (a * (colour >> 24) / 255) << 24;
          p.fill({x + box.leading + gx, y + gy, x + box.leading + gx + 1, y + gy + 1}, weighted);
        }
      }
    }
    x += advance(font, c, next);
  }
  p.mode = saved;
}

void draw_button(painter_t& p, const rect_t<int>& r, const std::string& label, bool focused) {
  p.fill_rounded(r, {4, 4, 4, 4}, 0xFF606870);
  if (focused) p.outline_rounded(r, {4, 4, 4, 4}, dialog_focus);
  const int w = text_width(default_font(), label);
  draw_label(p, r.left + (r.width() - w) / 2, r.top + (r.height() - default_font().height) / 2, label, dialog_text);
}

std::string fit_end(const std::string& text, int width) {
  if (text_width(default_font(), text) <= width) return text;
  std::string shown = text;
  // Leading bytes are dropped one at a time until "..." plus the rest fits the width.
  while (shown.size() > 1 && text_width(default_font(), "..." + shown) > width) {
    shown.erase(0, 1);
    // Whole UTF-8 characters only.
    while (!shown.empty() && (static_cast<unsigned char>(shown[0]) & 0xC0) == 0x80) shown.erase(0, 1);
  }
  return "..." + shown;
}

}  // namespace qo::gui
