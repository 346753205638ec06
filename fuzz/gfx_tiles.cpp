// Fuzz target: tile grids, block grids and fill lists over arbitrary tile bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/tiles.h"

// Bytes: planes, columns, rows, limit, first tile, record count, then records
// of 5 bytes (signed gap, count, value, from_tiles), then the tile bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  int planes = 1 + data[0] % 8;
  int columns = 1 + data[1] % 24;
  int rows = 1 + data[2] % 24;
  int limit = int(data[3]) - 16;
  std::size_t first = data[4];
  std::size_t records = data[5] % 12;
  std::size_t at = 6;
  std::vector<qo::gfx::fill_record_t> list;
  for (std::size_t k = 0; k < records && at + 5 <= size; ++k, at += 5) {
    list.push_back({std::int8_t(data[at]), std::int8_t(data[at + 1]), data[at + 2] | (data[at + 3] << 8),
                    std::uint8_t(data[at + 4] & 1)});
  }
  std::span<const std::uint8_t> tiles(data + at, size - at);
  qo::gfx::tile_source_t source{tiles, planes};
  if (source.count() > 0) {
    auto px = qo::gfx::decode_tile(source.tile(0), planes);
    (void)px;
  }
  qo::bitmap_t b;
  b.size(columns * 8, rows * 8, 1);
  qo::gfx::place_tile_grid(source, first, columns, rows, b, 0, 0, limit);
  b.size(columns * 16, rows * 16, 1);
  qo::gfx::place_block_grid(source, first, columns, rows, b);
  qo::gfx::build_fill_list_picture(source, list, columns, b);
  return 0;
}
