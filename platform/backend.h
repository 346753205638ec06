// The native side of the window layer: what a backend (SDL2 or headless) provides, and
// the dispatch entry points through which it hands native events to the window records.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace qo::platform {

// Result of a file dialog: chosen, cancelled, or failed with a code.
struct dialog_result_t {
  enum status_t { chosen, cancelled, failed } status = cancelled;
  int error = 0;
};

class backend_t {
 public:
  virtual ~backend_t() = default;
  // Kinds 0-2 get a native window; kinds 4 and 5 live inside their top-level window.
  virtual bool create(window_t& w) = 0;
  virtual void destroy(window_t& w) = 0;
  // Turns every pending native event into dispatch_* calls.
  virtual void pump() = 0;
  // Waits up to ms milliseconds, returning as soon as an event is pending.
  virtual void wait(int ms) = 0;
  virtual std::int64_t now_ms() = 0;
  virtual void apply_rect(window_t& w) = 0;
  virtual void show(window_t& w, bool on) = 0;
  virtual void minimise(window_t& w) = 0;
  virtual void raise(window_t& w) = 0;
  // Copies rectangles of a window's buffer (any kind) to its native window.
  virtual void present(window_t& w, const rect_t<int>* rects, int count) = 0;
  virtual void set_title(window_t& w) = 0;
  virtual void capture(bool on) = 0;
  virtual void clip_cursor(window_t* w, bool on) = 0;
  virtual point_t<int> cursor() = 0;  // screen, presentation units
  // The screen holding the main window (before it shows, the mouse), with its origin.
  virtual rect_t<int> physical_screen() = 0;
  // The part of that screen windows may take (without panels and docks).
  virtual rect_t<int> physical_work_area() { return physical_screen(); }
  // The display's density as an integer scale factor, 0 when it gives none.
  virtual int display_scale() { return 0; }
  virtual bool key_down(int vk) = 0;
  virtual bool is_foreground(const window_t& top) = 0;
  virtual void* native_handle(const window_t& w) = 0;
  // The native window id a desktop dialog program attaches to (X11), 0 when none.
  virtual unsigned long dialog_parent() { return 0; }
  virtual dialog_result_t file_dialog(bool save, const std::string& title, const std::string& filter, std::string& name,
                                      bool folder) = 0;
  virtual int message_box(const std::string& title, const std::string& text,
                          const std::vector<std::string>& buttons) = 0;
  // Puts text (UTF-8) on the desktop's clipboard; false when it could not.
  virtual bool set_clipboard(const std::string&) { return false; }
};

// A dialog of our own for a backend that finds no desktop dialog program; the toolkit
// installs one (the layer cannot draw it itself).
using fallback_dialog_t = dialog_result_t (*)(bool save, const std::string& title, const std::string& filter,
                                              std::string& name, bool folder);
void set_fallback_dialog(fallback_dialog_t dialog);
fallback_dialog_t fallback_dialog();
// A message box of our own, drawn like the rest of the program, likewise installed.
using fallback_message_box_t = int (*)(const std::string& title, const std::string& text,
                                       const std::vector<std::string>& buttons);
void set_fallback_message_box(fallback_message_box_t box);
fallback_message_box_t fallback_message_box();

// The backend in use: SDL2 unless a test installed another one.
backend_t& backend();
void set_backend(std::unique_ptr<backend_t> b);
std::unique_ptr<backend_t> make_sdl_backend();

// Input shared by all windows: the focus and capture windows, modifiers and buttons.
struct layer_state_t {
  window_t* focus = nullptr;
  window_t* previous_focus = nullptr;
  window_t* capture = nullptr;
  bool ctrl = false, shift = false, alt = false;
  bool left = false, middle = false, right = false;
  int scale = 1;
  std::int64_t last_frame = 0;
  std::int64_t wake = -1;          // when the next frame is wanted at the latest (-1: not asked)
  bool frame_requested = false;    // the next wait returns at once
  bool last_wait_skipped = false;  // the previous wait returned at once on request
  int dialog_programs = 0;         // desktop dialog programs open now (our windows take no input)
};
layer_state_t& state();

// Dispatch from the backends; coordinates are client coordinates of the top-level window.
void dispatch_mouse(window_t& top, int event, int x, int y);
void dispatch_wheel(window_t& top, int x, int y, float notches);
// vk: platform key number; plain_char: the character of the key without modifiers (0: the
// key types nothing here, its text comes through dispatch_text). True when a handler took
// the key down, so that no text of it may follow.
bool dispatch_key(window_t& top, int vk, bool down, bool repeat, int plain_char);
// Text typed on the system's keyboard layout (UTF-8): one character event per code point,
// the code point as the key.
void dispatch_text(window_t& top, const std::string& utf8);
// The pointer left top (for another window or none): hovering in it ends.
void dispatch_leave(window_t& top);
void dispatch_close(window_t& top);
void dispatch_activate(window_t& top, bool active);
void dispatch_paint(window_t& top, const rect_t<int>& r);
// Timer ticks and pending paints of every window; run at the end of a pump.
void run_timers_and_paints();
// The idle while a desktop dialog program is open: events are read (our windows take no input
// then) and what the dialog uncovers is repainted.
void keep_windows_painted();
bool is_alive(const window_t* w);

// The window a modal dialog belongs to: the newest open dialog, else the main window
// (null when there is none).
window_t* modal_owner();
// Forgets the folders the dialogs last chose (a new session of the tests).
void forget_dialog_folders();
// A modal loop is about to start: no window keeps the mouse, whoever held it.
void release_mouse_for_modal();

}  // namespace qo::platform
