// Drawing shared by our own dialogs: text in the default font, buttons, focus marks.
#pragma once
#include <cstdint>
#include <string>

#include "gui/raster.h"

namespace qo::gui {

constexpr std::uint32_t dialog_background = 0xFF29333D, dialog_text = 0xFFFFFFFF, dialog_focus = 0xFFE0C060;

// Text with its top at y in the default font; the glyph strip holds coverage in alpha.
void draw_label(painter_t& p, int x, int y, const std::string& text, std::uint32_t colour);
// A button with its label centred; focused: framed in the focus colour.
void draw_button(painter_t& p, const rect_t<int>& r, const std::string& label, bool focused);
// The end of text that fits in width pixels of the default font, "..." in front when cut.
std::string fit_end(const std::string& text, int width);

}  // namespace qo::gui
