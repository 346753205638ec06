// Tooltips: the whole text of a text element cut to its box, shown after the pointer rests on it.
#pragma once
#include <string>

#include "gui/text.h"

namespace qo::gui {

// The tooltip box itself: the text on a dark, outlined box, drawn over everything else.
class tooltip_t : public text_t {
 public:
  static constexpr int delay_ms = 500;
  static constexpr int padding = 4;
  tooltip_t();
  void draw(gui_context_t& ctx) override;
  // Takes the text and places the box near the pointer, inside area.
  void place(const std::string& text, point_t<int> pointer, const rect_t<int>& area);
};

// The topmost shown text element under a point whose text is cut to its box; null when none.
text_t* clipped_text_at(element_t* root, point_t<int> at);

}  // namespace qo::gui
