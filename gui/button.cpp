// The button.
#include "gui/button.h"

namespace qo::gui {

button_t::button_t(const rect_t<int>& r, const char* label_text, notifier_t* notifier_, int id_)
    : control_t(r, notifier_, id_) {
  type_name = "button";
  if (label_text) name = label_text;
  left_button = true;
  // A wheel turn is not a click: it would leave the button at its maximum and notify.
  wheel_enabled = false;
  set_range(0, 1);
  clamp = true;
  set_integer(true);
  const int w = r.width(), h = r.height();

  bg = new box_t({0, 0, w, h});
  bg->name = "bg";
  bg->layer = 2;
  bg->shape = 1;
  bg->radii = {corner_radius, corner_radius, corner_radius, corner_radius};
  label = new text_t({0, 0, w, h}, label_text, nullptr, 0);
  label->name = "label";
  label->layer = 2;
  label->text_colour = released_label_colour;
  gloss = new box_t({0, 0, w, h < 6 ? h / 3 : 5});
  gloss->name = "gloss";
  gloss->layer = 4;
  gloss->colour = {1, 1, 1, 0.0625f};
  gloss->blend = true;
  gloss->shape = 1;
  gloss->fill_style = 2;
  gloss->radii = {corner_radius, corner_radius, 0, 0};
  // Children are made relative to the button and moved to it as they are added.
  add_child(bg);
  add_child(label);
  add_child(gloss);
}

void button_t::press(int& result, gui_context_t& ctx, point_t<int>) {
  pressed = true;
  set_pressed(ctx.left);
  result = 1;
}

bool button_t::drag(gui_context_t&, point_t<int> mouse) {
  if (pressed) set_pressed(rect.contains(mouse.x, mouse.y));
  return true;
}

bool button_t::release(gui_context_t&, point_t<int>) {
  pressed = false;
  if (value != maximum) return false;  // let go outside
  set_value(minimum);
  if (recolour_label && label) {
    label_state = false;
    label->text_colour = released_label_colour;
    label->invalidate();
  }
  invalidate();
  notify(0);
  return false;
}

void button_t::set_pressed(bool on) {
  set_value(on ? maximum : minimum);
  if (recolour_label && label_state != on && label) {
    label_state = on;
    const colour_t c = on ? pressed_label_colour : released_label_colour;
    if (!(label->text_colour == c)) {
      label->text_colour = c;
      label->invalidate();
    }
  }
  invalidate();
}

}  // namespace qo::gui
