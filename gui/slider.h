// The slider: a track with a knob; press, drag, fine drag, reset and wheel.
#pragma once
#include "gui/box.h"
#include "gui/text.h"

namespace qo::gui {

class slider_t : public control_t {
 public:
  slider_t(const rect_t<int>& r, notifier_t* notifier, int id);

  void draw(gui_context_t& ctx) override;
  void press(int& result, gui_context_t& ctx, point_t<int> mouse) override;
  bool drag(gui_context_t& ctx, point_t<int> mouse) override;

  // Input geometry: the knob's width and the track the knob's left edge runs along.
  int input_knob_width() const;
  int track() const { return rect.width() - input_knob_width(); }
  // The knob's rectangle as drawn (empty when minimum >= maximum).
  rect_t<int> knob_rect() const;

  float press_fraction = 0;
  point_t<int> press_position;
  colour_t knob_colour{0.8f, 0.8f, 0.8f, 0.5f};
  box_t* bg = nullptr;
  text_t* label = nullptr;
  rect_t<int> knob;  // as last drawn

 private:
  void set_from_mouse(int mouse_x);
  void take_fraction();
};

}  // namespace qo::gui
