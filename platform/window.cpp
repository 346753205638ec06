// Window records and the backend-independent half of the layer: routing native events to
// windows, key translation, timers, paints, focus, capture and the dialog wrapper.
//
// Sections: backend and state; dispatch; window operations; services.
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/keys.h"
#include "platform/timeline.h"

namespace qo::platform {

// --- backend and state -------------------------------------------------------

namespace {

// The backend lives behind a function-local static. The first call to backend() builds it on
// demand, and set_backend can replace it. The unique_ptr owns it, so replacing it destroys the
// previous one.
std::unique_ptr<backend_t>& backend_slot() {
  static std::unique_ptr<backend_t> b;
  return b;
}

// Each window_t enters this list in its constructor and leaves it in its destructor. That is why
// is_alive can tell a live window from a freed one after any handler call that may have deleted
// windows.
std::vector<window_t*>& live_windows() {
  static std::vector<window_t*> list;
  return list;
}

// These kinds own a native top-level window, so their rect is already in screen coordinates. Both
// client_origin and top_level() stop climbing at them.
bool is_top_level_kind(int kind) {
  return kind == kind_resizable || kind == kind_main || kind == kind_popup || kind == kind_tool || kind == kind_dialog;
}

// The screen position of a window's client origin.
point_t<int> client_origin(const window_t& w) {
  // A child's rect is relative to its parent's client origin, so the offsets are summed up the
  // parent chain. Example: a main window at (100,50) with a child at (10,20) gives (110,70).
  if (!w.parent || is_top_level_kind(w.kind)) return {w.rect.left, w.rect.top};
  point_t<int> p = client_origin(*w.parent);
  return {p.x + w.rect.left, p.y + w.rect.top};
}

// The shared modifier and button flags are copied into the target's own input before each report,
// so handlers read them from the window they were called for.
void copy_state(window_t& w) {
  const layer_state_t& s = state();
  w.input.ctrl = s.ctrl;
  w.input.shift = s.shift;
  w.input.alt = s.alt;
  w.input.left = s.left;
  w.input.middle = s.middle;
  w.input.right = s.right;
}

// The code point at utf8[at], moving at past it; malformed bytes read as U+FFFD.
int next_code_point(const std::string& utf8, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  unsigned char b = byte(at++);
  // The lead byte gives the count of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
  // two, 11110xxx three. Any other lead byte, such as a stray continuation byte, reads as
  // malformed.
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // This keeps the payload bits of the lead byte: 0x3F>>1 = 0x1F for two bytes, 0x0F for three,
  // 0x07 for four.
  int c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // A truncated sequence or a byte that is not a continuation stops here. at stays on that byte,
    // so the next call reads it as the start of a new character.
    if (at >= utf8.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(at++) & 0x3F);
  }
  // Overlong forms and values past 0x10FFFF read as U+FFFD. For example, C0 80 decodes to 0, below
  // the 0x80 that a two-byte form must reach.
  static constexpr int least[] = {0, 0x80, 0x800, 0x10000};
  return c < least[extra] || c > 0x10FFFF ? 0xFFFD : c;
}

// The surface that covers a top-level window's client area, if any.
window_t* surface_of(window_t& top) {
  // The last match in list order is kept, so if two created surfaces share one parent, the one
  // constructed later is returned.
  window_t* found = nullptr;
  for (window_t* w : live_windows())
    if (w->parent == &top && w->kind == kind_surface && w->created) found = w;
  return found;
}

}  // namespace

// The SDL backend is built here only if set_backend has not installed another first.
backend_t& backend() {
  auto& b = backend_slot();
  if (!b) b = make_sdl_backend();
  return *b;
}

void set_backend(std::unique_ptr<backend_t> b) { backend_slot() = std::move(b); }

namespace {
fallback_dialog_t& fallback_slot() {
  // This stays null until set_fallback_dialog is called; file_dialog checks it before calling.
  static fallback_dialog_t f = nullptr;
  return f;
}
}  // namespace

void set_fallback_dialog(fallback_dialog_t dialog) { fallback_slot() = dialog; }
fallback_dialog_t fallback_dialog() { return fallback_slot(); }

namespace {
fallback_message_box_t& box_slot() {
  static fallback_message_box_t f = nullptr;
  return f;
}
}  // namespace

void set_fallback_message_box(fallback_message_box_t box) { box_slot() = box; }
fallback_message_box_t fallback_message_box() { return box_slot(); }

// One state is shared by all windows: focus, previous focus, capture, modifier and button flags,
// scale and the frame-wait bookkeeping.
layer_state_t& state() {
  static layer_state_t s;
  return s;
}

const std::vector<window_t*>& windows() { return live_windows(); }

// The owner for a modal box is the last created, visible dialog in list order. Without one, it is
// the first created main or resizable window, or null if there is none.
window_t* modal_owner() {
  window_t* main = nullptr;
  window_t* dialog = nullptr;
  for (window_t* w : live_windows()) {
    if (!w->created) continue;
    if (w->kind == kind_dialog && w->visible) dialog = w;
    if (!main && (w->kind == kind_main || w->kind == kind_resizable)) main = w;
  }
  return dialog ? dialog : main;
}

// This runs before a message box or file dialog. Clearing the shared pointer as well as the native
// capture makes dispatch_mouse stop routing moves to the old holder.
void release_mouse_for_modal() {
  layer_state_t& s = state();
  if (!s.capture) return;
  s.capture = nullptr;
  backend().capture(false);
}

// This is a linear search of the live list, and null never counts as alive. Callers use it after
// reports, because a handler may destroy windows, including the one it was called for.
bool is_alive(const window_t* w) {
  const auto& list = live_windows();
  return w && std::find(list.begin(), list.end(), w) != list.end();
}

// --- dispatch ----------------------------------------------------------------

namespace {

// The newest dialog shown: while it is open, no other window takes input.
window_t* open_dialog() {
  // Later entries override earlier ones, so the dialog returned is the last visible one in
  // construction order.
  window_t* dialog = nullptr;
  for (window_t* w : live_windows())
    if (w->kind == kind_dialog && w->created && w->visible) dialog = w;
  return dialog;
}

// Input is blocked while any dialog program runs (dialog_programs above zero). It is also blocked
// when it reaches another top-level than the open dialog; the dialog and its children still pass.
bool blocked_by_dialog(window_t& top) {
  if (state().dialog_programs > 0) return true;
  window_t* dialog = open_dialog();
  return dialog && top.top_level() != dialog;
}

}  // namespace

void dispatch_mouse(window_t& top, int event, int x, int y) {
  layer_state_t& s = state();
  if (blocked_by_dialog(top)) return;
  window_t* target = &top;
  int tx = x, ty = y;
  window_t* dialog = open_dialog();
  // Capture wins unless a dialog is open and the capturing window lies outside it. Otherwise the
  // surface covering the client area takes the event, and failing that the top-level itself.
  if (is_alive(s.capture) && (!dialog || s.capture->top_level() == dialog)) {
    target = s.capture;
  } else if (window_t* surface = surface_of(top)) {
    target = surface;
  }
  if (target != &top) {
    // Coordinates move from the top-level's client area to the target's. Example: client at
    // (100,50), captured menu at (300,80), pointer at (210,40) gives (10,10) in the menu.
    point_t<int> from = client_origin(top), to = client_origin(*target);
    tx = x + from.x - to.x;
    ty = y + from.y - to.y;
  }
  copy_state(*target);
  target->input.mouse_x = tx;
  target->input.mouse_y = ty;
  // The button events form threes (down, up, double) starting at event_left_down, so an offset of
  // 2 modulo 3 marks a double click. This depends on that order of the constants.
  target->input.double_click =
      event >= event_left_down && event <= event_right_double && (event - event_left_down) % 3 == 2;
  target->report(event);
}

void dispatch_wheel(window_t& top, int x, int y, float notches) {
  layer_state_t& s = state();
  if (blocked_by_dialog(top)) return;
  window_t* target = is_alive(s.focus) && s.focus->top_level() == &top ? s.focus : &top;
  // A popup never holds the focus and has no handler of its own: its surface takes the wheel.
  if (target == &top && !top.handler)
    if (window_t* surface = surface_of(top)) target = surface;
  point_t<int> from = client_origin(top), to = client_origin(*target);
  copy_state(*target);
  target->input.mouse_x = x + from.x - to.x;
  target->input.mouse_y = y + from.y - to.y;
  target->input.wheel = notches;
  target->report(event_wheel);
}

bool dispatch_key(window_t& top, int vk, bool down, bool repeat, int plain_char) {
  layer_state_t& s = state();
  // When blocked, a key down answers true and a key up false. These are the same answers a handled
  // down and any up give.
  if (blocked_by_dialog(top)) return down;
  window_t* target = is_alive(s.focus) && s.focus->top_level() == &top ? s.focus : &top;
  copy_state(*target);
  int code = key_code(vk);
  target->input.key = code;
  target->input.active = repeat;
  if (!down) {
    target->report(event_key_up);
    return false;
  }
  int handled = -1;
  if (code != 0) handled = target->report(repeat ? event_key_repeat : event_key_down);
  // A handler answering anything but -1 consumes the key. So does a handler that destroyed the
  // target, since nothing more may be reported to it.
  if ((code != 0 && handled != -1) || !is_alive(target)) return true;
  int c = plain_char;
  // Only printable ASCII from plain_char becomes a char event. It is lowered first, then passed
  // through us_shifted while Shift is held.
  if (c < 32 || c > 127) return false;
  c = std::tolower(c);
  if (s.shift) c = us_shifted(c);
  target->input.key = c;
  target->report(event_char);
  return false;
}

void dispatch_text(window_t& top, const std::string& utf8) {
  layer_state_t& s = state();
  if (blocked_by_dialog(top)) return;
  std::size_t at = 0;
  while (at < utf8.size()) {
    int c = next_code_point(utf8, at);
    if (c < 32 || c == 127) continue;  // control characters come as keys
    // The target is chosen anew for each code point, because a handler may move the focus or
    // destroy the window between characters.
    window_t* target = is_alive(s.focus) && s.focus->top_level() == &top ? s.focus : &top;
    if (!is_alive(target)) return;
    copy_state(*target);
    target->input.key = c;
    target->input.active = false;
    target->report(event_char);
  }
}

void dispatch_leave(window_t& top) {
  // While a button is down the window holding the mouse follows it anyway, and a window
  // holding it for another (a menu for its submenus) hears the next move over that one:
  // the edge of this window is no position of the pointer there.
  const layer_state_t& s = state();
  if (s.left || s.middle || s.right) return;
  if (is_alive(s.capture) && s.capture->top_level() != &top) return;
  // (-1,-1) lies outside any client area, so the leave reaches handlers as a move off the window.
  dispatch_mouse(top, event_mouse_move, -1, -1);
}

void dispatch_close(window_t& top) {
  if (!top.running || blocked_by_dialog(top)) return;
  if (top.kind == kind_main) mark_time("close");
  // A handler that answers 1 refuses the close: the window keeps running.
  if (top.report(event_close) == 1) return;
  // The handler may delete the window while answering, so running is cleared only if it survived.
  if (is_alive(&top)) top.running = false;
}

void dispatch_activate(window_t& top, bool active) {
  layer_state_t& s = state();
  copy_state(top);
  top.input.active = active;
  top.report(event_activate);
  if (!is_alive(&top)) return;
  // The toolkit surface learns it too: its popups close when the window goes inactive.
  if (window_t* surface = surface_of(top)) {
    copy_state(*surface);
    surface->input.active = active;
    surface->report(event_activate);
    if (!is_alive(&top)) return;
  }
  if (active) {
    // On activation, focus stays on a child of this window if one held it; otherwise it goes to
    // the top-level. On deactivation, focus loss is reported but s.focus is kept, so the same
    // child hears focus gained on return.
    if (!is_alive(s.focus) || s.focus->top_level() != &top) s.focus = &top;
    s.focus->report(event_focus_gained);
  } else {
    if (is_alive(s.focus) && s.focus->top_level() == &top) s.focus->report(event_focus_lost);
    // A window that goes inactive loses any capture held inside it, natively as well.
    if (is_alive(s.capture) && s.capture->top_level() == &top) {
      backend().capture(false);
      s.capture = nullptr;
    }
  }
}

// The damage is in the top-level's client coordinates, and the surface gets it shifted by its
// offset. Example: damage (10,10)-(50,50) with the surface at (0,20) becomes (10,-10)-(50,30),
// which invalidate then clips.
void dispatch_paint(window_t& top, const rect_t<int>& r) {
  top.invalidate(r);
  if (window_t* surface = surface_of(top)) {
    point_t<int> at{surface->rect.left, surface->rect.top};
    surface->invalidate(r.moved(-at.x, -at.y));
  }
}

// This does the same work as pump, for long operations that must keep timers and paints running
// between steps.
void keep_windows_painted() {
  backend().pump();
  run_timers_and_paints();
}

void run_timers_and_paints() {
  std::int64_t now = backend().now_ms();
  // The loops run over copies of the list, because handlers may create or destroy windows
  // meanwhile. is_alive skips those deleted, and windows created during a loop wait for the next
  // call.
  std::vector<window_t*> list = live_windows();
  for (window_t* w : list) {
    if (!is_alive(w) || w->timer_period <= 0 || now < w->timer_due) continue;
    // The next due time advances from the old one to keep the rhythm, but never to now or earlier,
    // so missed ticks collapse into one. Example: period 100, due 1000, now 1350 gives 1351.
    w->timer_due = std::max(w->timer_due + w->timer_period, now + 1);
    w->report(event_timer);
  }
  list = live_windows();
  for (window_t* w : list) {
    if (!is_alive(w) || w->pending_paint.empty()) continue;
    w->input.paint_rect = w->pending_paint;
    // The pending area is cleared before the report, so invalidations made while painting gather
    // for the next round.
    w->pending_paint = {};
    w->report(event_paint);
  }
}

// --- window operations ---------------------------------------------------------

window_t::window_t(int kind_, std::string title_, rect_t<int> rect_, window_t* parent_, handler_t handler_,
                   void* owner_)
    : rect(rect_), title(std::move(title_)), owner(owner_), handler(std::move(handler_)), kind(kind_), parent(parent_) {
  live_windows().push_back(this);
}

window_t::~window_t() {
  handler = nullptr;  // the owner may be half destroyed: no more reports
  // Children die with their native window.
  for (window_t* w : std::vector<window_t*>(live_windows()))
    if (w->parent == this) {
      // Unlinking keeps later top_level and client_origin calls from reaching this freed object.
      // Clearing created stops the children's own calls from reaching the backend.
      w->created = false;
      w->parent = nullptr;
    }
  if (created || native) backend().destroy(*this);
  layer_state_t& s = state();
  if (s.capture == this) {
    backend().capture(false);
    s.capture = nullptr;
  }
  // If this window held the focus, it passes to the previous holder when that is alive; otherwise
  // no window has focus.
  if (s.focus == this) s.focus = is_alive(s.previous_focus) && s.previous_focus != this ? s.previous_focus : nullptr;
  if (s.previous_focus == this) s.previous_focus = nullptr;
  auto& list = live_windows();
  // The window is removed last, so it still counts as alive while the backend destroys it.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// event_destroy clears running even without a handler. With no handler the answer is -1, which
// dispatch_key reads as unhandled.
int window_t::report(int event) {
  if (event == event_destroy) running = false;
  if (!handler) return -1;
  handler_t h = handler;  // the handler may replace itself
  return h(*this, event);
}

window_t* window_t::top_level() {
  window_t* w = this;
  while (w->parent && !is_top_level_kind(w->kind)) w = w->parent;
  return w;
}

// A deferred window is never created. A surface or text entry needs a parent, and a surface is
// sized to its parent's client area. The buffer holds width*height zeroed pixels, with negative
// sizes counted as 0. The create event comes after created and running are set.
bool window_t::create() {
  if (kind == kind_deferred) return false;
  if (created) return true;
  if ((kind == kind_surface || kind == kind_text_entry) && !parent) return false;
  if (kind == kind_surface && parent) rect = {0, 0, parent->rect.width(), parent->rect.height()};
  if (!backend().create(*this)) return false;
  created = true;
  running = true;
  buffer.assign(std::size_t(std::max(0, rect.width())) * std::size_t(std::max(0, rect.height())), 0);
  report(event_create);
  return true;
}

int window_t::pump() {
  backend().pump();
  run_timers_and_paints();
  return 0;
}

void window_t::minimise() {
  if (created) backend().minimise(*this);
}

void window_t::destroy_native() {
  if (!created) return;
  // The destroy handler may delete the window; in that case nothing more is touched.
  report(event_destroy);
  if (!is_alive(this)) return;
  backend().destroy(*this);
  created = false;
  running = false;
  visible = false;
  layer_state_t& s = state();
  if (s.capture == this) {
    backend().capture(false);
    s.capture = nullptr;
  }
  if (s.focus == this) return_focus();
}

// Fractions are truncated: 2.9 ms waits 2.
void window_t::sleep(float ms) { backend().wait(int(ms)); }

point_t<int> window_t::cursor_position() const { return backend().cursor(); }

void window_t::clip_cursor(bool on) { backend().clip_cursor(this, on); }

void window_t::capture_mouse() {
  // A new capture replaces any previous holder without telling it.
  state().capture = this;
  backend().capture(true);
}

void window_t::release_capture() {
  if (state().capture != this) return;
  state().capture = nullptr;
  backend().capture(false);
}

// The old holder is kept as previous_focus, and hears focus lost before the new one hears focus
// gained. If a handler destroys this window, the gain is skipped.
void window_t::set_focus() {
  layer_state_t& s = state();
  if (s.focus == this) return;
  window_t* old = is_alive(s.focus) ? s.focus : nullptr;
  s.previous_focus = old;
  s.focus = this;
  if (old) old->report(event_focus_lost);
  if (is_alive(this)) report(event_focus_gained);
}

void window_t::return_focus() {
  layer_state_t& s = state();
  if (s.focus != this) return;
  // Focus goes back to the previous holder, else to the top-level. If this window is itself the
  // top-level, no window keeps focus.
  window_t* back = is_alive(s.previous_focus) && s.previous_focus != this ? s.previous_focus : top_level();
  if (back == this) back = nullptr;
  s.focus = back;
  s.previous_focus = nullptr;
  report(event_focus_lost);
  if (back && is_alive(back)) back->report(event_focus_gained);
}

// The client area in screen coordinates, without any frame.
rect_t<int> window_t::screen_window_rect() const {
  point_t<int> o = client_origin(*this);
  return {o.x, o.y, o.x + rect.width(), o.y + rect.height()};
}

rect_t<int> window_t::window_rect() const { return screen_window_rect(); }

void window_t::set_window_rect(const rect_t<int>& r) {
  // The rect is given in screen coordinates; a child's is converted to be relative to its parent's
  // client origin.
  if (parent && !is_top_level_kind(kind)) {
    point_t<int> o = client_origin(*parent);
    set_rect(r.moved(-o.x, -o.y));
  } else {
    set_rect(r);
  }
}

void window_t::set_rect(const rect_t<int>& r) {
  rect = r;
  apply_rect();
}

void window_t::move(point_t<int> by) { set_rect(rect.moved(by.x, by.y)); }

rect_t<int> window_t::screen_rect() const { return screen_size(); }

rect_t<int> window_t::parent_rect() const { return parent ? parent->screen_window_rect() : screen_size(); }

void window_t::apply_rect() {
  // The buffer is reallocated and cleared on every apply to a created window. A resize is reported
  // only when the pixel count changes, so 100x50 to 50x100 reports none. The new size travels in
  // mouse_x and mouse_y.
  std::size_t need = std::size_t(std::max(0, rect.width())) * std::size_t(std::max(0, rect.height()));
  bool resized = created && buffer.size() != need;
  if (created) {
    buffer.assign(need, 0);
    backend().apply_rect(*this);
  }
  if (resized) {
    input.mouse_x = rect.width();
    input.mouse_y = rect.height();
    report(event_resize);
  }
}

void window_t::invalidate(const rect_t<int>& r) {
  rect_t<int> whole{0, 0, rect.width(), rect.height()};
  // An empty rect means the whole window. Damage accumulates by union until run_timers_and_paints
  // consumes it.
  rect_t<int> clipped = r.empty() ? whole : r.intersect(whole);
  pending_paint = pending_paint.unite(clipped);
}

void window_t::show() {
  if (!created) return;
  visible = true;
  backend().show(*this, true);
}

void window_t::hide() {
  if (!created) return;
  visible = false;
  backend().show(*this, false);
}

void* window_t::native_handle() const { return backend().native_handle(*this); }

namespace {

// The folder each kind of dialog (by its filter) chose last in this run.
std::map<std::string, std::string>& last_folders() {
  static std::map<std::string, std::string> folders;
  return folders;
}

}  // namespace

void forget_dialog_folders() { last_folders().clear(); }

bool window_t::file_dialog(bool save, const std::string& title_, const std::string& filter, std::string& name,
                           bool folder) {
  release_mouse_for_modal();
  // Folder pickers get a marker appended to the filter, so file and folder choices with the same
  // filter remember separate folders.
  const std::string kind = filter + (folder ? "\n/" : "");
  // Only a bare name gets the remembered folder prepended; a name with a slash is used as it
  // stands.
  if (name.find('/') == std::string::npos) {
    auto last = last_folders().find(kind);
    if (last != last_folders().end()) name = last->second + name;
  }
  std::string prefilled = name;
  dialog_result_t r = backend().file_dialog(save, title_, filter, name, folder);
  if (r.status == dialog_result_t::failed && save && !prefilled.empty()) {
    // The pre-filled name may be what the dialog refused: once more without it.
    name.clear();
    r = backend().file_dialog(save, title_, filter, name, folder);
  }
  // After the error box, the fallback dialog starts again from the name as it was first filled in.
  if (r.status == dialog_result_t::failed) {
    char text[80];
    std::snprintf(text, sizeof text, "The dialog function reported error 0x%x", unsigned(r.error));
    message_box("wnd::win32::openfiledialog()", text);
    // A desktop dialog that could not run is no answer from the user: ask with our own.
    if (fallback_dialog()) {
      name = prefilled;
      r = fallback_dialog()(save, title_, filter, name, folder);
    }
  }
  // Success needs both a chosen status and a non-empty name.
  if (r.status != dialog_result_t::chosen || name.empty()) return false;
  const std::size_t slash = name.rfind('/');
  // The folder part, with its slash, is remembered for this kind: "/data/notes/a.txt" keeps
  // "/data/notes/".
  if (slash != std::string::npos) last_folders()[kind] = name.substr(0, slash + 1);
  return true;
}

bool window_t::is_foreground() const {
  window_t* top = const_cast<window_t*>(this)->top_level();
  return created && backend().is_foreground(*top);
}

bool window_t::parent_is_foreground() const { return parent && parent->is_foreground(); }

void window_t::bring_to_foreground(bool self) {
  // The window raised is the top-level of this window, or of its parent when self is false and a
  // parent exists.
  window_t* w = self || !parent ? this : parent;
  if (w->created) backend().raise(*w->top_level());
}

bool window_t::key_state(int key_code_) const { return backend().key_down(key_code_); }

void window_t::set_timer(int period_ms) {
  // A negative period becomes 0, which run_timers_and_paints and wait_frame treat as no timer.
  timer_period = std::max(0, period_ms);
  timer_due = backend().now_ms() + timer_period;
}

void window_t::forward_wheel() {
  // The window under the mouse gets the wheel event this window received.
  point_t<int> at = backend().cursor();
  for (window_t* w : std::vector<window_t*>(live_windows())) {
    // Only other created, visible top-level windows are considered. The first in list order that
    // contains the cursor gets the wheel, in its client coordinates.
    if (w == this || !w->created || !w->visible || !is_top_level_kind(w->kind)) continue;
    rect_t<int> r = w->screen_window_rect();
    if (!r.contains_pixel(at.x, at.y)) continue;
    dispatch_wheel(*w, at.x - r.left, at.y - r.top, input.wheel);
    return;
  }
}

void window_t::set_title(const std::string& text) {
  title = text;
  if (created) backend().set_title(*this);
}

void window_t::present(const rect_t<int>* rects, int count) {
  if (!created || buffer.empty()) return;
  backend().present(*this, rects, count);
  // This static is shared by all windows, so first-frame is marked at most once per run: at the
  // first present inside a main window's tree.
  static bool first = true;
  if (first && top_level()->kind == kind_main) {
    first = false;
    mark_time("first-frame");
  }
}

void window_t::present_all() {
  rect_t<int> whole{0, 0, rect.width(), rect.height()};
  present(&whole, 1);
}

// --- services ----------------------------------------------------------------

int message_box(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
  release_mouse_for_modal();
  // An empty button list becomes a single "OK".
  return backend().message_box(title, text, buttons.empty() ? std::vector<std::string>{"OK"} : buttons);
}

bool set_clipboard_text(const std::string& text) { return backend().set_clipboard(text); }

std::int64_t now_ms() { return backend().now_ms(); }

// The scale is clamped to 1..16, so the divisions in screen_size and work_area never divide by
// zero.
void set_scale(int s) { state().scale = std::clamp(s, 1, 16); }
int scale() { return state().scale; }

rect_t<int> physical_screen_size() { return backend().physical_screen(); }

rect_t<int> screen_size() {
  rect_t<int> p = physical_screen_size();
  int s = scale();
  // Each coordinate is divided by the scale and truncated. Example: a 1366-wide screen at scale 2
  // gives 683.
  return {p.left / s, p.top / s, p.left / s + p.width() / s, p.top / s + p.height() / s};
}

rect_t<int> physical_work_area() { return backend().physical_work_area(); }

rect_t<int> work_area() {
  rect_t<int> p = physical_work_area();
  int s = scale();
  return {p.left / s, p.top / s, p.left / s + p.width() / s, p.top / s + p.height() / s};
}

int fitting_scale(int client_width, int client_height, int wanted) {
  rect_t<int> area = physical_work_area();
  if (area.empty()) return wanted;
  int s = wanted;
  // The scale drops until the scaled client plus the frame allowance fits the work area, stopping
  // at 1 even if that still does not fit. An empty work area keeps the wanted scale.
  while (s > 1 &&
         (client_width * s + frame_allowance_x > area.width() || client_height * s + frame_allowance_y > area.height()))
    --s;
  return s;
}

int desktop_scale() {
  int s = desktop_scale_factor();
  // A desktop factor of 0 counts as unknown, and the backend's display scale is asked instead.
  return s ? s : backend().display_scale();
}

int default_scale(int client_width, int client_height) {
  rect_t<int> screen = physical_screen_size();
  int fit = 1;
  // fit grows while the scaled client covers at most three quarters of the screen both ways.
  // Example: 320x200 on 1920x1080 stops at 4, since 5 gives 6400 > 5760. The desktop scale can
  // lower it.
  while (4 * client_width * (fit + 1) <= 3 * screen.width() && 4 * client_height * (fit + 1) <= 3 * screen.height())
    ++fit;
  int desktop = desktop_scale();
  return std::clamp(desktop ? std::min(desktop, fit) : fit, 1, 16);
}

namespace {
std::function<void()>& display_lost_hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void on_display_lost(std::function<void()> hook) { display_lost_hook() = std::move(hook); }

void display_lost() {
  // Once only: the hook may itself run into the lost connection.
  std::function<void()> hook = std::move(display_lost_hook());
  display_lost_hook() = nullptr;
  if (hook) hook();
}

void wake_at(std::int64_t ms) {
  layer_state_t& s = state();
  // The earliest wake time is kept; -1 means no wake is set.
  if (s.wake < 0 || ms < s.wake) s.wake = ms;
}

void request_frame() { state().frame_requested = true; }

void wait_frame(int period_ms) {
  layer_state_t& s = state();
  std::int64_t now = backend().now_ms();
  // A requested frame skips the wait, but never twice in a row, so at least every other frame
  // waits.
  const bool at_once = s.frame_requested && !s.last_wait_skipped;
  s.last_wait_skipped = at_once;
  if (s.frame_requested) wake_at(now);
  s.frame_requested = false;
  if (!at_once) {
    std::int64_t due = now + idle_wait_ms;
    if (s.wake >= 0) due = std::min(due, s.wake);
    for (const window_t* w : live_windows())
      if (w->timer_period > 0) due = std::min(due, w->timer_due);
    // The wait never ends before last_frame plus period_ms. Example: period 16, last frame 1000,
    // now 1005, timer due 1002: due becomes 1016, so the wait is 11 ms.
    due = std::max(due, s.last_frame + period_ms);
    if (due > now) backend().wait(int(std::min<std::int64_t>(due - now, idle_wait_ms)));
  }
  // The wake request is consumed by each wait, so callers must set it again with wake_at before
  // every wait_frame.
  s.wake = -1;
  s.last_frame = backend().now_ms();
}

}  // namespace qo::platform
