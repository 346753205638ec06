// Planar tile decoding and the grid layouts built on it.
#include "graphics/tiles.h"

#include <bit>
#include <cstring>

namespace qo::gfx {

namespace {

// Byte of plane q in row y: pairs first (two bytes per row), then an odd last plane.
constexpr std::size_t plane_byte(int planes, int q, int y) {
  // paired is planes rounded down to even; with 5 planes it is 4, and plane 4 is the odd last one.
  int paired = planes & ~1;
  // Each pair takes 16 bytes with its two planes interleaved per row: 4 planes, q = 3, y = 3 gives
  // 16 + 6 + 1 = 23.
  if (q < paired) return std::size_t(16 * (q >> 1) + 2 * y + (q & 1));
  // The odd plane has one byte per row after all pairs: 5 planes, y = 3 gives 32 + 3 = 35.
  return std::size_t(16 * (paired >> 1) + y);
}

// A plane byte spread to eight pixel bytes in memory order, bit 7 (leftmost) first, each 0 or 1.
struct spread_table_t {
  std::uint64_t row[256];
  constexpr spread_table_t() : row{} {
    for (unsigned b = 0; b < 256; ++b) {
      std::uint64_t v = 0;
      // Bit 7 - x of b goes to byte x of the word, so b = 0x81 gives 0x0100000000000001.
      for (unsigned x = 0; x < 8; ++x) v |= std::uint64_t((b >> (7 - x)) & 1u) << (8 * x);
      row[b] = v;
    }
  }
};
constexpr spread_table_t spread;
// memcpy stores byte 0 of the word first only on little-endian machines, so the pixel order
// depends on this.
static_assert(std::endian::native == std::endian::little, "rows are built as little-endian words");

// Pixels of row y as eight bytes in memory order. One plane shows a set bit as 0x80.
inline std::uint64_t tile_row(const std::uint8_t* bytes, int planes, int y) {
  const std::uint8_t* r = bytes + 2 * y;
  if (planes == 4) {  // the catalogue's format
    // Each spread byte is 0 or 1, so shifting by the plane number sets that bit of the index with
    // no carry between pixels; r[16] and r[17] are planes 2 and 3 as plane_byte gives them.
    return spread.row[r[0]] | spread.row[r[1]] << 1 | spread.row[r[16]] << 2 | spread.row[r[17]] << 3;
  }
  if (planes == 2) return spread.row[r[0]] | spread.row[r[1]] << 1;
  // A shift of 7 turns a set bit into 0x80 in its pixel byte.
  if (planes == 1) return spread.row[bytes[y]] << 7;
  std::uint64_t v = 0;
  // Shifts up to 7 for 8 planes still stay inside each pixel byte.
  for (int q = 0; q < planes; ++q) v |= spread.row[bytes[plane_byte(planes, q, y)]] << q;
  return v;
}

}  // namespace

std::array<std::uint8_t, 64> decode_tile(const std::uint8_t* bytes, int planes) {
  std::array<std::uint8_t, 64> out{};
  for (int y = 0; y < 8; ++y) {
    std::uint64_t v = tile_row(bytes, planes, y);
    std::memcpy(out.data() + 8 * y, &v, 8);
  }
  return out;
}

bool encode_tile(const std::uint8_t* indices, int planes, std::uint8_t* bytes) {
  // Bits are only ORed in below, so the output must start at zero.
  std::memset(bytes, 0, tile_bytes(planes));
  bool held = true;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      unsigned v = indices[8 * y + x];
      if (planes == 1) {
        // Only 0 and 0x80 pass; 0x80 becomes 1, while 0x81 sets the bit but fails and 1 shifts to
        // 0 and fails.
        held = held && (v == 0 || v == 0x80);
        v = v >> 7;
      } else {
        // With 2 planes index 5 fails; only planes 0 and 1 are written, so its bit 2 is lost.
        held = held && v < (1u << planes);
      }
      for (int q = 0; q < planes; ++q) {
        // Pixel x sets bit 7 - x, matching the leftmost-first order of decode.
        if ((v >> q) & 1) bytes[plane_byte(planes, q, y)] |= std::uint8_t(0x80 >> x);
      }
    }
  }
  return held;
}

void place_tile(const std::uint8_t* bytes, int planes, bitmap_t& bitmap, int x, int y) {
  for (int row = 0; row < 8; ++row) {
    std::uint64_t v = tile_row(bytes, planes, row);
    std::memcpy(bitmap.pixels + std::size_t(y + row) * std::size_t(bitmap.width) + std::size_t(x), &v, 8);
  }
}

void fill_cell(bitmap_t& bitmap, int x, int y, std::uint8_t value) {
  for (int row = 0; row < 8; ++row) {
    std::memset(bitmap.pixels + std::size_t(y + row) * std::size_t(bitmap.width) + std::size_t(x), value, 8);
  }
}

void place_tile_grid(const tile_source_t& source, std::size_t first, int columns, int rows, bitmap_t& bitmap, int x,
                     int y, int limit) {
  std::size_t available = source.count();
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      int cell = j * columns + i;
      std::size_t k = first + std::size_t(cell);
      // limit counts grid cells row by row, not tile numbers: with 4 columns and limit 6, cells 6
      // and 7 of row 1 and all later cells are blank.
      if ((limit >= 0 && cell >= limit) || k >= available) {
        fill_cell(bitmap, x + 8 * i, y + 8 * j, 0);
      } else {
        place_tile(source.tile(k), source.planes, bitmap, x + 8 * i, y + 8 * j);
      }
    }
  }
}

void place_block_grid(const tile_source_t& source, std::size_t first, int columns, int rows, bitmap_t& bitmap, int x,
                      int y) {
  std::size_t available = source.count();
  // k runs on across blocks, so block (i, j) takes tiles first + 4 * (j * columns + i) to that
  // plus 3.
  std::size_t k = first;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      for (int quarter = 0; quarter < 4; ++quarter, ++k) {
        // Quarters 0 to 3 land at offsets (0,0), (8,0), (0,8) and (8,8).
        int cx = x + 16 * i + 8 * (quarter & 1);
        int cy = y + 16 * j + 8 * (quarter >> 1);
        if (k < available) {
          place_tile(source.tile(k), source.planes, bitmap, cx, cy);
        } else {
          fill_cell(bitmap, cx, cy, 0);
        }
      }
    }
  }
}

bool fill_list_layout(std::size_t tile_count, std::span<const fill_record_t> list, int columns, fill_layout_t& layout) {
  std::size_t records = 0;
  // Counts are summed up to the first negative gap; negative counts lower the total, and a
  // negative total is rejected.
  std::int64_t inserted = 0;
  while (records < list.size() && list[records].gap >= 0) inserted += list[records++].count;
  std::int64_t tiles = std::int64_t(tile_count);
  if (columns <= 0 || inserted < 0) return false;
  std::int64_t cells = tiles + inserted;
  // Ceiling division: 10 tiles plus 3 inserted cells in 4 columns make 13 cells and 4 rows.
  std::int64_t rows = cells > 0 ? (cells + columns - 1) / columns : 0;
  // Pixel sides stay within 0x7FFF: at most 4095 rows and 4095 columns.
  if (rows > 0x7FFF / 8 || std::int64_t(columns) * 8 > 0x7FFF) return false;
  layout.columns = columns;
  layout.rows = int(rows);
  layout.cells.assign(std::size_t(rows) * std::size_t(columns), {});

  // A run repeats a data tile (from_tiles) or fills solid cells with the fill value.
  using kind_t = fill_cell_t::kind_t;
  std::int64_t last = 0;
  std::size_t record = 0;
  std::int64_t run = 0;
  bool run_from_tiles = false;
  std::int64_t run_tile = -1;
  std::uint8_t fill = 0;
  std::int64_t next = 0;
  for (std::int64_t cell = 0; cell < rows * columns; ++cell) {
    fill_cell_t& out = layout.cells[std::size_t(cell)];
    // The gap counts cells since the end of the previous run (from cell 0 at first): gap 2, count
    // 3 puts data tiles in cells 0 and 1, the run in cells 2 to 4, and measures the next gap from
    // cell 5.
    if (run <= 0 && record < records && cell - last == list[record].gap) {
      // A count of 0 or less starts no run and keeps the record current.
      const fill_record_t& r = list[record];
      run = r.count;
      run_from_tiles = r.from_tiles != 0;
      if (run_from_tiles) {
        run_tile = r.value;
      } else {
        fill = std::uint8_t(r.value);
      }
    }
    if (run <= 0) {
      // Outside runs the data tiles follow in order; once they run out, the cells take the last
      // fill value set, 0 if none.
      out = next < tiles ? fill_cell_t{kind_t::data, next++, 0} : fill_cell_t{kind_t::solid, 0, fill};
      continue;
    }
    if (!run_from_tiles) {
      out = {kind_t::solid, 0, fill};
    } else if (run_tile >= 0 && run_tile < tiles) {
      out = {kind_t::repeat, run_tile, 0};
    } else {
      out = {kind_t::solid, 0, 0};  // the decoded data has no such tile
    }
    // last moves past every run cell, so the next gap starts after the run.
    last = cell + 1;
    if (--run == 0) {
      ++record;
      run_tile = -1;
    }
  }
  return true;
}

bool build_fill_list_picture(const tile_source_t& source, std::span<const fill_record_t> list, int columns,
                             bitmap_t& bitmap) {
  fill_layout_t layout;
  if (!fill_list_layout(source.count(), list, columns, layout)) return false;
  // One byte per pixel; a failed size returns false with the bitmap as size left it.
  if (!bitmap.size(columns * 8, layout.rows * 8, 1)) return false;
  for (int j = 0; j < layout.rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const fill_cell_t& c = layout.cells[std::size_t(j) * std::size_t(columns) + std::size_t(i)];
      if (c.kind == fill_cell_t::kind_t::solid) {
        fill_cell(bitmap, i * 8, j * 8, c.value);
      } else {
        // Data and repeat cells both draw source tile c.tile; the layout keeps it within count().
        place_tile(source.tile(std::size_t(c.tile)), source.planes, bitmap, i * 8, j * 8);
      }
    }
  }
  return true;
}

}  // namespace qo::gfx
