// SNES planar tiles into indexed bitmaps: single tiles, cells, tile grids, block grids and fill lists.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/bitmap.h"

namespace qo::gfx {

// Bytes of one 8x8 tile of p planes.
constexpr std::size_t tile_bytes(int planes) { return std::size_t(8 * planes); }

// 64 colour indices, row by row. Planes come in pairs (16 bytes, two per row);
// an odd last plane follows as 8 bytes. A single plane gives 0x80 for a set bit.
// bytes must hold tile_bytes(planes) bytes; planes is 1 to 8.
std::array<std::uint8_t, 64> decode_tile(const std::uint8_t* bytes, int planes);

// The inverse of decode_tile: 64 indices, row by row, into tile_bytes(planes)
// bytes. False when an index cannot be held (p planes hold 0 to 2^p - 1; a
// single plane holds 0 and 0x80); the bytes are written either way.
bool encode_tile(const std::uint8_t* indices, int planes, std::uint8_t* bytes);

// decode_tile written into the 8x8 cell at (x, y) of an indexed bitmap; the
// caller keeps the cell inside the bitmap.
void place_tile(const std::uint8_t* bytes, int planes, bitmap_t& bitmap, int x, int y);
void fill_cell(bitmap_t& bitmap, int x, int y, std::uint8_t value);

// Where tiles come from: bounded by the span, so a grid near the end of the
// image reads no further than its last byte.
struct tile_source_t {
  std::span<const std::uint8_t> bytes;
  int planes = 4;
  std::size_t count() const { return bytes.size() / tile_bytes(planes); }
  const std::uint8_t* tile(std::size_t k) const { return bytes.data() + k * tile_bytes(planes); }
};

// A grid of columns x rows cells at (x, y), taking tiles first..; cells from
// the limit-th on (or past the source's last tile) hold index 0. limit < 0: none.
void place_tile_grid(const tile_source_t& source, std::size_t first, int columns, int rows, bitmap_t& bitmap, int x = 0,
                     int y = 0, int limit = -1);
// A grid of 16x16 blocks, four tiles each: top-left, top-right, bottom-left, bottom-right.
void place_block_grid(const tile_source_t& source, std::size_t first, int columns, int rows, bitmap_t& bitmap,
                      int x = 0, int y = 0);

// One record of a fill list; a list ends at its first negative gap (or its end).
struct fill_record_t {
  std::int32_t gap = -1;
  std::int32_t count = 0;
  std::int32_t value = 0;
  std::uint8_t from_tiles = 0;
};

// What one cell of a fill-list picture shows: data tile `tile` (placed in
// order, or repeated by a run), or solid cells of `value`.
struct fill_cell_t {
  enum class kind_t : std::uint8_t { data, repeat, solid } kind = kind_t::solid;
  std::int64_t tile = 0;
  std::uint8_t value = 0;
};
struct fill_layout_t {
  int columns = 0;
  int rows = 0;
  std::vector<fill_cell_t> cells;  // columns x rows, row by row
};
// The cells of a picture of `tiles` data tiles laid out with the list; false
// when the size is out of range. A run repeating a tile the data lacks shows
// solid index 0.
bool fill_list_layout(std::size_t tiles, std::span<const fill_record_t> list, int columns, fill_layout_t& layout);

// Sizes bitmap (columns x 8 wide, 1 byte per pixel) and lays out the tiles of
// source with the cells the list inserts. A run repeating a tile the source
// lacks fills its cells with index 0. False when the size is out of range.
bool build_fill_list_picture(const tile_source_t& source, std::span<const fill_record_t> list, int columns,
                             bitmap_t& bitmap);

}  // namespace qo::gfx
