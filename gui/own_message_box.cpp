// Our own message box: one control draws the window and takes its clicks; the window takes
// its keys.
#include "gui/own_message_box.h"

#include <algorithm>

#include "foundation/font.h"
#include "gui/dialog_paint.h"
#include "gui/text_metrics.h"
#include "platform/backend.h"
#include "platform/keys.h"

namespace qo::gui {

namespace {

// Text wraps at widest - 2 * margin = 536 pixels.
constexpr int margin = 12, line_h = 15, button_h = 22, gap = 10, widest = 560;

int width_of(const std::string& s) { return text_width(default_font(), s); }

// Words wrapped into lines that fit in width; a line break in the text starts a new line.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The test includes at == size, so text ending in "\n" gets a last empty line and empty text
  // gives one empty line.
  while (at <= text.size()) {
    std::size_t eol = text.find('\n', at);
    if (eol == std::string::npos) eol = text.size();
    std::string line, word;
    auto flush_word = [&] {
      if (word.empty()) return;
      std::string joined = line.empty() ? word : line + " " + word;
      // A line breaks only when it already holds a word, so a word wider than the limit stays
      // whole on its own line; repeated spaces add nothing.
      if (!line.empty() && width_of(joined) > width) {
        lines.push_back(line);
        joined = word;
      }
      line = joined;
      word.clear();
    };
    for (std::size_t i = at; i < eol; ++i) {
      if (text[i] == ' ') flush_word();
      else word += text[i];
    }
    flush_word();
    lines.push_back(line);
    at = eol + 1;
  }
  return lines;
}

}  // namespace

class box_view_t : public control_t {
 public:
  explicit box_view_t(own_message_box_t& b) : control_t({0, 0, b.width_, b.height_}, nullptr, 0), b_(b) {
    left_button = true;
    transparent = false;
  }
  void draw(gui_context_t& ctx) override {
    painter_t& p = *ctx.painter;
    p.fill(rect, dialog_background);
    for (std::size_t i = 0; i < b_.lines_.size(); ++i)
      draw_label(p, margin, margin + int(i) * line_h, b_.lines_[i], dialog_text);
    for (std::size_t i = 0; i < b_.buttons_.size(); ++i)
      draw_button(p, b_.button_rect(int(i)), b_.buttons_[i], int(i) == b_.focus_);
  }
  // result 0 means the press is handled at once and nothing stays pressed; answer() keeps only the
  // first answer.
  void press(int& result, gui_context_t&, point_t<int> m) override {
    result = 0;
    for (std::size_t i = 0; i < b_.buttons_.size(); ++i)
      if (b_.button_rect(int(i)).contains_pixel(m.x, m.y)) b_.answer(int(i));
  }

 private:
  own_message_box_t& b_;
};

own_message_box_t::own_message_box_t(const std::string& title, const std::string& text,
                                     const std::vector<std::string>& buttons)
    : title_(title), buttons_(buttons.empty() ? std::vector<std::string>{"OK"} : buttons) {
  // All buttons share one width: the widest label plus 24, at least 74. Two buttons of 74 form a
  // row 2 * 84 - 10 = 158 wide.
  for (const auto& b : buttons_) button_w_ = std::max(button_w_, width_of(b) + 24);
  button_w_ = std::max(button_w_, 74);
  const int row = int(buttons_.size()) * (button_w_ + gap) - gap;
  lines_ = wrap(text, widest - 2 * margin);
  int text_w = 0;
  for (const auto& l : lines_) text_w = std::max(text_w, width_of(l));
  width_ = std::max({300, text_w + 2 * margin, row + 2 * margin});
  // Two lines give 12 + 30 + 10 + 22 + 12 = 86 pixels high.
  height_ = margin + int(lines_.size()) * line_h + gap + button_h + margin;

  rect_t<int> screen = platform::screen_size();
  int x = std::max(0, (screen.width() - width_) / 2), y = std::max(0, (screen.height() - height_) / 2);
  // When a modal owner exists, centring on it replaces centring on the screen.
  if (platform::window_t* owner = platform::modal_owner()) {
    // Centred on the window it belongs to.
    const rect_t<int> o = owner->screen_window_rect();
    x = std::max(0, o.left + (o.width() - width_) / 2);
    y = std::max(0, o.top + (o.height() - height_) / 2);
  }
  window_ = std::make_unique<platform::window_t>(
      platform::kind_dialog, title, rect_t<int>{x, y, x + width_, y + height_}, nullptr,
      [this](platform::window_t& w, int event) {
        switch (event) {
          // Closing the window answers with the last button, the same as Escape.
          case platform::event_close: answer(int(buttons_.size()) - 1); return 0;
          case platform::event_key_down:
            switch (w.input.key) {
              case platform::key_enter:
              case platform::key_escape:
              case platform::key_left:
              case platform::key_right:
              case platform::key_tab: key(w.input.key, w.input.shift); return 0;
              default: return -1;
            }
          default: return -1;
        }
      },
      this);
  if (!window_->create()) {
    // step() then returns false at once, so the null root_ is never rendered.
    answer_ = int(buttons_.size()) - 1;  // nobody saw it: the answer that changes nothing
    return;
  }
  root_ = std::make_unique<window_t>(window_.get(), rect_t<int>{0, 0, width_, height_}, nullptr, "message box");
  view_ = new box_view_t(*this);
  root_->root().add_child(view_);
  root_->surface()->show();
  window_->show();
  window_->bring_to_foreground();
}

own_message_box_t::~own_message_box_t() {
  root_.reset();
  window_.reset();
}

// Buttons are right-aligned with the last at the right margin: width 300 with two 74-wide buttons
// puts button 1 at 214 to 288 and button 0 at 130 to 204.
rect_t<int> own_message_box_t::button_rect(int index) const {
  const int n = int(buttons_.size());
  const int right = width_ - margin - (n - 1 - index) * (button_w_ + gap);
  const int top = height_ - margin - button_h;
  return {right - button_w_, top, right, top + button_h};
}

void own_message_box_t::key(int code, bool shift) {
  const int n = int(buttons_.size());
  switch (code) {
    case platform::key_enter: answer(focus_); return;
    case platform::key_escape: answer(n - 1); return;
    case platform::key_left: focus_ = std::max(0, focus_ - 1); break;
    case platform::key_right: focus_ = std::min(n - 1, focus_ + 1); break;
    // Adding n - 1 modulo n moves back one, so Shift+Tab from button 0 wraps to the last.
    case platform::key_tab: focus_ = (focus_ + (shift ? n - 1 : 1)) % n; break;
    default: return;
  }
  if (view_) view_->invalidate();
}

void own_message_box_t::answer(int index) {
  // Only the first in-range answer counts: later clicks, keys or a close do not change it, and
  // out-of-range indices are ignored.
  if (answer_ < 0 && index >= 0 && index < int(buttons_.size())) answer_ = index;
}

bool own_message_box_t::step() {
  if (answered()) return false;
  // Draws before taking input, and reports false as soon as an answer exists, so run() stops
  // waiting.
  root_->render();
  window_->pump();
  return !answered();
}

int own_message_box_t::run() {
  while (step()) platform::wait_frame();
  return answer_;
}

int own_message_box(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
  own_message_box_t box(title, text, buttons);
  return box.run();
}

}  // namespace qo::gui
