// The console window: keeps every printed text from the start, opens by itself when no
// terminal shows standard output, never takes the keyboard focus by itself, and hides
// rather than closes.
#include "editor/console_window.h"

#include <unistd.h>

#include <algorithm>
#include <span>
#include <utility>

#include "editor/user_report.h"
#include "foundation/filedata.h"
#include "platform/keys.h"

namespace navero_edit {

namespace gui = qo::gui;
namespace platform = qo::platform;
using qo::rect_t;

const char* const console_title = "Navero Editor \xE2\x80\x94 Console";

namespace {
constexpr int columns = 100, rows = 36;
constexpr int gap = 8;         // between the main window and the console beside it
constexpr int gap_below = 40;  // below or above: room for the console's title bar
}  // namespace

rect_t<int> place_beside(const rect_t<int>& main, int width, int height, const rect_t<int>& area) {
  auto at = [&](int left, int top) { return rect_t<int>{left, top, left + width, top + height}; };
  auto inside = [&](const rect_t<int>& r) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
  };
  auto clamped = [&](const rect_t<int>& r) {
    const int left = std::max(area.left, std::min(r.left, area.right - width));
    const int top = std::max(area.top, std::min(r.top, area.bottom - height));
    return at(left, top);
  };
  // Beside (right, then left), then below, then above; each slid along the main window's edge
  // to stay in the work area.
  const rect_t<int> tries[] = {
      at(main.right + gap, main.top),
      at(main.left - gap - width, main.top),
      at(main.left, main.bottom + gap_below),
      at(main.left, main.top - gap_below - height),
  };
  for (const rect_t<int>& t : tries) {
    rect_t<int> r = t;
    if (t.left == main.right + gap || t.right == main.left - gap) {
      r = at(t.left, std::max(area.top, std::min(t.top, area.bottom - height)));
    } else {
      r = at(std::max(area.left, std::min(t.left, area.right - width)), t.top);
    }
    if (inside(r)) return r;
  }
  // No room without covering it: where the work area lets the window cover least of it.
  const rect_t<int> more[] = {
      clamped(tries[0]),
      clamped(tries[1]),
      clamped(tries[2]),
      clamped(tries[3]),
      clamped(at(area.left, area.top)),
      clamped(at(area.right - width, area.top)),
      clamped(at(area.left, area.bottom - height)),
      clamped(at(area.right - width, area.bottom - height)),
  };
  // The upper third of the main window (menu and tabs) stays clear where any place allows.
  const int clear_bottom = main.top + main.height() / 3;
  auto covered = [&](const rect_t<int>& r) {
    const long w = std::max(0, std::min(r.right, main.right) - std::max(r.left, main.left));
    const long h = std::max(0, std::min(r.bottom, main.bottom) - std::max(r.top, main.top));
    const bool menu = w > 0 && r.top < clear_bottom && r.bottom > main.top;
    return std::pair{menu, w * h};
  };
  rect_t<int> best = more[0];
  for (const rect_t<int>& r : more)
    if (covered(r) < covered(best)) best = r;
  return best;
}

console_window_t::console_window_t() : terminal(::isatty(STDOUT_FILENO) == 1) {}

console_window_t::~console_window_t() {
  // The view points into the tree: the tree goes before its window.
  view = nullptr;
  root.reset();
  window.reset();
}

bool console_window_t::create(const platform::window_t* main) {
  if (window) return window->created;
  const qo::font_t& font = qo::fixed_font();
  const int cell = std::max(1, font.fixed_advance), row = font.height + 1;
  const int width = columns * cell + 12, height = rows * row + 8;
  rect_t<int> place{0, 0, width, height};
  if (main) {
    rect_t<int> area = platform::work_area();
    if (area.empty()) area = platform::screen_size();
    place = place_beside(main->screen_window_rect(), width, height, area);
  }
  window =
      std::make_unique<platform::window_t>(platform::kind_tool, console_title, place, nullptr,
                                           [this](platform::window_t& w, int event) { return on_event(w, event); });
  if (!window->create()) return false;
  root = std::make_unique<gui::window_t>(window.get(), rect_t<int>{0, 0, width, height}, nullptr, "console");
  view = new gui::console_view_t({0, 0, width, height}, &lines, &font);
  view->name = "console view";
  root->root().add_child(view);
  root->surface()->show();
  return true;
}

void console_window_t::tick(const platform::window_t* main) {
  if (!terminal && !opened_by_text_) {
    const bool shown = main && main->visible;
    if (shown && !main_was_shown_) {
      main_was_shown_ = true;
      serial_at_show_ = lines.serial();
    } else if (main_was_shown_ && lines.serial() != serial_at_show_) {
      opened_by_text_ = true;
      open(main, false);
    }
  }
  if (is_open() && root) root->render();
}

void console_window_t::open(const platform::window_t* main, bool raise) {
  if (!create(main)) return;
  if (!window->visible) {
    window->show();
    root->full_redraw();
  }
  if (raise) window->bring_to_foreground();
  root->render();
}

void console_window_t::hide() {
  if (window) window->hide();
}

int console_window_t::on_event(platform::window_t& w, int event) {
  if (!root) return -1;
  switch (event) {
    case platform::event_close:
      // Closing hides: what was printed stays, and F2 shows it again.
      hide();
      return 1;
    case platform::event_key_down:
    case platform::event_key_repeat: return on_key(w.input) ? 1 : -1;
    case platform::event_wheel:
      root->context().shift = w.input.shift;
      root->route_wheel(w.input.wheel);
      return 0;
    default: return -1;
  }
}

bool console_window_t::on_key(const platform::input_state_t& in) {
  if (!view) return false;
  if (in.ctrl && !in.alt) {
    switch (in.key) {
      case 'C': copy(); return true;
      case 'S': save(); return true;
      case 'L': clear(); return true;
      default: break;
    }
  }
  if (in.key == platform::key_escape) {
    view->clear_selection();
    return true;
  }
  return view->scroll_key(in.key);
}

void console_window_t::copy() {
  if (!view) return;
  if (!platform::set_clipboard_text(view->copy_text()))
    qo::print("can't copy the console: the clipboard refused the text\n");
}

bool console_window_t::save() {
  std::string name = "console.txt";
  if (!window || !window->file_dialog(true, "Save Console", "Text\t*.txt\tAll files\t*\t", name)) return false;
  const std::string text = lines.text();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  qo::write_result_t r = qo::safe_write(name, std::span<const std::uint8_t>(bytes, text.size()));
  if (!r) {
    report_failure("can't save the console to " + name + ": " + r.message + "\n");
    return false;
  }
  report_written("saved the console to " + name + "\n");
  return true;
}

void console_window_t::clear() {
  if (view) view->clear_selection();
  lines.clear();
}

}  // namespace navero_edit
