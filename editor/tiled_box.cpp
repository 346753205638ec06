// The tiled box and its frame styles.
#include "editor/tiled_box.h"

#include "graphics/catalogue.h"
#include "gui/raster.h"

namespace navero_edit {

namespace {

// Marks a piece slot that the style has no image for; that slot stays null.
constexpr int none = -1;

// Position in the frame series of each piece slot, by style (1: 16 pieces; 2 and 3: 8).
// Slot order: corners TL TR BL BR; top 2nd, edge, 2nd-last; left; right; bottom; fill.
constexpr std::array<std::array<int, tiled_box_t::piece_count>, 2> frame_layouts{{
    {0, 4, 11, 15, 1, 2, 3, 5, 7, 9, 6, 8, 10, 12, 13, 14, none},
    {0, 2, 5, 7, none, 1, none, none, 3, none, none, 4, none, none, 6, none, none},
}};

}  // namespace

tiled_box_t::tiled_box_t(const qo::rect_t<int>& r, int cell_) : element_t(r), cell(cell_) {
  name = "tiled box";
  type_name = "tiled box";
}

void tiled_box_t::clear() {
  pieces.fill(nullptr);
  invalidate();
}

// Style 1 takes 16 pieces and styles 2 and 3 share the 8-piece layout with no fill. With style 2
// and first 100, the top edge comes from entry 101, the left edge from 103, the right edge from
// 104 and the bottom edge from 106. A negative first or a style outside 1..3 clears every piece.
void tiled_box_t::set_frame(const bitmaps_t& catalogue, std::int32_t first, int style) {
  std::array<const qo::bitmap_t*, piece_count> chosen{};
  if (first >= 0 && style >= 1 && style <= 3) {
    const auto& layout = frame_layouts[style == 1 ? 0 : 1];
    for (int slot = 0; slot < piece_count; ++slot)
      if (layout[std::size_t(slot)] != none)
        chosen[std::size_t(slot)] = catalogue.at(first + layout[std::size_t(slot)]);
  }
  // Redrawing the frame redraws the background beneath it: only when it changed.
  if (chosen == pieces) return;
  pieces = chosen;
  invalidate();
}

// With n = 5, k = 1 takes second, k = 2 edge and k = 3 second_last; with n = 3, k = 1 matches both
// ends and second wins.
const qo::bitmap_t* tiled_box_t::along(int k, int n, piece_t second, piece_t edge, piece_t second_last) const {
  // k runs over the cells between the corners, 1 .. n - 2.
  if (k == 1 && pieces[second]) return pieces[second];
  if (k == n - 2 && pieces[second_last]) return pieces[second_last];
  return pieces[edge];
}

// Cells are whole multiples of cell, so pixels past the last full column or row get no piece.
// Corners are tested before edges, so a box one cell wide gets its top-left piece in its top cell.
const qo::bitmap_t* tiled_box_t::piece_at(int i, int j) const {
  if (cell <= 0) return nullptr;
  const int cols = rect.width() / cell, rows = rect.height() / cell;
  if (i < 0 || j < 0 || i >= cols || j >= rows) return nullptr;
  const bool left = i == 0, right = i == cols - 1, top = j == 0, bottom = j == rows - 1;
  if (top && left) return pieces[top_left];
  if (top && right) return pieces[top_right];
  if (bottom && left) return pieces[bottom_left];
  if (bottom && right) return pieces[bottom_right];
  if (top) return along(i, cols, top_second, top_edge, top_second_last);
  if (bottom) return along(i, cols, bottom_second, bottom_edge, bottom_second_last);
  if (left) return along(j, rows, left_second, left_edge, left_second_last);
  if (right) return along(j, rows, right_second, right_edge, right_second_last);
  return pieces[fill];
}

// Null or empty pieces leave their cell blank; pieces of exactly cell size are copied directly,
// and others are scaled to fill the cell.
void tiled_box_t::draw(qo::gui::gui_context_t& ctx) {
  if (ctx.painter && cell > 0) {
    qo::gui::painter_t& p = *ctx.painter;
    const int cols = rect.width() / cell, rows = rect.height() / cell;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) {
        const qo::bitmap_t* b = piece_at(i, j);
        if (!b || !b->pixels || b->width <= 0 || b->height <= 0) continue;
        const qo::rect_t<int> dst{rect.left + i * cell, rect.top + j * cell, rect.left + (i + 1) * cell,
                                  rect.top + (j + 1) * cell};
        if (b->width == cell && b->height == cell) p.blit(*b, dst.left, dst.top, {blend, false, false});
        else p.blit_scaled(*b, {0, 0, b->width, b->height}, dst, {blend, false, false});
      }
  }
  // The base element draws after the tiles, over them.
  element_t::draw(ctx);
}

}  // namespace navero_edit
