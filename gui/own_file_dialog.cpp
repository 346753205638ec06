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
#include "gui/text_metrics.h"
#include "platform/file_dialog.h"
#include "platform/keys.h"

namespace qo::gui {

namespace {

constexpr int dialog_w = 440, dialog_h = 300, row_h = 14;
constexpr rect_t<int> field_rect{8, 24, 432, 42}, list_rect{8, 48, 432, 262};
constexpr rect_t<int> ok_rect{272, 270, 346, 292}, cancel_rect{356, 270, 432, 292};
constexpr int visible_rows = (list_rect.bottom - list_rect.top) / row_h;

// Draws text with its top at y in the default font; the glyph strip holds coverage in alpha.
void draw_label(painter_t& p, int x, int y, const std::string& text, std::uint32_t colour) {
  const font_t& font = default_font();
  if (!font.loaded || font.glyph_image.bytes_per_pixel != 4 || !font.glyph_image.pixels) return;
  paint_mode_t saved = p.mode;
  p.mode = {};
  p.mode.blend = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    glyph_box_t box = glyph_box(font, c);
    if (box.width > 0) {
      int from = font.glyph_positions[glyph_of(c)];
      for (int gy = 0; gy < font.glyph_image.height; ++gy) {
        const std::uint32_t* row = font.glyph_image.row32(gy);
        for (int gx = 0; gx < box.width && from + gx < font.glyph_image.width; ++gx) {
          std::uint32_t a = row[from + gx] >> 24;
          if (!a) continue;
          std::uint32_t weighted = (colour & 0x00FFFFFFu) | (a * (colour >> 24) / 255) << 24;
          p.fill({x + box.leading + gx, y + gy, x + box.leading + gx + 1, y + gy + 1}, weighted);
        }
      }
    }
    x += advance(font, c, next);
  }
  p.mode = saved;
}

std::string parent_of(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  std::size_t slash = f.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : f.substr(0, slash + 1);
}

bool is_folder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

class dialog_view_t : public control_t {
 public:
  dialog_view_t(own_file_dialog_t& d) : control_t({0, 0, dialog_w, dialog_h}, nullptr, 0), d_(d) {
    left_button = true;
    transparent = false;
  }

  void draw(gui_context_t& ctx) override {
    painter_t& p = *ctx.painter;
    p.fill(rect, 0xFF29333D);
    draw_label(p, 8, 8, d_.title_, 0xFFFFFFFF);
    p.fill(field_rect, 0xFF101418);
    p.outline(field_rect, 0xFF808890);
    std::string shown = d_.field_;
    // Keep the end of a long path in view.
    while (shown.size() > 1 && text_width(default_font(), shown) > field_rect.width() - 8) shown.erase(0, 1);
    draw_label(p, field_rect.left + 4, field_rect.top + 4, shown + "_", 0xFFFFFFFF);
    p.fill(list_rect, 0xFF1A2026);
    p.outline(list_rect, 0xFF808890);
    for (int i = 0; i < visible_rows; ++i) {
      int index = d_.scroll_ + i;
      if (index >= int(d_.rows_.size())) break;
      rect_t<int> row{list_rect.left + 1, list_rect.top + 1 + i * row_h, list_rect.right - 1,
                      list_rect.top + 1 + (i + 1) * row_h};
      if (index == d_.selected_) p.fill(row, 0xFF405878);
      const std::string& name = d_.rows_[std::size_t(index)];
      draw_label(p, row.left + 4, row.top + 1, name, name.back() == '/' ? 0xFFC0D8FF : 0xFFFFFFFF);
    }
    for (const auto& [r, label] : {std::pair{ok_rect, "OK"}, std::pair{cancel_rect, "Cancel"}}) {
      p.fill_rounded(r, {4, 4, 4, 4}, 0xFF606870);
      int w = text_width(default_font(), label);
      draw_label(p, r.left + (r.width() - w) / 2, r.top + 6, label, 0xFFFFFFFF);
    }
  }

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

  bool wheel(gui_context_t&, point_t<int>, float distance) override {
    int most = std::max(0, int(d_.rows_.size()) - visible_rows);
    d_.scroll_ = std::clamp(d_.scroll_ - int(distance * 3), 0, most);
    invalidate();
    return true;
  }

 private:
  own_file_dialog_t& d_;
};

own_file_dialog_t::own_file_dialog_t(bool save, const std::string& title, const std::string& filter,
                                     const std::string& name)
    : save_(save), title_(title) {
  auto pairs = platform::parse_filter(filter);
  if (!pairs.empty()) {
    std::string p = pairs[0].second;
    std::size_t at = 0;
    while (at <= p.size()) {
      std::size_t semi = p.find(';', at);
      if (semi == std::string::npos) semi = p.size();
      if (semi > at) patterns_.push_back(p.substr(at, semi - at));
      at = semi + 1;
    }
  }
  std::string start, file = name;
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    start = name.substr(0, slash + 1);
    file = name.substr(slash + 1);
  } else {
#ifdef _WIN32
    wchar_t cwd[4096];
    start = ::_wgetcwd(cwd, 4096) ? utf8_text(cwd) + "/" : "C:/";
    std::replace(start.begin(), start.end(), '\\', '/');
#else
    char cwd[4096];
    start = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "/";
#endif
  }
  list(start);
  field_ = folder_ + file;

  rect_t<int> screen = platform::screen_size();
  int x = std::max(0, (screen.width() - dialog_w) / 2), y = std::max(0, (screen.height() - dialog_h) / 2);
  window_ = std::make_unique<platform::window_t>(
      platform::kind_main, title, rect_t<int>{x, y, x + dialog_w, y + dialog_h}, nullptr,
      [this](platform::window_t& w, int event) {
        switch (event) {
          case platform::event_close: cancel(); return 0;
          case platform::event_key_down:
          case platform::event_key_repeat: {
            int code = w.input.key;
            if (code == platform::key_enter || code == platform::key_escape || code == platform::key_backspace) {
              key(code);
              return 0;
            }
            return -1;
          }
          case platform::event_char: type(w.input.key); return 0;
          case platform::event_wheel:
            if (root_) root_->route_wheel(w.input.wheel);
            return 0;
          default: return -1;
        }
      });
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

own_file_dialog_t::~own_file_dialog_t() {
  root_.reset();
  window_.reset();
}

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

void own_file_dialog_t::list(const std::string& folder) {
  std::string f = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
  std::error_code ec;
  std::filesystem::directory_iterator it(f, ec), end;
  if (ec) return;  // unreadable: stay where we are
  std::vector<std::string> folders, files;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string n = it->path().filename().string();
    if (n.empty() || n[0] == '.') continue;
    std::error_code kind;
    if (it->is_directory(kind))
      folders.push_back(n + "/");
    else if (matches(n))
      files.push_back(n);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  rows_.clear();
  if (f != "/") rows_.push_back("../");
  rows_.insert(rows_.end(), folders.begin(), folders.end());
  rows_.insert(rows_.end(), files.begin(), files.end());
  folder_ = f;
  selected_ = -1;
  scroll_ = 0;
  if (view_) view_->invalidate();
}

// Paths are UTF-8: a typed character of any layout goes in as its UTF-8 bytes.
void own_file_dialog_t::type(int ch) {
  if (ch < 32 || ch == 127 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return;
  if (ch < 0x80) {
    field_ += char(ch);
  } else {
    int extra = ch < 0x800 ? 1 : ch < 0x10000 ? 2 : 3;
    field_ += char(((0xFF00 >> (extra + 1)) & 0xFF) | (ch >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i) field_ += char(0x80 | ((ch >> (6 * i)) & 0x3F));
  }
  if (view_) view_->invalidate();
}

void own_file_dialog_t::key(int code) {
  if (code == platform::key_enter) ok();
  if (code == platform::key_escape) cancel();
  if (code == platform::key_backspace) {
    // One character back: its continuation bytes and its first byte.
    while (!field_.empty() && (static_cast<unsigned char>(field_.back()) & 0xC0) == 0x80) field_.pop_back();
    if (!field_.empty()) field_.pop_back();
  }
  if (view_) view_->invalidate();
}

void own_file_dialog_t::click_row(int row, bool double_click) {
  if (row < 0 || row >= int(rows_.size())) return;
  const std::string name = rows_[std::size_t(row)];
  selected_ = row;
  bool folder = name.back() == '/';
  if (folder && double_click) {
    std::string base = save_ ? field_.substr(field_.rfind('/') + 1) : "";
    list(name == "../" ? parent_of(folder_) : folder_ + name);
    field_ = folder_ + base;
  } else if (!folder) {
    field_ = folder_ + name;
    if (double_click) ok();
  }
  if (view_) view_->invalidate();
}

void own_file_dialog_t::ok() {
  if (is_folder(field_)) {
    list(field_);
    field_ = folder_;
    return;
  }
  if (field_.empty() || field_.back() == '/') return;
  if (!save_) {
    if (file_exists(field_)) finish(true);
    return;
  }
  if (!is_folder(parent_of(field_)) && field_.find('/') != std::string::npos) return;
  if (file_exists(field_) &&
      platform::message_box(title_, "The file " + field_ + " exists. Replace it?", {"Replace", "Cancel"}) != 0)
    return;
  finish(true);
}

void own_file_dialog_t::cancel() { finish(false); }

void own_file_dialog_t::finish(bool chosen) {
  finished_ = true;
  result_ = {chosen ? platform::dialog_result_t::chosen : platform::dialog_result_t::cancelled, 0};
  if (chosen) chosen_ = field_;
}

bool own_file_dialog_t::step() {
  if (finished_) return false;
  root_->render();
  window_->pump();
  return !finished_;
}

platform::dialog_result_t own_file_dialog_t::run() {
  while (step()) platform::wait_frame();
  return result_;
}

platform::dialog_result_t own_file_dialog(bool save, const std::string& title, const std::string& filter,
                                          std::string& name) {
  own_file_dialog_t dialog(save, title, filter, name);
  platform::dialog_result_t r = dialog.run();
  if (r.status == platform::dialog_result_t::chosen) name = dialog.chosen();
  return r;
}

void install_own_file_dialog() { platform::set_fallback_dialog(&own_file_dialog); }

}  // namespace qo::gui
