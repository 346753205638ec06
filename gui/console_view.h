// A fixed-width view of the console's lines: scrolling that follows the end, and line selection.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/font.h"
#include "gui/console_lines.h"
#include "gui/element.h"

namespace qo::gui {

class console_view_t : public element_t {
 public:
  static constexpr int tab_columns = 8;
  static constexpr int wheel_lines = 3;

  console_view_t(const rect_t<int>& r, const console_lines_t* lines, const font_t* font = nullptr);

  void draw(gui_context_t& ctx) override;
  void press(int& result, gui_context_t& ctx, point_t<int> mouse) override;
  bool drag(gui_context_t& ctx, point_t<int> mouse) override;
  bool release(gui_context_t& ctx, point_t<int> mouse) override;
  bool wheel(gui_context_t& ctx, point_t<int> mouse, float distance) override;
  // Follows the end when new text arrived while the view was there.
  void animate() override;

  // Page Up / Page Down, Home / End (toolkit key codes); false for any other key.
  bool scroll_key(int key);
  void scroll_to(std::int64_t top);
  void scroll_by(std::int64_t lines) { scroll_to(top_ + lines); }
  std::int64_t top() const { return top_; }
  int rows() const;
  int cell_width() const;
  int row_height() const;
  // Cells a row holds; a longer line wraps into the rows below it.
  int columns() const;
  int line_rows(std::int64_t line) const;
  bool at_end() const;

  bool has_selection() const { return selecting_; }
  std::int64_t selection_first() const { return anchor_ < current_ ? anchor_ : current_; }
  std::int64_t selection_last() const { return anchor_ < current_ ? current_ : anchor_; }
  void clear_selection();
  // The selected lines as printed, or the whole text when nothing is selected.
  std::string copy_text() const;

  std::uint32_t background = 0xFF14181Cu;
  std::uint32_t ink = 0xFFD8D8D0u;
  std::uint32_t selected_background = 0xFF2E4A78u;

 private:
  // The line under a window position (may lie outside the lines).
  std::int64_t line_at(int y) const;
  // Keeps the view and the selection inside the lines that are left.
  void clamp();
  // Draws a line in as many rows as it takes (at most rows_left); returns the rows it takes.
  int draw_line(painter_t& p, std::string_view text, int x, int y, int rows_left) const;
  // The top line at which the last line shows at the bottom.
  std::int64_t last_top() const;
  static std::string expanded(std::string_view text);

  const console_lines_t* lines_;
  const font_t* font_;
  std::int64_t top_ = 0;
  bool follow_ = true;
  std::uint64_t seen_serial_ = 0;
  bool selecting_ = false;
  bool dragging_ = false;
  std::int64_t anchor_ = 0, current_ = 0;
};

}  // namespace qo::gui
