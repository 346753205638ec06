// Our own file dialog: one control draws the whole window and takes its clicks; the
// dialog's top-level window takes its keys.
#include "gui/own_file_dialog.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <direct.h>
#include <shlwapi.h>

#include "foundation/windows_text.h"
#else
#include <fnmatch.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/filedata.h"
#include "foundation/font.h"
#include "gui/dialog_paint.h"
#include "gui/own_message_box.h"
#include "gui/text_metrics.h"
#include "platform/file_dialog.h"
#include "platform/keys.h"

namespace qo::gui {

namespace {

constexpr int dialog_w = 440, dialog_h = 300, row_h = 14;
constexpr rect_t<int> field_rect{8, 24, 432, 42}, list_rect{8, 48, 432, 248};
constexpr rect_t<int> ok_rect{272, 270, 346, 292}, cancel_rect{356, 270, 432, 292};
constexpr int message_y = 253;
// The list holds (248 - 48) / 14 = 14 whole rows; integer division drops the 4 leftover pixels,
// and paging and scrolling use this count.
constexpr int visible_rows = (list_rect.bottom - list_rect.top) / row_h;

// Trailing slashes are stripped first, then the text is cut just past the last slash, so the
// result always ends in "/": "/a/b/" gives "/a/", "/a/" gives "/", and "/" stays "/".
std::string parent_of(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  std::size_t slash = f.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : f.substr(0, slash + 1);
}

// The error_code overload turns a missing path or a refused lookup into false instead of an
// exception; an empty path is false without a lookup.
bool is_folder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// An empty path stays empty rather than becoming "/".
std::string with_slash(const std::string& path) { return path.empty() || path.back() == '/' ? path : path + "/"; }

}  // namespace

// One control covers the whole dialog, drawing from the dialog's private state (it is a friend)
// and turning clicks into calls on it.
class dialog_view_t : public control_t {
 public:
  dialog_view_t(own_file_dialog_t& d) : control_t({0, 0, dialog_w, dialog_h}, nullptr, 0), d_(d) {
    left_button = true;
    transparent = false;
  }

  void draw(gui_context_t& ctx) override {
    painter_t& p = *ctx.painter;
    const auto focus = d_.focus_;
    p.fill(rect, dialog_background);
    draw_label(p, 8, 8, d_.title_, dialog_text);
    p.fill(field_rect, 0xFF101418);
    p.outline(field_rect, focus == own_file_dialog_t::focus_field ? dialog_focus : 0xFF808890);
    // Keep the end of a long path in view.
    std::string shown = d_.field_ + "_";
    while (shown.size() > 1 && text_width(default_font(), shown) > field_rect.width() - 8) shown.erase(0, 1);
    draw_label(p, field_rect.left + 4, field_rect.top + 4, shown, dialog_text);
    p.fill(list_rect, 0xFF1A2026);
    p.outline(list_rect, focus == own_file_dialog_t::focus_list ? dialog_focus : 0xFF808890);
    // Only the 14 rows starting at scroll_ are drawn, stopping early at the end of the list.
    for (int i = 0; i < visible_rows; ++i) {
      int index = d_.scroll_ + i;
      if (index >= int(d_.rows_.size())) break;
      // Rows sit 1 pixel inside the list outline, row i spanning top + 1 + i * 14 to top + 1 + (i
      // + 1) * 14; press() inverts this same formula.
      rect_t<int> row{list_rect.left + 1, list_rect.top + 1 + i * row_h, list_rect.right - 1,
                      list_rect.top + 1 + (i + 1) * row_h};
      if (index == d_.selected_) p.fill(row, 0xFF405878);
      const std::string& name = d_.rows_[std::size_t(index)];
      // back() is safe because list() never stores an empty name; names ending in "/" are folders
      // and get their own colour.
      draw_label(p, row.left + 4, row.top + 1, name, name.back() == '/' ? 0xFFC0D8FF : dialog_text);
    }
    // The message sits between the list bottom (248) and the buttons (270), fitted to the list's
    // width.
    if (!d_.message_.empty())
      draw_label(p, list_rect.left, message_y, fit_end(d_.message_, list_rect.width()), 0xFFFFB070);
    draw_button(p, ok_rect, "OK", focus == own_file_dialog_t::focus_ok);
    draw_button(p, cancel_rect, "Cancel", focus == own_file_dialog_t::focus_cancel);
  }

  // A click at y = 63 gives (63 - 48 - 1) / 14 = 1, the second visible row; click_row ignores
  // indices past the last row.
  void press(int& result, gui_context_t& ctx, point_t<int> m) override {
    result = 0;  // acted on at once; nothing stays hot
    if (ok_rect.contains_pixel(m.x, m.y)) {
      d_.ok();
    } else if (cancel_rect.contains_pixel(m.x, m.y)) {
      d_.cancel();
    } else if (list_rect.contains_pixel(m.x, m.y)) {
      d_.click_row(d_.scroll_ + (m.y - list_rect.top - 1) / row_h, ctx.double_click);
    }
  }

  // Each unit of distance moves three rows, positive distance moving up. The clamp keeps scroll_
  // between 0 and rows - 14, so with 30 rows it stops at 16 and a list that fits never scrolls. A
  // distance under 1/3 truncates to no move.
  bool wheel(gui_context_t&, point_t<int>, float distance) override {
    int most = std::max(0, int(d_.rows_.size()) - visible_rows);
    d_.scroll_ = std::clamp(d_.scroll_ - int(distance * 3), 0, most);
    invalidate();
    return true;
  }

 private:
  own_file_dialog_t& d_;
};

// Only the first filter pair's pattern text is used, split on ";" with empty pieces skipped, so
// "*.png;;*.jpg" gives two patterns. A folder dialog keeps no patterns.
own_file_dialog_t::own_file_dialog_t(bool save, const std::string& title, const std::string& filter,
                                     const std::string& name, bool folder)
    : save_(save), folder_mode_(folder), title_(title) {
  auto pairs = platform::parse_filter(filter);
  if (!pairs.empty() && !folder) {
    std::string p = pairs[0].second;
    std::size_t at = 0;
    // The loop runs once more when at equals the size, so the last piece (ending at the text's
    // end) is taken; at then becomes size + 1 and the loop stops.
    while (at <= p.size()) {
      std::size_t semi = p.find(';', at);
      if (semi == std::string::npos) semi = p.size();
      if (semi > at) patterns_.push_back(p.substr(at, semi - at));
      at = semi + 1;
    }
  }
  // "/home/x/a.txt" splits into start "/home/x/" and file "a.txt"; a name without a slash starts
  // in the working directory.
  std::string start, file = name;
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    start = name.substr(0, slash + 1);
    file = name.substr(slash + 1);
  } else {
#ifdef _WIN32
    wchar_t cwd[4096];
    // Backslashes become "/" because every path test below looks for "/" only.
    start = ::_wgetcwd(cwd, 4096) ? utf8_text(cwd) + "/" : "C:/";
    std::replace(start.begin(), start.end(), '\\', '/');
#else
    char cwd[4096];
    start = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "/";
#endif
  }
  // list() leaves folder_ untouched when the folder cannot be opened, and folder_ is still empty
  // here, so an empty folder_ means the start folder failed.
  list(start);
  if (folder_.empty()) list("/");  // the folder named is gone
  field_ = folder_ + (folder ? "" : file);

  rect_t<int> screen = platform::screen_size();
  int x = std::max(0, (screen.width() - dialog_w) / 2), y = std::max(0, (screen.height() - dialog_h) / 2);
  // The handler returns 0 for events it takes and -1 for the rest: closing cancels, the listed
  // keys go to key(), characters go to type().
  window_ = std::make_unique<platform::window_t>(
      platform::kind_dialog, title, rect_t<int>{x, y, x + dialog_w, y + dialog_h}, nullptr,
      [this](platform::window_t& w, int event) {
        switch (event) {
          case platform::event_close: cancel(); return 0;
          case platform::event_key_down:
          case platform::event_key_repeat:
            switch (w.input.key) {
              case platform::key_enter:
              case platform::key_escape:
              case platform::key_backspace:
              case platform::key_up:
              case platform::key_down:
              case platform::key_page_up:
              case platform::key_page_down:
              case platform::key_tab: key(w.input.key, w.input.shift); return 0;
              default: return -1;
            }
          case platform::event_char: type(w.input.key); return 0;
          case platform::event_wheel:
            // root_ is set only after create() succeeds, so a wheel event arriving earlier is
            // dropped.
            if (root_) root_->route_wheel(w.input.wheel);
            return 0;
          default: return -1;
        }
      },
      this);
  // On failure the dialog is already finished with status failed, so step() returns false before
  // pump or render touch the null root_.
  if (!window_->create()) {
    result_ = {platform::dialog_result_t::failed, 1};
    finished_ = true;
    return;
  }
  root_ = std::make_unique<window_t>(window_.get(), rect_t<int>{0, 0, dialog_w, dialog_h}, nullptr, "file dialog");
  view_ = new dialog_view_t(*this);
  root_->root().add_child(view_);
  root_->surface()->show();
  window_->show();
  window_->bring_to_foreground();
}

// root_ was built on window_.get(), so it is released before the platform window it points to.
own_file_dialog_t::~own_file_dialog_t() {
  root_.reset();
  window_.reset();
}

// No patterns accepts everything. "*.*" and "*" are accepted outright, so "*.*" also takes names
// without a dot; other patterns are matched without regard to case.
bool own_file_dialog_t::matches(const std::string& file) const {
  if (patterns_.empty()) return true;
  for (const auto& p : patterns_)
#ifdef _WIN32
    if (p == "*.*" || p == "*" || ::PathMatchSpecW(wide_text(file).c_str(), wide_text(p).c_str())) return true;
#else
    if (p == "*.*" || p == "*" || ::fnmatch(p.c_str(), file.c_str(), FNM_CASEFOLD) == 0) return true;
#endif
  return false;
}

// When the folder cannot be opened, only the message changes; rows, selection and folder stay as
// they were. An error partway through keeps the entries read so far. On success, folders (sorted,
// each with "/") come before sorted files. A folder dialog puts "./" first, and "../" is added
// except at "/". Selection, scrolling, the message and any pending creation offer are reset.
void own_file_dialog_t::list(const std::string& folder) {
  std::string f = with_slash(folder);
  std::error_code ec;
  std::filesystem::directory_iterator it(f, ec), end;
  if (ec) {
    say("Cannot open " + f + ": " + ec.message());
    return;  // stay where we are
  }
  std::vector<std::string> folders, files;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string n = it->path().filename().string();
    // Names starting with "." are hidden, which also skips "." and "..".
    if (n.empty() || n[0] == '.') continue;
    std::error_code kind;
    // An entry whose kind cannot be read counts as a file and is shown only if it matches.
    if (it->is_directory(kind)) folders.push_back(n + "/");
    else if (!folder_mode_ && matches(n)) files.push_back(n);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  rows_.clear();
  if (folder_mode_) rows_.push_back("./");
  if (f != "/") rows_.push_back("../");
  rows_.insert(rows_.end(), folders.begin(), folders.end());
  rows_.insert(rows_.end(), files.begin(), files.end());
  folder_ = f;
  selected_ = -1;
  scroll_ = 0;
  say("");
  if (view_) view_->invalidate();
}

// Paths are UTF-8: a typed character of any layout goes in as its UTF-8 bytes.
void own_file_dialog_t::type(int ch) {
  // Control characters, DEL, values beyond U+10FFFF and surrogate halves cannot be encoded, so
  // they are ignored.
  if (ch < 32 || ch == 127 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return;
  focus_ = focus_field;
  say("");
  if (ch == '/' && !field_.empty() && field_.back() == '/') {
    // A slash on the folder shown starts a path from the root; elsewhere a doubled slash is dropped.
    if (field_ == folder_) field_ = "/";
  } else if (ch < 0x80) {
    field_ += char(ch);
  } else {
    // The lead byte's marker bits come from shifting 0xFF00. For U+00E9, extra = 1 gives lead 0xC0
    // | (0xE9 >> 6) = 0xC3, then continuation 0x80 | 0x29 = 0xA9.
    int extra = ch < 0x800 ? 1 : ch < 0x10000 ? 2 : 3;
    field_ += char(((0xFF00 >> (extra + 1)) & 0xFF) | (ch >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i) field_ += char(0x80 | ((ch >> (6 * i)) & 0x3F));
  }
  if (view_) view_->invalidate();
}

void own_file_dialog_t::key(int code, bool shift) {
  switch (code) {
    case platform::key_enter: enter(); break;
    case platform::key_escape: cancel(); break;
    case platform::key_backspace:
      focus_ = focus_field;
      // Backspace on an empty field, or on the bare folder path, goes up a folder instead of
      // deleting.
      if (field_.empty() || field_ == folder_) {
        go_up();
        break;
      }
      // One character back: its continuation bytes and its first byte.
      while (!field_.empty() && (static_cast<unsigned char>(field_.back()) & 0xC0) == 0x80) field_.pop_back();
      if (!field_.empty()) field_.pop_back();
      break;
    // Up with nothing selected goes to the last row; select() clamps every index, so Up from row 0
    // and Down past the end both stay put.
    case platform::key_up: select(selected_ < 0 ? int(rows_.size()) - 1 : selected_ - 1); break;
    case platform::key_down: select(selected_ + 1); break;
    case platform::key_page_up: select(std::max(0, selected_ - visible_rows)); break;
    case platform::key_page_down: select(selected_ + visible_rows); break;
    // Adding 3 modulo 4 steps backwards: from focus_field (0), Shift+Tab lands on focus_cancel
    // (3).
    case platform::key_tab: focus_ = focus_t((focus_ + (shift ? 3 : 1)) % 4); break;
    default: break;
  }
  if (view_) view_->invalidate();
}

void own_file_dialog_t::select(int row) {
  if (rows_.empty()) return;
  selected_ = std::clamp(row, 0, int(rows_.size()) - 1);
  focus_ = focus_list;
  // Scrolls just enough to keep the selection visible: selecting row 20 with scroll 0 sets scroll
  // to 20 - 14 + 1 = 7.
  if (selected_ < scroll_) scroll_ = selected_;
  if (selected_ >= scroll_ + visible_rows) scroll_ = selected_ - visible_rows + 1;
  const std::string& name = rows_[std::size_t(selected_)];
  // A file row puts its full path in the field; a folder row leaves the field as typed.
  if (name.back() != '/') field_ = folder_ + name;
  if (view_) view_->invalidate();
}

void own_file_dialog_t::click_row(int row, bool double_click) {
  if (row < 0 || row >= int(rows_.size())) return;
  select(row);
  if (double_click) open_row(row);
}

// "./" chooses the shown folder, "../" goes up, and a file is chosen through ok(), so its
// existence and overwrite checks still apply.
void own_file_dialog_t::open_row(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  const std::string name = rows_[std::size_t(row)];
  if (name == "./") {
    choose_folder(folder_);
    return;
  }
  if (name == "../") {
    go_up();
    return;
  }
  if (name.back() != '/') {
    field_ = folder_ + name;
    ok();
    return;
  }
  // In a save dialog, the typed file name follows into the new folder: field "/a/out.txt" opening
  // "b/" becomes "/a/b/out.txt". rfind giving npos + 1 = 0 keeps the whole field when it has no
  // slash.
  const std::string base = save_ && !folder_mode_ ? field_.substr(field_.rfind('/') + 1) : "";
  list(folder_ + name);
  field_ = folder_ + base;
}

void own_file_dialog_t::go_up() {
  const std::string base = save_ && !folder_mode_ ? field_.substr(field_.rfind('/') + 1) : "";
  list(parent_of(folder_));
  field_ = folder_ + base;
}

// Clearing the message also forgets the folder offered for creation, so any typed character or new
// listing means OK must be confirmed again.
void own_file_dialog_t::say(const std::string& text) {
  message_ = text;
  if (text.empty()) offered_.clear();
  if (view_) view_->invalidate();
}

// Enter acts on what has the keyboard: the list's row, a button, or the path typed.
void own_file_dialog_t::enter() {
  if (focus_ == focus_cancel) return cancel();
  if (focus_ == focus_ok) return ok();
  if (focus_ == focus_list && selected_ >= 0) return open_row(selected_);
  // A relative path is taken inside the shown folder.
  const std::string typed = field_.empty() || field_[0] == '/' ? field_ : folder_ + field_;
  // A folder dialog opens a typed folder instead of choosing it; a second Enter then finds it
  // equal to folder_ and chooses it through ok().
  if (folder_mode_ && with_slash(typed) != folder_ && is_folder(typed)) {
    list(typed);  // a folder typed: show it first
    field_ = folder_;
    return;
  }
  ok();
}

void own_file_dialog_t::choose_folder(const std::string& path) {
  field_ = with_slash(path);
  finish(true);
}

void own_file_dialog_t::ok() {
  const std::string typed = field_.empty() || field_[0] == '/' ? field_ : folder_ + field_;
  if (folder_mode_) {
    const std::string target = with_slash(typed.empty() ? folder_ : typed);
    if (is_folder(target)) return choose_folder(target);
    // A missing folder takes two OKs on the same target: the first only warns and remembers it in
    // offered_, the second creates it.
    if (offered_ != target) {
      say("There is no folder " + target + ". OK creates it.");
      offered_ = target;
      return;
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (ec || !is_folder(target)) return say("Cannot create " + target + ": " + ec.message());
    return choose_folder(target);
  }
  // Outside folder mode, a typed folder is opened rather than chosen.
  if (is_folder(typed)) {
    list(typed);
    field_ = folder_;
    return;
  }
  if (typed.empty() || typed.back() == '/') return say("There is no folder " + typed + ".");
  if (!save_) {
    if (!file_exists(typed)) return say("There is no file " + typed + ".");
    field_ = typed;
    return finish(true);
  }
  if (!is_folder(parent_of(typed))) return say("There is no folder " + parent_of(typed) + ".");
  // Button 0 is "Replace"; any other answer, including closing the box, keeps the dialog open.
  if (file_exists(typed) &&
      platform::message_box(title_, "The file " + typed + " exists. Replace it?", {"Replace", "Cancel"}) != 0)
    return;
  field_ = typed;
  finish(true);
}

void own_file_dialog_t::cancel() { finish(false); }

void own_file_dialog_t::finish(bool chosen) {
  finished_ = true;
  result_ = {chosen ? platform::dialog_result_t::chosen : platform::dialog_result_t::cancelled, 0};
  // chosen_ is written only for a choice, so a cancel leaves the previous value.
  if (chosen) chosen_ = field_;
}

// Input first, then the frame that shows it.
bool own_file_dialog_t::step() {
  if (finished_) return false;
  window_->pump();
  // Input handlers may finish the dialog during the pump; checking again skips rendering a window
  // that is done.
  if (finished_) return false;
  root_->render();
  // Another frame is requested only while something is still waiting to be drawn.
  if (root_->needs_render()) platform::request_frame();
  return true;
}

platform::dialog_result_t own_file_dialog_t::run() {
  while (step()) platform::wait_frame();
  return result_;
}

// name is both the starting path and, on a choice, the chosen path; on a cancel or failure it is
// left as given.
platform::dialog_result_t own_file_dialog(bool save, const std::string& title, const std::string& filter,
                                          std::string& name, bool folder) {
  own_file_dialog_t dialog(save, title, filter, name, folder);
  platform::dialog_result_t r = dialog.run();
  if (r.status == platform::dialog_result_t::chosen) name = dialog.chosen();
  return r;
}

void install_own_file_dialog() {
  platform::set_fallback_dialog(&own_file_dialog);
  platform::set_fallback_message_box(&own_message_box);
}

}  // namespace qo::gui
