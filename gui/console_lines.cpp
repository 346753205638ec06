// The console's line buffer.
#include "gui/console_lines.h"

#include <algorithm>

namespace qo::gui {

void console_lines_t::append(std::string_view text) {
  // Empty text changes nothing, not even the serial.
  if (text.empty()) return;
  ++serial_;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view piece = text.substr(0, feed);
    // A piece joins the open last line: "a\nb" then "c" gives the lines "a" and "bc".
    if (open_) lines_.back().append(piece);
    else lines_.emplace_back(piece);
    if (feed == std::string_view::npos) {
      // Text without a final feed leaves its last line open; a final feed closes it and adds no
      // empty line.
      open_ = true;
      break;
    }
    open_ = false;
    text.remove_prefix(feed + 1);
  }
  trim();
}

void console_lines_t::trim() {
  while (lines_.size() > limit_) {
    lines_.pop_front();
    // first_ grows with each dropped line, so line numbers keep naming the same text.
    ++first_;
  }
}

void console_lines_t::clear() {
  // first_ jumps to the old end, so numbers used before the clear are not given out again.
  first_ = end();
  lines_.clear();
  open_ = false;
  ++serial_;
}

std::string_view console_lines_t::line(std::int64_t n) const {
  if (n < first_ || n >= end()) return {};
  return lines_[std::size_t(n - first_)];
}

std::string console_lines_t::text(std::int64_t from, std::int64_t to) const {
  from = std::max(from, first_);
  to = std::min(to, end() - 1);
  std::string out;
  for (std::int64_t n = from; n <= to; ++n) {
    out += lines_[std::size_t(n - first_)];
    // Every line ends with a feed except the last one while it is open.
    if (n + 1 < end() || !open_) out += '\n';
  }
  return out;
}

}  // namespace qo::gui
