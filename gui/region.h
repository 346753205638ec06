// The region: an invisible control that turns clicks, drags and wheel turns into value
// changes (value mode) or presses (button mode).
#pragma once
#include "gui/element.h"

namespace qo::gui {

class region_t : public control_t {
 public:
  region_t(const rect_t<int>& r, notifier_t* notifier, int id);

  void press(int& result, gui_context_t& ctx, point_t<int> mouse) override;
  bool drag(gui_context_t& ctx, point_t<int> mouse) override;
  bool release(gui_context_t& ctx, point_t<int> mouse) override;

  // Back to the default value; true when the value changed.
  bool reset();

  int mode = 0;  // 0 value, 1 button
  bool click_stepping = true;
  float press_fraction = 0;
  point_t<int> press_position;
  point_t<int> mouse_position;
};

}  // namespace qo::gui
