// The console view: lines drawn in cells of the fixed-advance font, tabs to every eighth
// column, a selection of whole lines, and a scroll position that follows the end.
#include "gui/console_view.h"

#include <algorithm>

#include "gui/text.h"
#include "platform/keys.h"

namespace qo::gui {

namespace {
constexpr int margin = 4;
constexpr int bar_width = 4;
constexpr int line_gap = 1;
}  // namespace

console_view_t::console_view_t(const rect_t<int>& r, const console_lines_t* lines, const font_t* font)
    : element_t(r), lines_(lines), font_(font ? font : &fixed_font()) {
  type_name = "console";
  layer = 3;
  left_button = true;
  transparent = false;
  animated = true;
}

int console_view_t::cell_width() const {
  return std::max(1, font_->fixed_advance > 0 ? font_->fixed_advance : font_->space);
}
int console_view_t::row_height() const { return std::max(1, font_->height + line_gap); }
int console_view_t::rows() const { return std::max(1, (rect.height() - 2 * margin) / row_height()); }

bool console_view_t::at_end() const { return top_ + rows() >= lines_->end(); }

void console_view_t::scroll_to(std::int64_t top) {
  const std::int64_t last_top = std::max(lines_->first(), lines_->end() - rows());
  top = std::clamp(top, lines_->first(), last_top);
  follow_ = top == last_top;
  if (top == top_) return;
  top_ = top;
  invalidate();
}

bool console_view_t::scroll_key(int key) {
  namespace p = qo::platform;
  const int page = std::max(1, rows() - 1);
  switch (key) {
    case p::key_page_up: scroll_by(-page); return true;
    case p::key_page_down: scroll_by(page); return true;
    case p::key_up: scroll_by(-1); return true;
    case p::key_down: scroll_by(1); return true;
    case p::key_home: scroll_to(lines_->first()); return true;
    case p::key_end: scroll_to(lines_->end()); return true;
    default: return false;
  }
}

void console_view_t::clamp() {
  const std::int64_t first = lines_->first(), end = lines_->end();
  if (selecting_) {
    if (std::max(anchor_, current_) < first || lines_->empty()) {
      selecting_ = dragging_ = false;
    } else {
      anchor_ = std::clamp(anchor_, first, end - 1);
      current_ = std::clamp(current_, first, end - 1);
    }
  }
  const std::int64_t last_top = std::max(first, end - rows());
  top_ = follow_ ? last_top : std::clamp(top_, first, last_top);
}

void console_view_t::animate() {
  if (lines_->serial() == seen_serial_) return;
  seen_serial_ = lines_->serial();
  clamp();
  invalidate();
}

std::int64_t console_view_t::line_at(int y) const {
  const int offset = y - rect.top - margin;
  const int row = offset >= 0 ? offset / row_height() : -1 - (-offset - 1) / row_height();
  return top_ + row;
}

void console_view_t::press(int& result, gui_context_t&, point_t<int> mouse) {
  const std::int64_t n = line_at(mouse.y);
  if (n < lines_->first() || n >= lines_->end()) {
    // A press beside the text lets go of the selection.
    clear_selection();
    result = 0;
    return;
  }
  selecting_ = dragging_ = true;
  anchor_ = current_ = n;
  invalidate();
  result = 1;
}

bool console_view_t::drag(gui_context_t&, point_t<int> mouse) {
  if (!dragging_) return false;
  // Beyond the top or bottom edge the view scrolls a line per move.
  const int text_top = rect.top + margin, text_bottom = text_top + rows() * row_height();
  if (mouse.y < text_top)
    scroll_by(-1);
  else if (mouse.y >= text_bottom)
    scroll_by(1);
  const std::int64_t under = line_at(std::clamp(mouse.y, text_top, text_bottom - 1));
  const std::int64_t n = std::clamp(under, lines_->first(), std::max(lines_->first(), lines_->end() - 1));
  if (n != current_) {
    current_ = n;
    invalidate();
  }
  return true;
}

bool console_view_t::release(gui_context_t&, point_t<int>) {
  dragging_ = false;
  return false;
}

bool console_view_t::wheel(gui_context_t&, point_t<int>, float distance) {
  const int lines = int(-distance * wheel_lines);
  if (lines != 0) scroll_by(lines);
  return true;
}

void console_view_t::clear_selection() {
  if (!selecting_) return;
  selecting_ = dragging_ = false;
  invalidate();
}

std::string console_view_t::copy_text() const {
  if (!selecting_) return lines_->text();
  return lines_->text(selection_first(), selection_last());
}

void console_view_t::draw_line(painter_t& p, std::string_view text, int x, int y) const {
  const colour_t colour = unpack(ink);
  int column = 0;
  const int limit = (rect.right - x) / cell_width() + 1;
  while (!text.empty() && column < limit) {
    const std::size_t tab = text.find('\t');
    const std::string_view run = text.substr(0, tab);
    if (!run.empty())
      draw_text(p, {x + column * cell_width(), y}, run, std::min(run.size(), std::size_t(limit - column)), colour, font_);
    column += int(std::min<std::size_t>(run.size(), std::size_t(limit)));
    if (tab == std::string_view::npos) break;
    column = (column / tab_columns + 1) * tab_columns;
    text.remove_prefix(tab + 1);
  }
}

void console_view_t::draw(gui_context_t& ctx) {
  painter_t& p = *ctx.painter;
  p.mode = {};
  p.fill(rect, background);
  const int x = rect.left + margin, y0 = rect.top + margin, h = row_height();
  const int n = rows();
  for (int row = 0; row < n; ++row) {
    const std::int64_t line = top_ + row;
    if (line >= lines_->end()) break;
    const int y = y0 + row * h;
    if (selecting_ && line >= selection_first() && line <= selection_last())
      p.fill({rect.left, y, rect.right - bar_width - 1, y + h}, selected_background);
    draw_line(p, lines_->line(line), x, y);
  }
  // Where the view lies in the whole text.
  const std::int64_t total = std::max<std::int64_t>(std::int64_t(lines_->count()), n);
  const int track = rect.height() - 2;
  const int thumb = std::max(6, int(std::int64_t(track) * n / total));
  const int at = int(std::int64_t(track - thumb) * (top_ - lines_->first()) / std::max<std::int64_t>(1, total - n));
  p.fill({rect.right - bar_width, rect.top + 1 + at, rect.right - 1, rect.top + 1 + at + thumb}, 0xFF5A6470u);
}

}  // namespace qo::gui
