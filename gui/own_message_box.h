// Our own message box, drawn with the toolkit in the program's font: a text and a row of
// answers, modal to the window it belongs to.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/window.h"

namespace qo::gui {

class own_message_box_t {
 public:
  own_message_box_t(const std::string& title, const std::string& text, const std::vector<std::string>& buttons);
  ~own_message_box_t();

  // One frame; false once answered.
  bool step();
  int run();  // steps until answered, waiting between frames; the answer's index

  // What the user does: Enter answers with the focused button, Escape with the last;
  // Left, Right and Tab move the focus.
  void key(int code, bool shift = false);
  void answer(int index);

  platform::window_t& window() { return *window_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // A button's rectangle in the window.
  rect_t<int> button_rect(int index) const;
  int focus() const { return focus_; }
  bool answered() const { return answer_ >= 0; }
  int answer_index() const { return answer_; }

 private:
  friend class box_view_t;
  std::string title_;
  std::vector<std::string> lines_, buttons_;
  int width_ = 0, height_ = 0, button_w_ = 0;
  int focus_ = 0, answer_ = -1;
  std::unique_ptr<platform::window_t> window_;
  std::unique_ptr<window_t> root_;
  class box_view_t* view_ = nullptr;
};

// Runs the box as the layer's message box (see platform::set_fallback_message_box).
int own_message_box(const std::string& title, const std::string& text, const std::vector<std::string>& buttons);

}  // namespace qo::gui
