// Planar tiles, grids, fill lists and palettes.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/palette.h"
#include "graphics/tiles.h"

namespace {

using namespace qo::gfx;

// Reference: pixel (x, y) of plane q read bit by bit.
int reference_pixel(const std::uint8_t* t, int planes, int x, int y) {
  int v = 0;
  for (int q = 0; q < planes; ++q) {
    int byte = (q < (planes & ~1)) ? 16 * (q / 2) + 2 * y + (q % 2) : 16 * (planes / 2) + y;
    v |= ((t[byte] >> (7 - x)) & 1) << q;
  }
  return planes == 1 ? (v ? 0x80 : 0) : v;
}

TEST(Tiles, DecodeEveryPlaneCount) {
  std::uint8_t bytes[64];
  for (int k = 0; k < 64; ++k) bytes[k] = std::uint8_t(k * 37 + 11);
  for (int planes = 1; planes <= 8; ++planes) {
    auto px = decode_tile(bytes, planes);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(px[std::size_t(8 * y + x)], reference_pixel(bytes, planes, x, y)) << planes;
    }
  }
}

TEST(Tiles, NamedCases) {
  std::uint8_t ones[64];
  std::fill(std::begin(ones), std::end(ones), 0xFF);
  auto one = decode_tile(ones, 1);
  EXPECT_TRUE(std::all_of(one.begin(), one.end(), [](auto v) { return v == 0x80; }));
  auto all = decode_tile(ones, 8);
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](auto v) { return v == 0xFF; }));

  // Three planes: bytes 16-23 are the third plane, bit 2.
  std::uint8_t three[24] = {};
  three[16] = 0x80;
  auto px = decode_tile(three, 3);
  EXPECT_EQ(px[0], 4);
  EXPECT_EQ(px[1], 0);

  // Eight planes reach every index: pixel 0 of row 0 takes bit q from plane q.
  std::uint8_t eight[64] = {};
  eight[0] = 0x80;           // plane 0
  eight[16 * 3 + 1] = 0x80;  // plane 7
  EXPECT_EQ(decode_tile(eight, 8)[0], 0x81);
}

TEST(Tiles, GridsLimitsAndBlocks) {
  std::vector<std::uint8_t> tiles(32 * 6);
  for (int t = 0; t < 6; ++t) tiles[std::size_t(32 * t)] = std::uint8_t(0x80 >> t);  // plane 0, row 0
  tile_source_t source{tiles, 4};
  qo::bitmap_t b;
  b.size(24, 16, 1);
  std::fill(b.pixels, b.pixels + 24 * 16, 0x77);
  place_tile_grid(source, 0, 3, 2, b, 0, 0, 4);
  // Cell k shows tile k: its row 0 has a 1 at column k; cells 4 and 5 are index 0.
  for (int cell = 0; cell < 6; ++cell) {
    int x0 = 8 * (cell % 3), y0 = 8 * (cell / 3);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b.pixels[y0 * 24 + x0 + x], (cell < 4 && x == cell) ? 1 : 0) << cell;
  }
  b.size(16, 16, 1);
  place_block_grid(source, 1, 1, 1, b);
  EXPECT_EQ(b.pixels[1], 1);            // tile 1 top-left
  EXPECT_EQ(b.pixels[8 + 2], 1);        // tile 2 top-right
  EXPECT_EQ(b.pixels[8 * 16 + 3], 1);   // tile 3 bottom-left
  EXPECT_EQ(b.pixels[8 * 16 + 12], 1);  // tile 4 bottom-right

  // A grid past the source's end fills index 0 instead of reading further.
  b.size(16, 8, 1);
  place_tile_grid(source, 5, 2, 1, b);
  EXPECT_EQ(b.pixels[5], 1);
  EXPECT_EQ(b.pixels[8 + 0], 0);
}

// One byte per cell: the picture's cells as tile numbers (from plane bits) or fill values.
std::vector<int> cells_of(const qo::bitmap_t& b) {
  std::vector<int> out;
  for (int y = 0; y < b.height; y += 8) {
    for (int x = 0; x < b.width; x += 8) out.push_back(b.pixels[y * b.width + x]);
  }
  return out;
}

TEST(Tiles, FillLists) {
  // Tile t decodes to index t + 1 everywhere (t < 15).
  std::vector<std::uint8_t> tiles;
  for (int t = 0; t < 6; ++t) {
    std::uint8_t tile[32] = {};
    for (int q = 0; q < 4; ++q) {
      if (((t + 1) >> q) & 1) {
        for (int y = 0; y < 8; ++y) tile[16 * (q / 2) + 2 * y + (q % 2)] = 0xFF;
      }
    }
    tiles.insert(tiles.end(), tile, tile + 32);
  }
  tile_source_t source{tiles, 4};
  struct case_t {
    const char* what;
    std::vector<fill_record_t> list;
    int columns;
    std::vector<int> cells;
  };
  const case_t cases[] = {
      {"none", {{-1, 0, 0, 0}}, 4, {1, 2, 3, 4, 5, 6, 0, 0}},
      {"gap 0 starts at the first cell", {{0, 2, 9, 0}, {-1, 0, 0, 0}}, 4, {9, 9, 1, 2, 3, 4, 5, 6}},
      {"solid run then exhaustion keeps its value", {{2, 1, 5, 0}, {-1, 0, 0, 0}}, 3, {1, 2, 5, 3, 4, 5, 6, 5, 5}},
      {"gaps count from the run's end", {{1, 1, 7, 0}, {1, 2, 8, 0}, {-1, 0, 0, 0}}, 3, {1, 7, 2, 8, 8, 3, 4, 5, 6}},
      {"a run repeats a decoded tile", {{1, 2, 4, 1}, {-1, 0, 0, 0}}, 4, {1, 5, 5, 2, 3, 4, 5, 6}},
      {"a tile the data lacks is index 0", {{0, 1, 40, 1}, {-1, 0, 0, 0}}, 7, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qo::bitmap_t b;
    ASSERT_TRUE(build_fill_list_picture(source, c.list, c.columns, b));
    EXPECT_EQ(b.width, c.columns * 8);
    EXPECT_EQ(b.bytes_per_pixel, 1);
    EXPECT_EQ(cells_of(b), c.cells);
  }
}

TEST(Palette, Colours) {
  EXPECT_EQ(snes_colour(0x7FFF, 0xFF), 0xFFFFFFFFu);
  EXPECT_EQ(snes_colour(0x001F, 0xFF), 0xFFFF0000u);
  EXPECT_EQ(snes_colour(0x03E0, 0x00), 0x0000FF00u);
  EXPECT_EQ(snes_colour(0xFC00, 0x80), 0x800000FFu);  // bit 15 ignored
  EXPECT_EQ(snes_colour(0x0421, 0xFF), 0xFF080808u);

  std::vector<std::uint8_t> rom(64, 0xFF);
  auto p = rom_palette(rom, 0);
  EXPECT_EQ(p[0], 0x00FFFFFFu);
  EXPECT_EQ(p[1], 0xFFFFFFFFu);
  rom[0] = 0x1F;
  rom[1] = 0x00;
  EXPECT_EQ(rom_palette(rom, 0, {true, false})[0], snes_colour(0x1F00, 0));
  EXPECT_EQ(rom_palette(rom, 0, {false, true})[0], 0x000000FFu);  // red moved to blue
  EXPECT_EQ(rom_palette(rom, 50)[15], 0xFF000000u);               // beyond the end reads 0
}

TEST(Palette, WorkingPaletteAndRamp) {
  const int levels[16] = {0, 16, 32, 48, 62, 75, 88, 99, 110, 119, 128, 136, 146, 161, 189, 255};
  auto p = working_palette();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(grayscale_level(i), levels[i]) << i;
    std::uint32_t g = std::uint32_t(levels[i]);
    EXPECT_EQ(p[std::size_t(i)], (i ? 0xFF000000u : 0u) | g << 16 | g << 8 | g) << i;
  }
  // The cube: red (i & 7) * 36, green ((i >> 3) & 3) * 85, blue (i >> 5) * 36.
  EXPECT_EQ(p[255], 0xFFFCFFFCu);
  EXPECT_EQ(p[0x29], 0xFF245524u);
  std::vector<std::uint8_t> rom(32, 0);
  rom[2] = 0x1F;
  auto q = working_palette(rom, 0, {});
  EXPECT_EQ(q[1], 0xFFFF0000u);
  EXPECT_EQ(q[16], p[16]);
}

}  // namespace
