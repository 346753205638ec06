// Headless backend for tests: windows are pixel buffers, input is injected, dialogs and
// message boxes answer from queues, and the clock is the test's.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace qo::platform {

class headless_t final : public backend_t {
 public:
  // --- what the test controls ---
  std::int64_t clock = 0;  // milliseconds
  void advance(std::int64_t ms) { clock += ms; }
  rect_t<int> screen{0, 0, 1920, 1080};
  rect_t<int> work_area;  // empty: the whole screen

  // Injected events wait in a queue until the next pump. Coordinates are the client
  // coordinates of the top-level window.
  void mouse_move(window_t& top, int x, int y);
  void button(window_t& top, int button, bool down, bool double_click = false);
  void click(window_t& top, int x, int y, int button = button_left);
  // The pointer as the window system moves it: to a screen position, over whichever of our
  // windows lies there (dialogs and popups above the rest); the window it leaves is told.
  void pointer_to(int screen_x, int screen_y);
  // A click of the pointer where it is, on the window under it.
  void pointer_click(int button = button_left, bool double_click = false);
  void wheel(window_t& top, float notches);
  void key(window_t& top, int vk, bool down, bool repeat = false);
  void tap(window_t& top, int vk);  // down and up
  // Text typed on the system's keyboard layout (UTF-8), as a text-input event brings it.
  void text(window_t& top, const std::string& utf8);
  void modifiers(bool ctrl, bool shift, bool alt);
  void close(window_t& top);
  // A file dropped on the window.
  void drop_file(window_t& top, const std::string& path);
  void activate(window_t& top, bool active);
  void paint(window_t& top);

  struct dialog_call_t {
    bool save;
    std::string title, filter, name;
    bool folder = false;
  };
  // Answers of the next file dialogs: a path, or nullopt for a cancel.
  std::deque<std::optional<std::string>> dialog_answers;
  std::deque<int> dialog_failures;  // error codes of the next dialogs that fail to open
  std::vector<dialog_call_t> dialog_calls;
  // Dialogs and message boxes run the program's own (the installed fallbacks) instead of
  // answering from the queues; the test drives them through these hooks.
  bool own_dialogs = false;
  std::function<void(window_t&)> on_create;  // a top-level window was just created
  std::function<void()> on_wait;             // the program waits for events
  struct box_call_t {
    std::string title, text;
    std::vector<std::string> buttons;
  };
  // Index of the button chosen; when empty the box counts as one that could not be shown
  // and answers with its escape button (the last).
  std::deque<int> box_answers;
  std::vector<box_call_t> boxes;

  // What a top-level window shows: its last presented pixels.
  const std::vector<std::uint32_t>& shown(const window_t& top) const;
  int presents = 0;
  std::vector<int> waits;  // the waits asked for, in milliseconds (the clock does not move)
  bool captured = false;
  int x_of_cursor = 0, y_of_cursor = 0;  // screen position of the last injected move

  // --- backend_t ---
  bool create(window_t& w) override;
  void destroy(window_t& w) override;
  void pump() override;
  void wait(int ms) override {
    waits.push_back(ms);
    if (on_wait) on_wait();
  }
  std::int64_t now_ms() override { return clock; }
  void apply_rect(window_t& w) override;
  void show(window_t&, bool) override {}
  void minimise(window_t&) override {}
  void raise(window_t& w) override { foreground = &w; }
  void present(window_t& w, const rect_t<int>* rects, int count) override;
  void set_title(window_t&) override {}
  void capture(bool on) override { captured = on; }
  void clip_cursor(window_t*, bool) override {}
  point_t<int> cursor() override { return {x_of_cursor, y_of_cursor}; }
  rect_t<int> physical_screen() override { return screen; }
  rect_t<int> physical_work_area() override { return work_area.empty() ? screen : work_area; }
  bool key_down(int vk) override;
  bool is_foreground(const window_t& top) override { return foreground == &top; }
  void* native_handle(const window_t& w) override;
  dialog_result_t file_dialog(bool save, const std::string& title, const std::string& filter, std::string& name,
                              bool folder) override;
  int message_box(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) override;
  bool set_clipboard(const std::string& text) override {
    clipboard = text;
    return true;
  }
  std::string clipboard;  // what the program last put on the clipboard

 private:
  std::deque<std::function<void()>> queue_;
  std::vector<int> keys_down_;
  const window_t* foreground = nullptr;
  window_t* under_pointer_ = nullptr;
};

// Installs a fresh headless backend (forgetting the previous one) and returns it.
headless_t& use_headless();

}  // namespace qo::platform
