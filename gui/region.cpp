// The region.
#include "gui/region.h"

namespace qo::gui {

region_t::region_t(const rect_t<int>& r, notifier_t* notifier_, int id_) : control_t(r, notifier_, id_) {
  type_name = "region";
  left_button = middle_button = right_button = true;
}

bool region_t::reset() {
  set_value(default_value);
  return value != previous_value;
}

// Button mode resets on a middle click or a left double-click, then always notifies. Value mode
// records the press so drag can work relative to it.
void region_t::press(int& result, gui_context_t& ctx, point_t<int> mouse) {
  result = 1;  // keeps the mouse until release
  press_position = mouse;
  mouse_position = mouse;
  if (mode == 1) {
    if (ctx.middle || (ctx.left && ctx.double_click)) reset();
    notify(0);
    return;
  }
  const float range = maximum - minimum;
  // The starting fraction along the range. A zero range would divide by zero, so it counts as 0.
  press_fraction = range != 0 ? (value - minimum) / range : 0;
  if (ctx.middle) {
    if (reset()) notify(0);
  } else if (ctx.left && click_stepping) {
    input_value(value + 1);
  } else if (ctx.right && click_stepping) {
    input_value(value - 1);
  }
}

// Vertical drag: moving up raises the value. With a range of 10 and non-integer steps, 100 pixels
// up adds 0.01 * 100 / 10 = 0.1 of the range, that is 1.
bool region_t::drag(gui_context_t& ctx, point_t<int> mouse) {
  if (mode == 1) return false;
  mouse_position = mouse;
  const float range = maximum - minimum;
  if (range == 0) return true;
  const float k = integer ? 1.0f : 0.01f;
  // A right-button or Shift drag is eight times finer.
  const float f = (ctx.right || ctx.shift) && (left_button || integer) ? 8.0f : 1.0f;
  const float dy = float(mouse.y - press_position.y);
  input_value(minimum + (press_fraction - k * dy / (range * f)) * range);
  return true;
}

bool region_t::release(gui_context_t&, point_t<int>) { return false; }

}  // namespace qo::gui
