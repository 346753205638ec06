// The provinces map.
#include "editor/province_map.h"

#include <algorithm>
#include <vector>

#include "game/save_layout.h"
#include "graphics/palette.h"

namespace navero_edit {

namespace {
// ROM offset of the map's 16-colour palette, read by map_palette through rom_palette.
constexpr std::int64_t palette_offset = 0x158A0;
// Seed i and save::provinces.at(slot, i) must name the same province, so the seed table and the
// save layout's province count have to agree.
static_assert(province_seeds.size() == std::size_t(save::provinces.count));
}  // namespace

std::int64_t scanline_fill(int w, int h, int x, int y, const std::function<bool(int, int)>& inside,
                           const std::function<void(int, int)>& paint) {
  // Returns 0 without calling paint when the grid is empty, the start lies outside it, or the
  // start cell is not inside.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h || !inside(x, y)) return 0;
  // A cell is pushed at most once from the row above and once from the row below before it
  // is painted, so the stack stays below this bound.
  const std::size_t limit = 2 * std::size_t(w) * std::size_t(h) + 1;
  // Each entry is a point from which one horizontal run is widened and painted.
  std::vector<map_point_t> stack;
  stack.push_back({x, y});
  std::int64_t painted = 0;
  // Pushes one point for each maximal run of inside cells in [left, right] of the row; for cells
  // 3, 4 and 7 inside with left 2 and right 8, it pushes (3, row) and (7, row). Once the stack
  // reaches the limit, further starts are dropped.
  auto push_runs = [&](int left, int right, int row) {
    if (row < 0 || row >= h) return;
    bool in_run = false;
    for (int i = left; i <= right; ++i) {
      bool in = inside(i, row);
      if (in && !in_run && stack.size() < limit) stack.push_back({i, row});
      in_run = in;
    }
  };
  while (!stack.empty()) {
    map_point_t p = stack.back();
    stack.pop_back();
    // Another run may already have painted this point since it was pushed; because paint makes
    // inside false, such a point is skipped here.
    if (!inside(p.x, p.y)) continue;
    int left = p.x, right = p.x;
    while (left > 0 && inside(left - 1, p.y)) --left;
    while (right + 1 < w && inside(right + 1, p.y)) ++right;
    for (int i = left; i <= right; ++i) paint(i, p.y);
    // The run covers right - left + 1 cells; for left 3 and right 7 that is 5.
    painted += right - left + 1;
    push_runs(left, right, p.y - 1);
    push_runs(left, right, p.y + 1);
  }
  return painted;
}

std::int64_t fill_colour(qo::bitmap_t& bitmap, int x, int y, std::uint32_t from, std::uint32_t to) {
  // Equal colours would leave painted pixels still inside, breaking scanline_fill's rule that
  // paint ends inside; pictures without pixels or without 32-bit pixels are also refused.
  if (from == to || !bitmap.pixels || bitmap.bytes_per_pixel != 4) return 0;
  return scanline_fill(
      bitmap.width, bitmap.height, x, y, [&](int i, int j) { return bitmap.row32(j)[i] == from; },
      [&](int i, int j) { bitmap.row32(j)[i] = to; });
}

bool argb_copy(const qo::bitmap_t& picture, qo::bitmap_t& out) {
  // Released first so that every false return leaves out empty.
  out.release();
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
  if (picture.bytes_per_pixel != 1 && picture.bytes_per_pixel != 4) return false;
  if (!out.size(picture.width, picture.height, 4)) return false;
  for (int y = 0; y < picture.height; ++y) {
    std::uint32_t* dst = out.row32(y);
    if (picture.bytes_per_pixel == 4) {
      std::copy_n(picture.row32(y), picture.width, dst);
      continue;
    }
    const std::uint8_t* src = picture.row(y);
    // Indexed pixels go through the palette; an index past its end, such as 20 with a 16-entry
    // palette, becomes 0.
    for (int x = 0; x < picture.width; ++x) dst[x] = src[x] < picture.palette.size() ? picture.palette[src[x]] : 0;
  }
  return true;
}

bool map_colours(const qo::bitmap_t& picture, qo::bitmap_t& out) {
  if (!argb_copy(picture, out)) return false;
  const std::size_t n = std::size_t(out.width) * std::size_t(out.height);
  std::uint32_t* px = out.row32(0);
  for (std::size_t k = 0; k < n; ++k) {
    // Pixels that are 0, including those from missing palette entries, become opaque black.
    if (px[k] == 0) px[k] = 0xFF000000u;
  }
  return true;
}

bool build_index_image(const qo::bitmap_t& picture, qo::bitmap_t& index) {
  index.release();
  // Only a picture of exactly 224 x 136 pixels is labelled.
  if (picture.width != map_width || picture.height != map_height) return false;
  qo::bitmap_t work;
  if (!map_colours(picture, work) || !index.size(map_width, map_height, 4)) return false;
  const std::size_t n = std::size_t(map_width) * map_height;
  std::uint32_t* colour = work.row32(0);
  std::uint32_t* label = index.row32(0);
  for (std::size_t k = 0; k < n; ++k) {
    // Unclaimed land is turned white in the working copy, and every label starts at 0, meaning no
    // province.
    if (colour[k] == map_province_colour) colour[k] = 0xFFFFFFFFu;
    label[k] = 0;
  }
  for (int i = 0; i < int(province_seeds.size()); ++i) {
    const auto [sx, sy] = province_seeds[std::size_t(i)];
    // Seeds off the picture are skipped, and their province gets no pixels.
    if (sx < 0 || sy < 0 || sx >= map_width || sy >= map_height) continue;
    // The fill covers the connected area of whatever colour lies under the seed.
    const std::uint32_t seed_colour = colour[std::size_t(sy) * map_width + std::size_t(sx)];
    // Labels are i + 1 so that 0 can mean no province: province 0 is stored as 1 and province 29
    // as 30.
    const std::uint32_t mark = std::uint32_t(i + 1);
    // A seed sharing its area with an earlier one takes the area over.
    scanline_fill(
        map_width, map_height, sx, sy,
        [&](int x, int y) {
          std::size_t k = std::size_t(y) * map_width + std::size_t(x);
          // The label != mark test ends inside for painted cells, as scanline_fill requires, while
          // cells labelled by an earlier seed still count as inside.
          return colour[k] == seed_colour && label[k] != mark;
        },
        [&](int x, int y) { label[std::size_t(y) * map_width + std::size_t(x)] = mark; });
  }
  return true;
}

std::array<std::uint32_t, 16> map_palette(image_t image) {
  std::array<std::uint32_t, 16> out{};
  // Without a ROM image every colour stays 0.
  if (image.empty()) return out;
  auto p = qo::gfx::rom_palette(image, palette_offset);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = p[i];
  return out;
}

// clang-format off
const std::array<colour_scheme_t, 16> colour_schemes{{
  {12, -1, map_pattern_t::none,    0},
  { 4, 10, map_pattern_t::ring,    0},
  { 5, -1, map_pattern_t::none,    0},
  { 4,  2, map_pattern_t::checker, 0},
  { 9, 10, map_pattern_t::mask,    0x0117},
  {10, -1, map_pattern_t::none,    0},
  {14,  6, map_pattern_t::ring,    0},
  { 3, -1, map_pattern_t::none,    0},
  { 4, -1, map_pattern_t::none,    0},
  { 2, -1, map_pattern_t::none,    0},
  { 5, 15, map_pattern_t::mask,    0x1144},
  { 5,  4, map_pattern_t::ring,    0},
  { 6, -1, map_pattern_t::none,    0},
  {13, 15, map_pattern_t::mask,    0x1144},
  {10, 15, map_pattern_t::checker, 0},
  { 9, -1, map_pattern_t::none,    0},
}};
// clang-format on

bool pattern_passes(const colour_scheme_t& scheme, int x, int y) {
  // Position within a 4 x 4 tile, row by row; (5, 6) gives 1 + 4 * 2 = 9.
  const int bit = (x & 3) + 4 * (y & 3);
  switch (scheme.pattern) {
    case map_pattern_t::none: return false;
    // Alternates in 2 x 2 blocks: (2, 0) gives 1 != 0 and passes, while (0, 0) does not.
    case map_pattern_t::checker: return ((x >> 1) & 1) != ((y >> 1) & 1);
    // Bit n of the 16-bit mask picks tile position n; 0x0117 sets bits 0, 1, 2, 4 and 8, which are
    // (0,0), (1,0), (2,0), (0,1) and (0,2).
    case map_pattern_t::mask: return (scheme.mask >> bit) & 1;
    // 0xF99F sets the border cells of a 4 x 4 tile; the XOR swaps border and middle in alternate
    // tiles, depending on bit 2 of x ^ y.
    case map_pattern_t::ring: return (((0xF99Fu >> bit) & 1) ^ (((x ^ y) >> 2) & 1)) != 0;
  }
  return false;
}

void paint_rulers(qo::bitmap_t& map, const std::array<std::uint32_t, 16>& colours, const std::uint8_t* slot) {
  // Nothing is painted without a slot or a 32-bit map.
  if (!slot || !map.pixels || map.bytes_per_pixel != 4) return;
  for (std::size_t i = 0; i < province_seeds.size(); ++i) {
    const std::uint32_t r = get_field(save::provinces.at(slot, int(i)), save::ruler);
    // The ruler picks its colour scheme modulo 16, so rulers 3 and 19 share a scheme.
    const colour_scheme_t& k = colour_schemes[r % 16];
    // The ruler goes into the top byte of colour A, so rulers whose schemes share an A index, such
    // as rulers 1, 3 and 8 with index 4, give different values, and the pattern pass below touches
    // only this ruler's pixels.
    const std::uint32_t a = (colours[std::size_t(k.a)] & 0xFFFFFFu) | (r << 24);
    // Only the unclaimed-colour area around the seed is filled; if that pixel was already painted,
    // nothing changes.
    fill_colour(map, province_seeds[i].x, province_seeds[i].y, map_province_colour, a);
    // A table entry of 0 has no second colour: the area keeps colour A.
    if (k.b < 0 || colours[std::size_t(k.b)] == 0) continue;
    const std::uint32_t b = (colours[std::size_t(k.b)] & 0xFFFFFFu) | (r << 24);
    // The pattern pass scans the whole map for colour a, which covers every province of this ruler
    // filled so far.
    for (int y = 0; y < map.height; ++y) {
      std::uint32_t* row = map.row32(y);
      for (int x = 0; x < map.width; ++x) {
        if (row[x] == a && pattern_passes(k, x, y)) row[x] = b;
      }
    }
  }
}

void paint_highlight(const qo::bitmap_t& index_image, int province, qo::bitmap_t& layer) {
  if (!index_image.pixels || index_image.bytes_per_pixel != 4) {
    // An unusable index image leaves no highlight layer at all.
    layer.release();
    return;
  }
  layer.copy_from(index_image);
  const std::size_t n = std::size_t(layer.width) * std::size_t(layer.height);
  std::uint32_t* px = layer.row32(0);
  // Every pixel gets alpha 0, so the blended layer shows only what is painted below; the labels,
  // at most 30, keep their values, which fill_colour still matches against.
  for (std::size_t k = 0; k < n; ++k) px[k] &= 0x00FFFFFFu;
  // An index outside 0 to 29, such as -1 for no selection, leaves the layer fully transparent.
  if (province < 0 || province >= int(province_seeds.size())) return;
  const auto [sx, sy] = province_seeds[std::size_t(province)];
  if (sx < 0 || sy < 0 || sx >= layer.width || sy >= layer.height) return;
  // A seed off its own area (a damaged picture) leaves only the marker.
  fill_colour(layer, sx, sy, std::uint32_t(province + 1), map_highlight_fill);
  // Cells of the 3 x 3 marker that fall off the layer are clipped.
  for (int y = sy - 1; y <= sy + 1; ++y) {
    for (int x = sx - 1; x <= sx + 1; ++x) {
      if (x >= 0 && y >= 0 && x < layer.width && y < layer.height) layer.row32(y)[x] = map_marker_colour;
    }
  }
}

}  // namespace navero_edit
