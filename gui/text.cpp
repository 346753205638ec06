// The text element and text drawing.
#include "gui/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qo::gui {

namespace {

// A fresh mode with only blending on, so the lines never carry over a caller's checker or opacity.
void blend_line_mode(painter_t& p) {
  p.mode = {};
  p.mode.blend = true;
}

}  // namespace

// A count of 0, or one past the end, means the whole text. Only the alpha of the glyph strip is
// used, while the colour comes from the argument.
void draw_text(painter_t& painter, point_t<int> pos, std::string_view text, std::size_t count, const colour_t& colour,
               const font_t* font) {
  const font_t& f = font ? *font : default_font();
  if (count == 0 || count > text.size()) count = text.size();
  if (count == 0) return;
  const surface_t& s = painter.surface();
  const rect_t<int> clip = painter.clip();
  const bitmap_t& strip = f.glyph_image;
  // Nothing is drawn on a surface without pixels or with a glyph strip that is not 32-bit.
  if (!s.pixels || strip.bytes_per_pixel != 4 || !strip.pixels) return;
  const auto* glyph_pixels = reinterpret_cast<const std::uint32_t*>(strip.pixels);
  const std::uint32_t rgb = pack(colour) & 0x00FFFFFFu;
  const int alpha = int(std::lround(std::clamp(colour.a, 0.0f, 1.0f) * 255.0f));
  // Rows past the strip's height are never read.
  const int rows = std::min(f.height, strip.height);
  int x = pos.x;
  for (std::size_t i = 0; i < count; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    glyph_box_t b = glyph_box(f, c);
    if (b.width > 0 && c != ' ' && c != '\t') {
      const int gx = f.glyph_positions[glyph_of(c)];
      const int x0 = x + b.leading;
      // The glyph's columns that lie inside both the clip and the strip.
      const int c0 = std::max({0, clip.left - x0, -gx});
      const int c1 = std::min({b.width, clip.right - x0, strip.width - gx});
      // Rows are clipped relative to the text's top, pos.y.
      const int r0 = std::max(0, clip.top - pos.y), r1 = std::min(rows, clip.bottom - pos.y);
      for (int row = r0; row < r1; ++row) {
        const std::uint32_t* g = glyph_pixels + std::size_t(row) * std::size_t(strip.width);
        std::uint32_t* d = &s.at(0, pos.y + row);
        for (int col = c0; col < c1; ++col) {
          const int ga = int(g[gx + col] >> 24);
          if (ga == 0) continue;
          // The glyph's coverage is scaled by the colour's alpha: 200 at alpha 128 gives 100.
          // Fully covered pixels are written opaque without blending.
          const int a = alpha == 255 ? ga : ga * alpha / 255;
          if (a >= 255) d[x0 + col] = 0xFF000000u | rgb;
          else if (a > 0) d[x0 + col] = blend_pixel(d[x0 + col], 0xFF000000u | rgb, a);
        }
      }
    }
    // The advance takes the next character into account (it may include kerning), so the last
    // character needs none.
    if (i + 1 < text.size()) x += advance(f, c, static_cast<unsigned char>(text[i + 1]));
  }
}

// The text is centred in r over a translucent black plate that is 2 pixels wider on each side and
// 1 pixel taller. The caller's mode is restored before the white text is drawn.
void draw_caption(painter_t& p, const rect_t<int>& r, const std::string& text) {
  const font_t& f = default_font();
  const int w = text_width(f, text), h = f.height;
  const int x = r.left + (r.width() - w) / 2, y = r.top + (r.height() - h) / 2;
  const paint_mode_t saved = p.mode;
  p.mode = {};
  p.mode.blend = true;
  p.fill({x - 2, y - 1, x + w + 2, y + h + 1}, 0xC0000000u);
  p.mode = saved;
  draw_text(p, {x, y}, text, 0, {1, 1, 1, 1}, &f);
}

// --- text element ----------------------------------------------------------------------

text_t::text_t(const rect_t<int>& r, const char* text, notifier_t* notifier_, int id_) : control_t(r, notifier_, id_) {
  // Containers with a caption write their name with the text drawing.
  if (!caption_drawer()) caption_drawer() = draw_caption;
  type_name = "text";
  layer = 0;
  hover_highlight = true;
  if (text) set_text(text);
}

const font_t& text_t::font_in_use() const { return font ? *font : default_font(); }

// A max of 1 or more truncates the text. An unchanged text returns early, which also ends the
// propagation between linked texts. Linked text and edit controls get the full text. Bytes below
// 32 become codes at their position in plain_text. Byte 12 followed by three non-zero bytes takes
// all 4 bytes; other control bytes keep the code's default length. For example, "a", 12, three
// colour bytes and "b" give plain_text "ab" and one code at position 1.
void text_t::set_text(std::string_view text, int max) {
  if (max >= 1 && text.size() > std::size_t(max)) text = text.substr(0, std::size_t(max));
  if (text == full_text) return;
  full_text.assign(text);
  for (control_t* other : linked) {
    if (std::string_view(other->type_name) != "text" && std::string_view(other->type_name) != "edit") continue;
    if (auto* t = dynamic_cast<text_t*>(other)) t->set_text(full_text);
  }
  codes.clear();
  plain_text.clear();
  const std::string& s = full_text;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<std::uint8_t>(s[i]);
    if (c >= 32) {
      plain_text += char(c);
      ++i;
      continue;
    }
    text_code_t code;
    code.position = plain_text.size();
    code.bytes[0] = c;
    if (c == 12 && i + 3 < s.size() && s[i + 1] != 0 && s[i + 2] != 0 && s[i + 3] != 0) {
      for (int k = 1; k < 4; ++k) code.bytes[std::size_t(k)] = static_cast<std::uint8_t>(s[i + std::size_t(k)]);
      code.length = 4;
    }
    i += code.length;
    codes.push_back(code);
  }
  invalidate();
}

// The inverse of the split in set_text: codes are put back at their positions, positions past the
// end are clamped to it, and the owner is notified only when the result differs. Linked controls
// are not updated here.
void text_t::rebuild_text() {
  std::string joined;
  joined.reserve(plain_text.size() + 4 * codes.size());
  std::size_t at = 0;
  for (const auto& code : codes) {
    std::size_t p = std::min(code.position, plain_text.size());
    if (p > at) {
      joined.append(plain_text, at, p - at);
      at = p;
    }
    joined.append(reinterpret_cast<const char*>(code.bytes.data()), code.length);
  }
  joined.append(plain_text, std::min(at, plain_text.size()));
  if (joined == full_text) return;
  full_text = std::move(joined);
  notify(0);
}

// How many bytes fit in the width less the horizontal offset, leaving room for the ellipsis. An
// override or an empty text is shown whole.
std::size_t text_t::fitting_count() const {
  const std::string_view text = shown_text();
  if (display_override || text.empty()) return text.size();
  const font_t& f = font_in_use();
  const int room = rect.width() - std::abs(offset_x);
  if (text_width(f, text) <= room) return text.size();
  const int dots = text_width(f, ellipsis);
  std::size_t n = text.size();
  while (n > 0 && text_width(f, text, n) + dots > room) --n;
  // A row never ends inside a UTF-8 sequence.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

point_t<int> text_t::text_origin(int* width) const {
  const font_t& f = font_in_use();
  const std::size_t n = fitting_count();
  const std::string_view text = shown_text();
  // The width includes the ellipsis when the text is cut. If even one byte doesn't fit, it is the
  // ellipsis alone.
  const int w = n < text.size() ? (n ? text_width(f, text, n) : 0) + text_width(f, ellipsis) : text_width(f, text);
  const int h = f.height - f.descent;
  int x = rect.left;
  // align 1 is right-aligned and align 2 is centred; any other value is left-aligned. Vertical
  // centring uses the height above the descent.
  if (align == 1) x = rect.right - w;
  if (align == 2) x = int(float(rect.left) + float(rect.width() - w) * 0.5f);
  int y = int(float(rect.top) + float(rect.height() - h - 1) * 0.5f);
  if (width) *width = w;
  return {x + offset_x, y + offset_y};
}

void text_t::draw(gui_context_t& ctx) {
  if (!ctx.painter) return;
  painter_t& p = *ctx.painter;
  const paint_mode_t saved = p.mode;
  // The frame, underline, text, ellipsis, strike-through and caret are drawn in this order, each
  // later one over the earlier ones.
  if (frame) {
    blend_line_mode(p);
    p.outline(rect, pack(frame_colour));
  }
  const std::string_view text = shown_text();
  const font_t& f = font_in_use();
  if (!text.empty() || caret_shown) {
    int w = 0;
    const point_t<int> at = text_origin(&w);
    const int h = f.height - f.descent;
    if (underline) {
      blend_line_mode(p);
      p.fill({at.x, at.y + h + 1, at.x + w, at.y + h + 2}, pack(underline_colour));
    }
    // Pieces between colour codes, each over its shadow.
    colour_t current = text_colour;
    int x = at.x;
    std::size_t from = 0;
    auto piece = [&](std::size_t to) {
      if (to <= from) return;
      std::string_view rest = text.substr(from);
      // Each piece is drawn first as a shadow one pixel down and right, then in the current colour
      // on top.
      draw_text(p, {x + 1, at.y + 1}, rest, to - from, shadow_colour, &f);
      draw_text(p, {x, at.y}, rest, to - from, current, &f);
      x += text_width(f, rest, to - from);
      from = to;
    };
    // A text cut to its box ends in an ellipsis; the whole text is the tooltip's.
    const std::size_t shown = fitting_count();
    for (const auto& code : codes) {
      // Pieces are clamped to the fitting count, so text past the cut is never drawn. A colour
      // code takes effect for the pieces after it and keeps the text colour's alpha.
      piece(std::min({code.position, text.size(), shown}));
      if (code.is_colour())
        current = {float(code.bytes[1]) / 255.0f, float(code.bytes[2]) / 255.0f, float(code.bytes[3]) / 255.0f,
                   text_colour.a};
    }
    piece(shown);
    if (shown < text.size()) {
      draw_text(p, {x + 1, at.y + 1}, ellipsis, 0, shadow_colour, &f);
      draw_text(p, {x, at.y}, ellipsis, 0, current, &f);
    }
    if (strike_through) {
      blend_line_mode(p);
      // The strike-through row is placed from the font's height, ascent and descent and spans the
      // measured width.
      const int sy = at.y + f.height - (f.ascent + f.descent) / 2;
      p.fill({at.x, sy, at.x + w, sy + 1}, pack(strike_colour));
    }
    if (caret_shown) {
      const int pos = caret_position;
      // The caret sits after the first pos bytes. When it falls before a glyph, it moves to that
      // glyph's leading edge and one pixel left of it.
      int cx = at.x + (pos >= 1 ? text_width(f, text, std::size_t(pos)) : 0);
      if (pos >= 0 && std::size_t(pos) < text.size()) {
        cx += glyph_box(f, static_cast<unsigned char>(text[std::size_t(pos)])).leading;
        cx -= 1;
      }
      // The caret is drawn in plain mode, so it is always opaque white.
      p.mode = {};
      p.fill({cx, at.y, cx + 1, at.y + h}, 0xFFFFFFFFu);
    }
  }
  p.mode = saved;
  // An empty field (a value not loaded yet) has nothing to point at.
  if (!full_text.empty()) element_t::draw(ctx);
}

}  // namespace qo::gui
