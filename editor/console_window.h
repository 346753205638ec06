// The console window: what the program prints to standard output, in a second window of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/system.h"
#include "gui/console_lines.h"
#include "gui/console_view.h"
#include "gui/window.h"
#include "platform/window.h"

namespace navero_edit {

extern const char* const console_title;

// Where a window of this size opens next to the main window: beside it when the work area has
// room, else below or above it, else where it covers least of it, its upper third (the menu)
// left clear where any place allows.
qo::rect_t<int> place_beside(const qo::rect_t<int>& main, int width, int height, const qo::rect_t<int>& area);

class console_window_t : public qo::console_listener_t {
 public:
  // Starts keeping what is printed; whether standard output is a terminal is read now.
  console_window_t();
  ~console_window_t() override;

  void console_text(std::string_view text) override { lines.append(text); }

  // Once a frame, after the main window's events: opens the window at the first text
  // printed after the main window showed (when no terminal shows it), and redraws.
  void tick(const qo::platform::window_t* main);
  // Shows the window (F2), beside the main window the first time; raise: bring it to the front.
  void open(const qo::platform::window_t* main, bool raise);
  void hide();
  bool is_open() const { return window && window->visible; }
  // Shown with something it has not drawn yet.
  bool needs_render() const { return is_open() && root && root->needs_render(); }

  // The keys of the console: copy, save, clear, scrolling.
  bool on_key(const qo::platform::input_state_t& in);
  // Ctrl+C: the selected lines, or everything, to the clipboard.
  void copy();
  // Ctrl+S: the whole text through the save dialog; true when written.
  bool save();
  // Ctrl+L
  void clear();

  qo::gui::console_lines_t lines;
  // Standard output is a terminal: the window opens only when asked for.
  bool terminal = false;
  std::unique_ptr<qo::platform::window_t> window;
  std::unique_ptr<qo::gui::window_t> root;
  qo::gui::console_view_t* view = nullptr;

 private:
  bool create(const qo::platform::window_t* main);
  int on_event(qo::platform::window_t& w, int event);

  bool main_was_shown_ = false;
  bool opened_by_text_ = false;
  std::uint64_t serial_at_show_ = 0;
};

}  // namespace navero_edit
