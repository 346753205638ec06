// The button: a rounded box, a label and a gloss strip that react to presses.
#pragma once
#include "gui/box.h"
#include "gui/text.h"

namespace qo::gui {

class button_t : public control_t {
 public:
  button_t(const rect_t<int>& r, const char* label, notifier_t* notifier, int id);

  void press(int& result, gui_context_t& ctx, point_t<int> mouse) override;
  bool drag(gui_context_t& ctx, point_t<int> mouse) override;
  bool release(gui_context_t& ctx, point_t<int> mouse) override;

  // Shows the button pressed or released; program code uses it to show a selection.
  void set_pressed(bool on);

  box_t* bg = nullptr;
  text_t* label = nullptr;
  box_t* gloss = nullptr;
  colour_t released_label_colour{1, 1, 1, 0.5f};
  colour_t pressed_label_colour{1, 1, 1, 1};
  float corner_radius = 6;
  bool recolour_label = true;
  bool label_state = false;
  bool pressed = false;
};

}  // namespace qo::gui
