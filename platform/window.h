// Window layer: native windows, event codes, input state, pump, timers, capture, focus, dialogs and the presenter.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rect.h"

namespace qo::platform {

// Event codes reported to a window's handler.
enum event_t : int {
  event_destroy = 0,
  event_close = 1,
  event_create = 2,
  event_activate = 3,
  event_paint = 4,
  event_resize = 5,
  event_focus_gained = 6,
  event_focus_lost = 7,
  event_key_down = 8,
  event_key_up = 9,
  event_key_repeat = 10,
  event_char = 11,
  event_left_down = 12,
  event_left_up = 13,
  event_left_double = 14,
  event_middle_down = 15,
  event_middle_up = 16,
  event_middle_double = 17,
  event_right_down = 18,
  event_right_up = 19,
  event_right_double = 20,
  event_mouse_move = 21,
  event_wheel = 22,
  event_timer = 25,
  event_drop_file = 26,  // input.dropped_path names the file
};

// Window kinds, given at creation.
enum kind_t : int {
  kind_resizable = 0,   // not used by the editor; treated like kind_main
  kind_main = 1,        // fixed-size top-level window
  kind_popup = 2,       // borderless, always on top, not activated when shown
  kind_deferred = 3,    // nothing is created until the kind changes
  kind_text_entry = 4,  // takes the keyboard focus; no native window of its own
  kind_surface = 5,     // the toolkit surface covering its parent's client area
  kind_tool = 6,        // a second fixed-size top-level window (the console); showing it never
                        // takes the keyboard focus, and it is never taken for the main window
  kind_dialog = 7,      // a modal top-level window that stays above the window it belongs to
};

// Mouse buttons as indices into the button events (left 12, middle 15, right 18).
enum button_t : int { button_left = 0, button_middle = 1, button_right = 2 };

struct input_state_t {
  bool ctrl = false, shift = false, alt = false;
  bool left = false, middle = false, right = false;
  bool double_click = false;
  int mouse_x = 0, mouse_y = 0;  // client coordinates, or the new client size for a resize
  bool active = false;           // activation: became active; keys: auto-repeat
  int key = 0;
  float wheel = 0;  // notches
  rect_t<int> paint_rect;
  std::string dropped_path;  // the file of the last drop
};

class window_t;
// Returns -1 when the event was not handled.
using handler_t = std::function<int(window_t&, int)>;

struct backend_window_t;  // a backend's private per-window state

class window_t {
 public:
  // rect: the client rectangle, in screen coordinates for top-level windows and
  // popups, in the parent's client coordinates for kinds 4 and 5.
  window_t(int kind, std::string title, rect_t<int> rect, window_t* parent = nullptr, handler_t handler = {},
           void* owner = nullptr);
  virtual ~window_t();
  window_t(const window_t&) = delete;
  window_t& operator=(const window_t&) = delete;

  bool create();
  // Handles every pending message of every window, without waiting. Returns 0.
  int pump();
  void minimise();
  void destroy_native();
  // Waits up to ms milliseconds (truncated), returning as soon as an event is pending;
  // the process sleeps meanwhile.
  void sleep(float ms);
  point_t<int> cursor_position() const;  // screen coordinates
  void clip_cursor(bool on);
  void capture_mouse();
  void release_capture();
  void set_focus();
  void return_focus();
  rect_t<int> window_rect() const;  // outer rectangle on screen (no frame is counted)
  void set_window_rect(const rect_t<int>& client_on_screen);
  rect_t<int> screen_window_rect() const;  // the client rectangle on screen
  void set_rect(const rect_t<int>& r);
  point_t<int> client_size() const { return {rect.width(), rect.height()}; }
  void move(point_t<int> by);
  rect_t<int> screen_rect() const;
  rect_t<int> parent_rect() const;
  void apply_rect();
  void invalidate(const rect_t<int>& r);
  void show();
  void hide();
  void set_transparency(bool on) { transparent = on; }
  void* native_handle() const;
  // Texts in UTF-8; filter: description TAB patterns TAB, repeated. name: in the
  // pre-filled name, out the chosen path. folder: the choice is the folder the path names
  // (our own dialog then chooses folders). A name without a folder starts in the folder
  // last chosen in this run by a dialog of the same filter.
  bool file_dialog(bool save, const std::string& title, const std::string& filter, std::string& name,
                   bool folder = false);
  bool is_foreground() const;
  bool parent_is_foreground() const;
  void bring_to_foreground(bool self = true);
  bool key_state(int key_code) const;
  void set_timer(int period_ms);
  void forward_wheel();
  void set_title(const std::string& text);

  // Presenter: the 32-bit pixel buffer of the client size, row by row.
  std::uint32_t* pixels() { return buffer.data(); }
  int pitch() const { return rect.width(); }
  // Copies these rectangles of the buffer to the screen.
  void present(const rect_t<int>* rects, int count);
  void present_all();

  // Reports an event to the handler; -1 when there is none or it did not handle it.
  int report(int event);
  window_t* top_level();  // the window holding the native window (itself for kinds 0-2)

  // The window record.
  rect_t<int> rect;
  std::string title;
  void* owner = nullptr;
  handler_t handler;
  int kind = kind_main;
  bool running = true;
  bool created = false;
  bool visible = false;
  bool transparent = false;
  window_t* parent = nullptr;
  input_state_t input;
  std::vector<std::uint32_t> buffer;
  // Timer: period and next due time in milliseconds of the layer's clock (0: off).
  int timer_period = 0;
  std::int64_t timer_due = 0;
  rect_t<int> pending_paint;
  backend_window_t* native = nullptr;
};

// --- services outside any window -------------------------------------------

// Buttons: the answers a message box offers, the first the default, the last the escape
// (cancel) answer; returns the index chosen. A box that cannot be shown answers with the
// escape button.
int message_box(const std::string& title, const std::string& text, const std::vector<std::string>& buttons = {"OK"});
// Puts text (UTF-8) on the clipboard; false when it could not.
bool set_clipboard_text(const std::string& text);
// The layer's clock in milliseconds (the test's in the headless backend).
std::int64_t now_ms();
// Integer presentation scale of native windows (1 to 16).
void set_scale(int scale);
int scale();
// The screen holding the main window in presentation units (divided by the scale), with
// its origin; before the main window shows, the screen holding the mouse.
rect_t<int> screen_size();
// The same screen in physical pixels, whatever the scale; empty when unknown.
rect_t<int> physical_screen_size();
// The screen's work area (without panels) in presentation units, and in physical pixels.
rect_t<int> work_area();
rect_t<int> physical_work_area();
// Room a window manager's frame takes around a client area, in physical pixels (a guess:
// the frame is unknown until the window shows).
constexpr int frame_allowance_x = 16, frame_allowance_y = 48;
// The largest scale up to `wanted` at which a client area of this size, with its frame, fits
// in the work area; 1 when none does. The work area's size is unknown: wanted.
int fitting_scale(int client_width, int client_height, int wanted);
// The desktop's scale factor: GDK_SCALE, else the display's density in steps of 96 dpi
// from 144 dpi up; 0 when the desktop gives none.
int desktop_scale();
// The presentation scale for a client area of this size: the desktop's scale factor when
// it gives one, else the largest scale at which the window takes at most three quarters of
// the screen's width and height; never more than fits in that, never less than 1.
int default_scale(int client_width, int client_height);

// Waits for the next frame and returns as soon as an event is pending, a window's timer
// falls due or the time asked for with wake_at comes; never sooner than period_ms after the
// previous frame unless an event is pending. With nothing of these an idle program sleeps
// (up to idle_wait_ms, a safety net for a wake-up nobody asked for). A frame loop handles
// its input, updates, draws and presents, then waits: what the input did is on the screen
// before the loop sleeps.
constexpr int idle_wait_ms = 1000;
void wait_frame(int period_ms = 16);
// Asks for a frame by the given time of the layer's clock (animations, blinking carets).
void wake_at(std::int64_t ms);
// Something changed after the frame was drawn: the next wait_frame returns at once. Asked
// for again right after such a frame, it waits for the frame period instead, so that a
// redraw that asks every frame runs at the frame rate, not in a busy loop.
void request_frame();

// Runs when the connection to the display is lost, just before the program ends (it cannot
// go on without one): the last chance to put unsaved work somewhere. Empty: none.
void on_display_lost(std::function<void()> hook);
void display_lost();

// Windows alive in creation order (for the backends and the tests).
const std::vector<window_t*>& windows();

}  // namespace qo::platform
