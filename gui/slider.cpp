// The slider.
#include "gui/slider.h"

#include <algorithm>

namespace qo::gui {

// The background box is inset by a tenth of the height at the top and bottom, with corners a
// quarter of the height. The label is a child of that box.
slider_t::slider_t(const rect_t<int>& r, notifier_t* notifier_, int id_) : control_t(r, notifier_, id_) {
  type_name = "slider basic";
  left_button = middle_button = right_button = true;
  round_half_up = false;
  const int w = r.width(), h = r.height();
  const int m = int(float(h) * 0.1f);
  bg = new box_t({0, m, w, h - m});
  bg->name = "bg";
  bg->colour = {0, 0, 0, 1};
  bg->shape = 1;
  const float radius = float(h) * 0.25f;
  bg->radii = {radius, radius, radius, radius};
  label = new text_t({0, 0, w, h}, nullptr, nullptr, 0);
  label->name = "label";
  add_child(bg);
  bg->add_child(label);  // at the box's top-left corner
}

// For integer sliders each step gets an equal share of the width, but never less than 12 pixels:
// width 100 and range 0..4 give 5 steps of 20.
int slider_t::input_knob_width() const {
  if (!integer) return 12;
  const int steps = int(maximum - minimum + 1);
  return steps > 0 ? std::max(12, rect.width() / steps) : 12;
}

void slider_t::take_fraction() {
  const float range = maximum - minimum;
  press_fraction = range != 0 ? (value - minimum) / range : 0;
}

// The mouse's distance from the left edge is mapped over the track (the width minus the knob), so
// the far end is reached one knob-width before the right edge.
void slider_t::set_from_mouse(int mouse_x) {
  const int t = track();
  if (t <= 0) return;
  set_value(minimum + (maximum - minimum) * float(mouse_x - rect.left) / float(t));
}

// Ctrl+right, middle or a left double-click resets first. A left press then jumps to the mouse.
// The fraction is retaken after each change so a fine drag starts from the current value. Only a
// real change notifies.
void slider_t::press(int& result, gui_context_t& ctx, point_t<int> mouse) {
  result = 1;
  const float before = value;
  if ((ctx.right && ctx.ctrl) || ctx.middle || (ctx.left && ctx.double_click)) set_value(default_value);
  take_fraction();
  press_position = mouse;
  if (ctx.left) {
    set_from_mouse(mouse.x);
    take_fraction();
  }
  if (value != before) notify(0);
}

bool slider_t::drag(gui_context_t& ctx, point_t<int> mouse) {
  const float before = value;
  // Fine drag: each pixel moves the fraction by 0.01 / track, relative to the press, and moving
  // right raises the value.
  if (ctx.right || ctx.shift) {
    const int t = track();
    if (t > 0)
      set_value(minimum +
                (maximum - minimum) * (press_fraction - float(press_position.x - mouse.x) * 0.01f / float(t)));
  } else if (ctx.left) {
    set_from_mouse(mouse.x);
  }
  if (value != before) notify(0);
  return true;
}

// The drawn knob is sized differently from the input knob: for integers it is width / (range + 1),
// at least 2, and otherwise as wide as the slider is high.
rect_t<int> slider_t::knob_rect() const {
  if (!(minimum < maximum)) return {};
  const int w = rect.width(), h = rect.height();
  const float range = maximum - minimum;
  const int m = int(float(h) * 0.1f);
  const int kw = integer ? std::max(2, int(float(w) / (range + 1))) : h;
  const int x = int((value - minimum) / range * float(w - kw - 1));
  return {rect.left + x, rect.top + m, rect.left + x + kw, rect.top + h - m - 1};
}

void slider_t::draw(gui_context_t& ctx) {
  if (!ctx.painter) return;
  painter_t& p = *ctx.painter;
  const paint_mode_t saved = p.mode;
  // The mode is restored after the box draws, in case drawing it changed the mode.
  bg->draw(ctx);
  p.mode = saved;
  label->draw(ctx);
  knob = knob_rect();
  if (!knob.empty()) {
    const int rr = rect.height() / 4;
    const radii_t radii{rr, rr, rr, rr};
    colour_t c = knob_colour;
    if (hovered) {
      // Lightened towards white by the hover colour's alpha.
      const float a = colour.a;
      // With hover alpha 0 every channel becomes 1 (white); with alpha 1 the knob colour is
      // unchanged.
      c = {a * c.r + 1 - a, a * c.g + 1 - a, a * c.b + 1 - a, a * c.a + 1 - a};
    }
    auto scaled = [&c](float k) {
      auto ch = [k](float v) { return std::clamp(v * k, 0.0f, 1.0f); };
      return pack(colour_t{ch(c.r), ch(c.g), ch(c.b), ch(c.a)});
    };
    p.mode = {};
    // The knob's alpha is cleared and then set only inside the rounded shape. The gradient,
    // weighted by that alpha, therefore colours only the rounded knob while the surface's alpha is
    // kept.
    p.fill_alpha(knob, 0);
    p.fill_alpha_rounded(knob, radii, 255);
    p.mode = {};
    p.mode.blend = true;
    p.mode.by_dest_alpha = true;
    // The corners are brightened and darkened, from 1.25 at the top-left to 0.5 at the
    // bottom-right, and clamped to 0..1.
    p.gradient(knob, {scaled(1.25f), scaled(1.0f), scaled(0.75f), scaled(0.5f)});
    // A faint highlight along the top.
    p.mode = {};
    p.mode.blend = true;
    p.fill_rounded({knob.left + 1, knob.top + 1, knob.right - 1, knob.top + 2}, {0, 0, 0, 0}, 0x30FFFFFFu);
  }
  p.mode = saved;
  element_t::draw(ctx);
}

}  // namespace qo::gui
