// The headless backend: everything in memory, driven by the test.
#include "platform/headless.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/window.h"

namespace qo::platform {

// shown is the top-level window's visible picture, width times height pixels row by row, zeroed
// whenever the size changes.
struct backend_window_t {
  std::vector<std::uint32_t> shown;
  int width = 0, height = 0;
};

// The new backend is handed to the layer, then the shared state and remembered dialog folders are
// reset so each test starts from nothing.
headless_t& use_headless() {
  auto b = std::make_unique<headless_t>();
  headless_t& ref = *b;
  set_backend(std::move(b));
  state() = layer_state_t{};
  forget_dialog_folders();
  return ref;
}

namespace {

// Queued steps re-check their window, since it may have been destroyed between queuing and pump.
bool alive_top(window_t* w) { return is_alive(w) && w->created; }

}  // namespace

// Events are only queued here and run at the next pump; the cursor is kept in screen coordinates,
// window origin plus client position.
void headless_t::mouse_move(window_t& top, int x, int y) {
  window_t* w = &top;
  queue_.push_back([this, w, x, y] {
    if (!alive_top(w)) return;
    x_of_cursor = w->rect.left + x;
    y_of_cursor = w->rect.top + y;
    dispatch_mouse(*w, event_mouse_move, x, y);
  });
}

void headless_t::button(window_t& top, int b, bool down, bool double_click) {
  window_t* w = &top;
  queue_.push_back([this, w, b, down, double_click] {
    if (!alive_top(w)) return;
    layer_state_t& s = state();
    (b == button_left ? s.left : b == button_middle ? s.middle : s.right) = down;
    // Each button has three consecutive events: press, release, double press; with b of 1, a
    // release is event_left_down plus 4.
    int event = event_left_down + 3 * b + (down ? (double_click ? 2 : 0) : 1);
    // The position is the last cursor position set, so a move must be queued first, as click does.
    dispatch_mouse(*w, event, x_of_cursor - w->rect.left, y_of_cursor - w->rect.top);
  });
}

void headless_t::click(window_t& top, int x, int y, int b) {
  mouse_move(top, x, y);
  button(top, b, true);
  button(top, b, false);
}

namespace {

// The window the pointer is over: a dialog or popup before the windows beneath them.
window_t* window_at(int x, int y) {
  window_t* found = nullptr;
  int found_rank = -1;
  for (window_t* w : windows()) {
    if (!w->created || !w->visible || !w->native) continue;
    const int rank = w->kind == kind_popup ? 2 : w->kind == kind_dialog ? 1 : 0;
    if (rank >= found_rank && w->rect.contains_pixel(x, y)) {
      found = w;
      found_rank = rank;
    }
  }
  return found;
}

}  // namespace

void headless_t::pointer_to(int sx, int sy) {
  queue_.push_back([this, sx, sy] {
    x_of_cursor = sx;
    y_of_cursor = sy;
    window_t* w = window_at(sx, sy);
    // The leave goes to the old window before the move reaches the new one; under_pointer_ is
    // updated before dispatch_leave runs.
    if (under_pointer_ != w && alive_top(under_pointer_)) {
      window_t* left = under_pointer_;
      under_pointer_ = w;
      dispatch_leave(*left);
    }
    under_pointer_ = w;
    if (alive_top(w)) dispatch_mouse(*w, event_mouse_move, sx - w->rect.left, sy - w->rect.top);
  });
}

void headless_t::pointer_click(int b, bool double_click) {
  // The window is looked up at each of the two steps, so press and release go to whatever window
  // is under the cursor at that moment.
  for (bool down : {true, false})
    queue_.push_back([this, b, down, double_click] {
      window_t* w = window_at(x_of_cursor, y_of_cursor);
      if (!alive_top(w)) return;
      layer_state_t& s = state();
      (b == button_left ? s.left : b == button_middle ? s.middle : s.right) = down;
      int event = event_left_down + 3 * b + (down ? (double_click ? 2 : 0) : 1);
      dispatch_mouse(*w, event, x_of_cursor - w->rect.left, y_of_cursor - w->rect.top);
    });
}

void headless_t::wheel(window_t& top, float notches) {
  window_t* w = &top;
  queue_.push_back([this, w, notches] {
    if (alive_top(w)) dispatch_wheel(*w, x_of_cursor - w->rect.left, y_of_cursor - w->rect.top, notches);
  });
}

void headless_t::key(window_t& top, int vk, bool down, bool repeat) {
  window_t* w = &top;
  queue_.push_back([this, w, vk, down, repeat] {
    if (!alive_top(w)) return;
    // The key is removed before a press adds it again, so repeats keep one entry; key_down answers
    // from this list.
    keys_down_.erase(std::remove(keys_down_.begin(), keys_down_.end(), vk), keys_down_.end());
    if (down) keys_down_.push_back(vk);
    dispatch_key(*w, vk, down, repeat, us_plain_char(vk));
  });
}

void headless_t::tap(window_t& top, int vk) {
  key(top, vk, true);
  key(top, vk, false);
}

void headless_t::text(window_t& top, const std::string& utf8) {
  window_t* w = &top;
  queue_.push_back([w, utf8] {
    if (alive_top(w)) dispatch_text(*w, utf8);
  });
}

void headless_t::modifiers(bool ctrl, bool shift, bool alt) {
  // Only the shared state changes; no event is dispatched.
  queue_.push_back([ctrl, shift, alt] {
    layer_state_t& s = state();
    s.ctrl = ctrl;
    s.shift = shift;
    s.alt = alt;
  });
}

void headless_t::close(window_t& top) {
  window_t* w = &top;
  queue_.push_back([w] {
    if (alive_top(w)) dispatch_close(*w);
  });
}

void headless_t::drop_file(window_t& top, const std::string& path) {
  window_t* w = &top;
  queue_.push_back([w, path] {
    if (!alive_top(w)) return;
    // The path is stored before the event is reported, so handlers can read it.
    w->input.dropped_path = path;
    w->report(event_drop_file);
  });
}

void headless_t::activate(window_t& top, bool active) {
  window_t* w = &top;
  queue_.push_back([this, w, active] {
    if (!alive_top(w)) return;
    // foreground is set on activation only; deactivating leaves it.
    if (active) foreground = w;
    dispatch_activate(*w, active);
  });
}

void headless_t::paint(window_t& top) {
  window_t* w = &top;
  queue_.push_back([w] {
    if (alive_top(w)) dispatch_paint(*w, {});
  });
}

const std::vector<std::uint32_t>& headless_t::shown(const window_t& top) const {
  // Windows without a native record (kinds surface and text entry, or destroyed ones) show an
  // empty picture.
  static const std::vector<std::uint32_t> none;
  return top.native ? top.native->shown : none;
}

bool headless_t::create(window_t& w) {
  // These kinds get no native record; present copies their pixels into their top-level window.
  if (w.kind == kind_surface || w.kind == kind_text_entry) return true;
  w.native = new backend_window_t;
  apply_rect(w);
  if (on_create) on_create(w);
  return true;
}

void headless_t::destroy(window_t& w) {
  delete w.native;
  w.native = nullptr;
  if (foreground == &w) foreground = nullptr;
}

void headless_t::pump() {
  while (!queue_.empty()) {
    auto next = std::move(queue_.front());
    queue_.pop_front();
    next();
  }
}

void headless_t::apply_rect(window_t& w) {
  backend_window_t* n = w.native;
  if (!n) return;
  if (n->width != w.rect.width() || n->height != w.rect.height()) {
    n->width = w.rect.width();
    n->height = w.rect.height();
    // A 640 by 480 window gets 307200 zeroed pixels; previous content is discarded and negative
    // sizes count as 0.
    n->shown.assign(std::size_t(std::max(0, n->width)) * std::size_t(std::max(0, n->height)), 0);
  }
}

void headless_t::present(window_t& w, const rect_t<int>* rects, int count) {
  window_t* top = w.top_level();
  backend_window_t* n = top->native;
  if (!n) return;
  ++presents;
  point_t<int> at{0, 0};
  // A window inside its top-level window is placed at its own rectangle's origin.
  if (top != &w) at = {w.rect.left, w.rect.top};
  rect_t<int> whole{0, 0, w.rect.width(), w.rect.height()};
  rect_t<int> target{0, 0, n->width, n->height};
  for (int i = 0; i < count; ++i) {
    // Clipped to the window's size, shifted to its place, then clipped to the target: a child at
    // (10, 20) presenting {0, 0, 5, 5} fills rows 20 to 24, columns 10 to 14.
    rect_t<int> d = rects[i].intersect(whole).moved(at.x, at.y).intersect(target);
    for (int y = d.top; y < d.bottom; ++y) {
      const std::uint32_t* from = w.pixels() + std::size_t(y - at.y) * std::size_t(w.pitch()) + (d.left - at.x);
      std::copy(from, from + d.width(), n->shown.begin() + std::ptrdiff_t(y) * n->width + d.left);
    }
  }
}

bool headless_t::key_down(int vk) { return std::find(keys_down_.begin(), keys_down_.end(), vk) != keys_down_.end(); }

void* headless_t::native_handle(const window_t& w) { return const_cast<window_t&>(w).top_level()->native; }

dialog_result_t headless_t::file_dialog(bool save, const std::string& title, const std::string& filter,
                                        std::string& name, bool folder) {
  dialog_calls.push_back({save, title, filter, name, folder});
  // Each call is recorded first; with own_dialogs and an installed fallback, that dialog answers
  // instead of the queues.
  if (own_dialogs && fallback_dialog()) return fallback_dialog()(save, title, filter, name, folder);
  // Queued failures come before answers; an empty queue or an empty optional answers cancelled.
  if (!dialog_failures.empty()) {
    int code = dialog_failures.front();
    dialog_failures.pop_front();
    return {dialog_result_t::failed, code};
  }
  if (dialog_answers.empty()) return {dialog_result_t::cancelled, 0};
  std::optional<std::string> answer = dialog_answers.front();
  dialog_answers.pop_front();
  if (!answer) return {dialog_result_t::cancelled, 0};
  name = *answer;
  return {dialog_result_t::chosen, 0};
}

int headless_t::message_box(const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons) {
  boxes.push_back({title, text, buttons});
  if (own_dialogs && fallback_message_box()) return fallback_message_box()(title, text, buttons);
  // With no queued answer the last button is chosen; answers are clamped, so 7 with three buttons
  // gives 2.
  if (box_answers.empty()) return int(buttons.size()) - 1;
  int a = box_answers.front();
  box_answers.pop_front();
  return std::clamp(a, 0, int(buttons.size()) - 1);
}

}  // namespace qo::platform
