// Tooltips of cut texts: finding the text under the pointer, drawing and placing the box.
#include "gui/tooltip.h"

#include <algorithm>

#include "gui/raster.h"

namespace qo::gui {

tooltip_t::tooltip_t() : text_t({0, 0, 0, 0}, "", nullptr, 0) {
  name = "tooltip";
  layer = 4;
  transparent = false;
  mouse_enabled = wheel_enabled = false;
  align = 0;
  offset_x = padding;
  text_colour = {1, 1, 1, 1};
  visible = false;
}

void tooltip_t::draw(gui_context_t& ctx) {
  if (!ctx.painter) return;
  painter_t& p = *ctx.painter;
  const paint_mode_t saved = p.mode;
  p.mode = {};
  p.fill(rect, 0xFF202830u);
  p.outline(rect, 0xFFC8C8C0u);
  p.mode = saved;
  text_t::draw(ctx);
}

void tooltip_t::place(const std::string& text, point_t<int> pointer, const rect_t<int>& area) {
  set_text(text);
  const font_t& f = font_in_use();
  const int w = std::min(area.width(), text_width(f, text) + 2 * padding + 2);
  const int h = f.height + padding;
  // Below and right of the pointer; above it when there is no room below.
  int left = std::clamp(pointer.x + 8, area.left, std::max(area.left, area.right - w));
  int top = pointer.y + 18;
  if (top + h > area.bottom) top = std::max(area.top, pointer.y - 4 - h);
  rect = {left, top, left + w, top + h};
}

namespace {
void find_clipped(element_t* e, point_t<int> at, text_t*& found) {
  if (!e->visible) return;
  if (auto* t = dynamic_cast<text_t*>(e);
      t && e->rect.contains(at.x, at.y) && !dynamic_cast<tooltip_t*>(e) && t->clipped())
    found = t;
  for (element_t* c : e->children) find_clipped(c, at, found);
}
}  // namespace

text_t* clipped_text_at(element_t* root, point_t<int> at) {
  text_t* found = nullptr;
  if (root) find_clipped(root, at, found);
  return found;
}

}  // namespace qo::gui
