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
  // The cell is the fixed advance, or the space width when there is none, and never under 1.
  return std::max(1, font_->fixed_advance > 0 ? font_->fixed_advance : font_->space);
}
int console_view_t::row_height() const { return std::max(1, font_->height + line_gap); }
int console_view_t::rows() const { return std::max(1, (rect.height() - 2 * margin) / row_height()); }

// Room is left for the margin on both sides, the scroll bar and a one-pixel gap.
int console_view_t::columns() const { return std::max(1, (rect.width() - 2 * margin - bar_width - 1) / cell_width()); }

std::string console_view_t::expanded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      // Pads to the next multiple of tab_columns; out.size() counts bytes, so a multibyte UTF-8
      // character counts as more than one column here.
      out.append(tab_columns - out.size() % tab_columns, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

int console_view_t::line_rows(std::int64_t line) const {
  const std::size_t width = expanded(lines_->line(line)).size();
  // Ceiling division, with at least one row for an empty line: 25 columns of text in a 10-column
  // view take 3 rows.
  return std::max(1, int((width + std::size_t(columns()) - 1) / std::size_t(columns())));
}

std::int64_t console_view_t::last_top() const {
  std::int64_t top = lines_->end();
  // Walks back from the end adding row counts and stops before the line that would overflow: with
  // 5 rows and final lines of 2 rows each, top ends at end - 2. The last line always stays in,
  // even if it is taller than the view.
  for (int used = 0; top > lines_->first();) {
    used += line_rows(top - 1);
    if (used > rows() && top < lines_->end()) break;
    --top;
  }
  // With no lines, end - 1 is below first, and the max gives first.
  return std::max(lines_->first(), std::min(top, lines_->end() - 1));
}

bool console_view_t::at_end() const { return lines_->empty() || top_ >= last_top(); }

void console_view_t::scroll_to(std::int64_t top) {
  const std::int64_t last_top = this->last_top();
  top = std::clamp(top, lines_->first(), std::max(lines_->first(), last_top));
  // Reaching the last top turns following on, so new lines keep the view at the end; any other top
  // turns it off.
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
    // The end is clamped to the last top, which turns following on.
    case p::key_end: scroll_to(lines_->end()); return true;
    default: return false;
  }
}

void console_view_t::clamp() {
  const std::int64_t first = lines_->first(), end = lines_->end();
  if (selecting_) {
    // The selection is dropped when trimming has removed all of its lines or the lines are empty.
    if (std::max(anchor_, current_) < first || lines_->empty()) {
      selecting_ = dragging_ = false;
    } else {
      anchor_ = std::clamp(anchor_, first, end - 1);
      current_ = std::clamp(current_, first, end - 1);
    }
  }
  const std::int64_t last = std::max(first, last_top());
  // A following view jumps to the newest last top.
  top_ = follow_ ? last : std::clamp(top_, first, last);
}

void console_view_t::animate() {
  // Only a change of serial, from an append or a clear, leads to a clamp and a redraw.
  if (lines_->serial() == seen_serial_) return;
  seen_serial_ = lines_->serial();
  clamp();
  invalidate();
}

std::int64_t console_view_t::line_at(int y) const {
  const int offset = y - rect.top - margin;
  // Above the text the result counts back from top: offsets -1 to -row_height give top - 1, and
  // the next pixel up gives top - 2.
  if (offset < 0) return top_ - 1 - (-offset - 1) / row_height();
  // Wrapped lines take several rows: walk down from the top line.
  int row = offset / row_height();
  std::int64_t line = top_;
  while (line < lines_->end() && row >= line_rows(line)) row -= line_rows(line++);
  // Below the last line the result is end plus the rows left over, always outside the lines, so
  // callers treat it as beside the text.
  return line < lines_->end() ? line : line + row;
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
  // Each drag event beyond an edge scrolls one line, so holding still does not scroll.
  if (mouse.y < text_top) scroll_by(-1);
  else if (mouse.y >= text_bottom) scroll_by(1);
  // The pointer is clamped into the text area, so the line at the edge is taken.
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
  // The distance is negated and truncated toward zero: with wheel_lines 3, a distance of 0.2 gives
  // int(-0.6) = 0 and no scroll.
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
  // With no selection all lines are copied.
  if (!selecting_) return lines_->text();
  return lines_->text(selection_first(), selection_last());
}

int console_view_t::draw_line(painter_t& p, std::string_view text, int x, int y, int rows_left) const {
  // Tabs to every eighth column; a line wider than the view goes on in the rows below.
  const std::string line = expanded(text);
  const colour_t colour = unpack(ink);
  const std::size_t width = std::size_t(columns());
  std::size_t at = 0;
  int row = 0;
  do {
    std::size_t end = std::min(line.size(), at + width);
    // A row never ends inside a UTF-8 sequence.
    while (end < line.size() && end > at + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    // Rows past rows_left are counted but not drawn, so the full row count comes back and ends the
    // caller's loop.
    if (row < rows_left && end > at)
      draw_text(p, {x, y + row * row_height()}, std::string_view(line).substr(at, end - at), end - at, colour, font_);
    at = end;
    ++row;
  } while (at < line.size());
  return row;
}

void console_view_t::draw(gui_context_t& ctx) {
  painter_t& p = *ctx.painter;
  p.mode = {};
  p.fill(rect, background);
  const int x = rect.left + margin, y0 = rect.top + margin, h = row_height();
  const int n = rows();
  int row = 0;
  for (std::int64_t line = top_; row < n && line < lines_->end(); ++line) {
    const int y = y0 + row * h;
    // The highlight covers only the rows of the line that fit in the view.
    const int used = std::min(line_rows(line), n - row);
    if (selecting_ && line >= selection_first() && line <= selection_last())
      p.fill({rect.left, y, rect.right - bar_width - 1, y + used * h}, selected_background);
    row += draw_line(p, lines_->line(line), x, y, n - row);
  }
  // Where the view lies in the whole text.
  const std::int64_t total = std::max<std::int64_t>(std::int64_t(lines_->count()), n);
  const int track = rect.height() - 2;
  // With a track of 198, 20 rows and 200 lines the thumb is 19 pixels, and never less than 6.
  const int thumb = std::max(6, int(std::int64_t(track) * n / total));
  // With the same numbers and top 90 lines past first, the thumb sits at 179 * 90 / 180 = 89.
  const int at = int(std::int64_t(track - thumb) * (top_ - lines_->first()) / std::max<std::int64_t>(1, total - n));
  p.fill({rect.right - bar_width, rect.top + 1 + at, rect.right - 1, rect.top + 1 + at + thumb}, 0xFF5A6470u);
}

}  // namespace qo::gui
