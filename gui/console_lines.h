// The console's text as lines: appended in pieces as printed, the oldest dropped past a limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qo::gui {

class console_lines_t {
 public:
  static constexpr std::size_t default_limit = 100000;
  explicit console_lines_t(std::size_t limit = default_limit) : limit_(limit < 1 ? 1 : limit) {}

  // Appends printed text; a line feed ends a line, the text after the last one stays open.
  void append(std::string_view text);
  void clear();

  // Lines are numbered from the start of the run, so a number keeps naming the same line
  // while older ones are dropped. The open last line counts when it holds text.
  std::int64_t first() const { return first_; }
  std::int64_t end() const { return first_ + std::int64_t(lines_.size()); }
  std::size_t count() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  // The text of line n without its line feed; empty outside [first, end).
  std::string_view line(std::int64_t n) const;
  // Lines [from, to] as printed: each with its line feed, the open last line without one.
  std::string text(std::int64_t from, std::int64_t to) const;
  std::string text() const { return text(first_, end() - 1); }
  std::size_t limit() const { return limit_; }
  // Grows with every append: lets a view know that something new arrived.
  std::uint64_t serial() const { return serial_; }

 private:
  void trim();

  std::deque<std::string> lines_;
  bool open_ = false;  // the last line has no line feed yet
  std::int64_t first_ = 0;
  std::size_t limit_;
  std::uint64_t serial_ = 0;
};

}  // namespace qo::gui
