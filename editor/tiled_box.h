// The tiled box: a frame drawn from 8 x 8 piece bitmaps (corners, sides, fill) around a rectangle.
#pragma once
#include <array>
#include <cstdint>

#include "foundation/bitmap.h"
#include "gui/element.h"

namespace navero_edit {

struct bitmaps_t;

class tiled_box_t : public qo::gui::element_t {
 public:
  // Piece slots. Along each side: the piece next to the first corner, the edge
  // repeated, and the piece next to the other corner.
  // clang-format off
  enum piece_t : int {
    top_left, top_right, bottom_left, bottom_right,
    top_second, top_edge, top_second_last,
    left_second, left_edge, left_second_last,
    right_second, right_edge, right_second_last,
    bottom_second, bottom_edge, bottom_second_last,
    fill,
    piece_count
  };
  // clang-format on
  static_assert(piece_count == 17);

  explicit tiled_box_t(const qo::rect_t<int>& r, int cell = 8);
  void draw(qo::gui::gui_context_t& ctx) override;

  // Takes the pieces of frame style 1 (16 pieces) or 2 and 3 (8 pieces) from the
  // catalogue entries starting at first; any other style, or a missing first
  // entry (negative), clears every piece.
  void set_frame(const bitmaps_t& catalogue, std::int32_t first, int style);
  void clear();

  // The piece drawn into cell (i, j) of cols x rows cells, or null.
  const qo::bitmap_t* piece_at(int i, int j) const;

  std::array<const qo::bitmap_t*, piece_count> pieces{};
  int cell = 8;
  bool blend = true;

 private:
  const qo::bitmap_t* along(int k, int n, piece_t second, piece_t edge, piece_t second_last) const;
};

}  // namespace navero_edit
