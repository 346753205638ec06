// The box.
#include "gui/box.h"

#include <algorithm>

namespace qo::gui {

box_t::box_t(const rect_t<int>& r) : element_t(r) {
  type_name = "box";
  layer = 0;
}

int box_t::radius_pixels(float r, int width, int height) {
  // The negated test also sends NaN to 0.
  if (!(r > 0)) return 0;
  // Values of 1 and above are pixels, truncated and capped: 8.7 gives 8.
  if (r >= 1) return r >= 65536.0f ? 65536 : int(r);
  // A fraction scales half the smaller side: 40 by 20 with r 0.5 gives half 9 and 4 pixels;
  // results under 1 give 0.
  const int half = (std::min(width, height) - 1) / 2;
  const int px = int(r * float(half));
  return px < 1 ? 0 : px;
}

radii_t box_t::radii_pixels() const {
  radii_t out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = radius_pixels(radii[i], rect.width(), rect.height());
  return out;
}

colour_t box_t::shade(const colour_t& c, float factor) {
  // Each colour channel is scaled and clamped: 0.9 times 1.2 gives 1.
  auto k = [factor](float v) { return std::clamp(v * factor, 0.0f, 1.0f); };
  return {k(c.r), k(c.g), k(c.b), c.a};
}

void box_t::apply_modes(painter_t& p) const {
  for (const auto& m : modes) {
    switch (m.kind) {
      case draw_mode_t::keep_alpha: p.mode.keep_alpha = true; break;
      // Modes apply in list order, so a later mode of the same kind overwrites an earlier one.
      case draw_mode_t::fixed_opacity: p.mode.opacity = std::clamp(m.opacity, 0, 255); break;
      case draw_mode_t::checkerboard:
        p.mode.checker = m.size;
        p.mode.checker_x = m.ox;
        p.mode.checker_y = m.oy;
        break;
    }
  }
}

// Alpha 0 outside the rounded shape (only the corners are visited).
void box_t::clear_corners(painter_t& p, const radii_t& r) const {
  // band is the largest radius; only that many rows at the top and at the bottom can hold corners,
  // so the middle rows are skipped.
  const int band = std::max({r[0], r[1], r[2], r[3]});
  for (int y = rect.top; y < rect.bottom; ++y) {
    if (y >= rect.top + band && y < rect.bottom - band) continue;
    int x0 = 0, x1 = 0;
    painter_t::rounded_span(rect, r, y, x0, x1);
    // A row with no span inside the shape is cleared across its whole width.
    if (x1 <= x0) {
      p.fill_alpha({rect.left, y, rect.right, y + 1}, 0);
      continue;
    }
    if (x0 > rect.left) p.fill_alpha({rect.left, y, x0, y + 1}, 0);
    if (x1 < rect.right) p.fill_alpha({x1, y, rect.right, y + 1}, 0);
  }
}

void box_t::fill_body(painter_t& p, const radii_t&, bool) const {
  switch (fill_style) {
    case 1: p.fill(rect, pack(colour)); break;
    case 2:
      // Four shades of the colour, from 1.2 down to 0.6 times its channels; styles other than 1, 2
      // and 5 draw nothing.
      p.gradient(rect, {pack(shade(colour, 1.2f)), pack(colour), pack(shade(colour, 0.8f)), pack(shade(colour, 0.6f))});
      break;
    case 5: p.gradient(rect, corners); break;
    default: break;
  }
}

void box_t::draw(gui_context_t& ctx) {
  if (!ctx.painter) return;
  painter_t& p = *ctx.painter;
  // The painter's mode is restored at the end, so the box's modes never reach later drawing.
  const paint_mode_t saved = p.mode;
  const radii_t r = radii_pixels();
  if (fill) {
    if (shape == 1) {
      // The shape goes into the alpha channel first; the fill is then weighted by it, so
      // it covers only the rounded shape and the corners stay transparent.
      p.mode = {};
      p.mode.alpha_only = true;
      // Inside the rounded shape the alpha becomes the colour's alpha.
      p.fill_alpha_rounded(rect, r, int(pack_channel(colour.a)));
      clear_corners(p, r);
      // fill_style 0 leaves only the alpha shape written.
      if (fill_style != 0) {
        p.mode = {};
        p.mode.by_dest_alpha = true;
        apply_modes(p);
        fill_body(p, r, true);
      }
    } else {
      p.mode = {};
      p.mode.blend = blend;
      apply_modes(p);
      fill_body(p, r, false);
    }
  }
  if (border) {
    p.mode = {};
    // The border blends only when its alpha is under 1.
    p.mode.blend = border_colour.a < 1;
    apply_modes(p);
    // border_style alone picks the rounded outline, whatever the fill shape.
    if (border_style == 1) p.outline_rounded(rect, r, pack(border_colour));
    else p.outline(rect, pack(border_colour));
  }
  p.mode = saved;
}

}  // namespace qo::gui
