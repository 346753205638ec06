// The text element: a label or value text with inline colour codes, frame, underline,
// strike-through, shadow and caret; and drawing text with a font.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/font.h"
#include "gui/element.h"
#include "gui/text_metrics.h"

namespace qo::gui {

// Draws the first count characters (0: all) with their top edge at pos.y, each glyph pixel
// the colour with its alpha weighted by the glyph's, blended. No font: the default font.
void draw_text(painter_t& painter, point_t<int> pos, std::string_view text, std::size_t count, const colour_t& colour,
               const font_t* font = nullptr);

// A container's caption: the name in the default font, centred, on a black box (alpha 0xC0).
void draw_caption(painter_t& painter, const rect_t<int>& r, const std::string& text);

// A colour code taken out of a text: the byte 12 and red, green, blue (all non-zero), or a
// lone control byte that has no effect.
struct text_code_t {
  std::size_t position = 0;  // in the plain text
  std::array<std::uint8_t, 4> bytes{};
  std::uint8_t length = 1;  // 4 for a colour, 1 for a lone byte
  bool is_colour() const { return length == 4; }
};

class text_t : public control_t {
 public:
  text_t(const rect_t<int>& r, const char* text, notifier_t* notifier, int id);

  void draw(gui_context_t& ctx) override;

  // Sets the full text (cut to max characters when max >= 1) and splits it into the plain
  // text and the code list; linked text elements follow. Does not notify.
  void set_text(std::string_view text, int max = 0);
  // Joins the plain text and the code list into the full text; notifies when it changed.
  void rebuild_text();
  // The text that is drawn: the display override, else the plain text.
  std::string_view shown_text() const { return display_override ? std::string_view(*display_override) : plain_text; }
  // Where the text starts when drawn (alignment and offsets applied), and its width (with
  // the ellipsis when it is cut).
  point_t<int> text_origin(int* width = nullptr) const;
  // Characters of the shown text that fit the box; fewer than all when the text is cut and
  // ends in an ellipsis (never while a display override, such as typing, is shown).
  std::size_t fitting_count() const;
  bool clipped() const { return fitting_count() < shown_text().size(); }
  static constexpr const char* ellipsis = "...";

  colour_t text_colour{1, 1, 1, 1};
  colour_t frame_colour{1, 1, 1, 1};
  bool frame = false;
  colour_t underline_colour{1, 1, 1, 1};
  bool underline = false;
  colour_t strike_colour{1, 1, 1, 1};
  bool strike_through = false;
  colour_t shadow_colour{0, 0, 0, 0.5f};
  int align = 2;  // 0 left, 1 right, 2 centre
  int offset_x = 0, offset_y = 0;
  const font_t* font = nullptr;  // null: the default font
  std::string full_text;
  std::string plain_text;
  const std::string* display_override = nullptr;
  std::vector<text_code_t> codes;
  bool caret_shown = false;
  int caret_position = 0;

 protected:
  const font_t& font_in_use() const;
};

}  // namespace qo::gui
