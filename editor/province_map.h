// The provinces map: seed points, scanline flood fill, the province index image and the ruler colouring.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "foundation/bitmap.h"
#include "game/data.h"

namespace navero_edit {

constexpr int map_width = 224;
constexpr int map_height = 136;
constexpr std::uint32_t map_province_colour = 0xFFDEDEDEu;  // the unclaimed land of the picture
constexpr std::uint32_t map_highlight_fill = 0x80FFFFFFu;
constexpr std::uint32_t map_marker_colour = 0xFFFF0000u;

struct map_point_t {
  int x, y;
};

// One pixel inside each province, in map pixels, provinces 0 to 29.
// clang-format off
inline constexpr std::array<map_point_t, 30> province_seeds{{
  {204, 32}, {186, 52}, {202, 58}, {180, 68}, {180, 86}, {162, 70}, {162, 86}, {162, 100}, {180, 100}, {142, 92},
  {140, 108}, {124, 108}, {132, 74}, {120, 94}, {114, 80}, {108, 90}, {104, 110}, {98, 90}, {88, 76}, {94, 102},
  {84, 114}, {78, 84}, {56, 66}, {58, 82}, {40, 76}, {44, 98}, {66, 104}, {26, 96}, {12, 90}, {16, 112},
}};
// clang-format on

// Four-connected scanline fill of a w x h grid from (x, y): every cell reachable through cells
// for which inside() holds gets paint(); paint must make inside() false for that cell. Uses an
// explicit stack that never grows past 2 x w x h entries; a start outside the grid does
// nothing. Returns the cells painted.
std::int64_t scanline_fill(int w, int h, int x, int y, const std::function<bool(int, int)>& inside,
                           const std::function<void(int, int)>& paint);

// Fills the area of 32-bit colour `from` around (x, y) with `to`; nothing when the start pixel
// is not `from`, lies outside, or from equals to. Returns the pixels filled.
std::int64_t fill_colour(qo::bitmap_t& bitmap, int x, int y, std::uint32_t from, std::uint32_t to);

// The picture as 32-bit colours (indexed pixels through the palette, missing entries 0).
// False, leaving out empty, for a picture without pixels.
bool argb_copy(const qo::bitmap_t& picture, qo::bitmap_t& out);

// The picture as 32-bit colours (indexed pixels through the palette), every pixel whose
// value is 0 made opaque black. False, leaving out empty, for a picture without pixels.
bool map_colours(const qo::bitmap_t& picture, qo::bitmap_t& out);

// Every pixel of province i's area holds i + 1, every other pixel 0. False when the picture
// is not the map's size.
bool build_index_image(const qo::bitmap_t& picture, qo::bitmap_t& index);

// The 16 colours at 0x158A0 (entry 0 transparent); all 0 without an image.
std::array<std::uint32_t, 16> map_palette(image_t image);

enum class map_pattern_t : std::uint8_t { none, checker, mask, ring };
struct colour_scheme_t {
  int a;  // colour index
  int b;  // colour index, -1: none
  map_pattern_t pattern;
  std::uint16_t mask;
};
extern const std::array<colour_scheme_t, 16> colour_schemes;
bool pattern_passes(const colour_scheme_t& scheme, int x, int y);

// Colours the provinces of `map` (a map_colours copy) after the rulers of a slot's province records.
void paint_rulers(qo::bitmap_t& map, const std::array<std::uint32_t, 16>& colours, const std::uint8_t* slot);

// The highlight layer for province `index`: the index image made transparent, the area filled
// half-transparent white and a 3 x 3 red marker on the seed.
void paint_highlight(const qo::bitmap_t& index_image, int province, qo::bitmap_t& layer);

}  // namespace navero_edit
