// The provinces map on the fixture cartridge: index image, ruler colours and patterns, flood fill limits.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "editor/province_map.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/catalogue.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"
#include "tests/support/fixture_pages.h"

namespace {

using namespace navero_edit;

// One loaded fixture cartridge for the whole file: the catalogue takes a while to build.
data_t& loaded() {
  // The lambda runs once, on the first call, and every later call returns the same object, so each
  // test in this file reads one shared cartridge; the rulers test edits a copy of the slot so that
  // sharing stays harmless.
  static std::unique_ptr<data_t> data = [] {
    auto d = std::make_unique<data_t>();
    qo::output_capture_t quiet;
    navero_edit::load_rom_data(*d, fixture::as_file(fixture::build_rom(1)), "", "fixture.sfc");
    // The save is built with the same argument 1 as the ROM, and it is taken after the ROM has
    // been loaded into the same object.
    d->take_sram_data(fixture::as_file(fixture::build_sram(1)), "fixture.srm");
    return d;
  }();
  return *data;
}

const qo::bitmap_t& map_picture() {
  data_t& d = loaded();
  // The catalogue is first asked for the index of the entry named "map", and the bitmap at that
  // index is then dereferenced without a check, so every caller relies on the fixture having that
  // entry.
  return *d.catalogue->at((*d.catalogue)["map"]);
}

// Reads a 32-bit pixel without bounds checks; every caller keeps x in 0..223 and y in 0..135.
std::uint32_t pixel(const qo::bitmap_t& b, int x, int y) { return b.row32(y)[x]; }

// The colour words of the fixture palette as the game shows them.
std::uint32_t colour(int i) {
  const std::uint16_t w = fixture::map_palette_words()[std::size_t(i)];
  // Widens a 5-bit channel to 8 bits by repeating its top bits in the low ones, e.g. 31 gives 248
  // | 7 = 255 and 16 gives 128 | 4 = 132.
  auto c = [](unsigned v) { return (v << 3) | (v >> 2); };
  // The low five bits go to bits 16-23, the middle five to bits 8-15 and the high five to bits
  // 0-7. The top byte stays zero, so callers OR in the alpha they expect.
  return c(w & 31) << 16 | c((w >> 5) & 31) << 8 | c((w >> 10) & 31);
}

TEST(province_map, index_image_holds_each_province_on_its_area_only) {
  const qo::bitmap_t& picture = map_picture();
  ASSERT_EQ(picture.width, 224);
  ASSERT_EQ(picture.height, 136);
  qo::bitmap_t index;
  ASSERT_TRUE(build_index_image(picture, index));
  const auto& owner = fixture::map_provinces();
  int mismatches = 0;
  for (int y = 0; y < 136; ++y) {
    for (int x = 0; x < 224; ++x) {
      // The owner table holds -1 for pixels outside every province, so want is 0 there, and
      // province p is expected as p + 1, e.g. province 0 as 1 and province 29 as 30.
      const int want = owner[std::size_t(y) * 224 + std::size_t(x)] + 1;
      const std::uint32_t got = pixel(index, x, y);
      // Outside the provinces any value except 1..30 passes, because such a pixel must not claim a
      // province; inside, only the exact p + 1 passes.
      if (want == 0 ? (got >= 1 && got <= 30) : got != std::uint32_t(want)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The schemes as the game's table gives them: colour A, colour B (-1 none) and the pattern test.
struct scheme_case_t {
  // Palette indices of the base colour and of the pattern colour; b is -1 when the scheme has no
  // pattern.
  int a, b;
  bool (*passes)(int x, int y);
};
// Takes the bit at x % 4 + 4 * (y % 4) of a 16-bit constant, so one 4 x 4 cell repeats, and
// inverts it where bit 2 of x and bit 2 of y differ, which alternates between neighbouring 4 x 4
// blocks.
bool ring(int x, int y) { return (((0xF99F >> ((x % 4) + 4 * (y % 4))) & 1) ^ (((x ^ y) >> 2) & 1)) != 0; }
// True where the 2 x 2 squares of x and y differ in parity, e.g. (2, 0): x / 2 = 1 and y / 2 = 0
// gives true, while (2, 2) gives false.
bool checker(int x, int y) { return ((x / 2) % 2) != ((y / 2) % 2); }
// Five points of a 4 x 4 cell: (0,0), (1,0), (2,0), (0,1) and (0,2).
bool mask_0117(int x, int y) { return (y == 0 && x < 3) || (x == 0 && (y == 1 || y == 2)); }
// Four points of a 4 x 4 cell: (2,0), (2,1), (0,2) and (0,3).
bool mask_1144(int x, int y) { return (x == 2 && y < 2) || (x == 0 && y >= 2); }
bool cell_0117(int x, int y) { return mask_0117(x % 4, y % 4); }
bool cell_1144(int x, int y) { return mask_1144(x % 4, y % 4); }
// Indexed by the ruler byte modulo 16. A null test is never called, because the check where the
// pattern is used looks at b >= 0 first.
const scheme_case_t schemes[16] = {{12, -1, nullptr},  {4, 10, ring},       {5, -1, nullptr},   {4, 2, checker},
                                   {9, 10, cell_0117}, {10, -1, nullptr},   {14, 6, ring},      {3, -1, nullptr},
                                   {4, -1, nullptr},   {2, -1, nullptr},    {5, 15, cell_1144}, {5, 4, ring},
                                   {6, -1, nullptr},   {13, 15, cell_1144}, {10, 15, checker},  {9, -1, nullptr}};

TEST(province_map, rulers_paint_their_scheme_colours_and_pattern) {
  data_t& d = loaded();
  const auto& owner = fixture::map_provinces();
  // Rulers 0-29 cover every scheme, some twice with another ruler byte in the alpha.
  std::vector<std::uint8_t> slot(d.current_slot(), d.current_slot() + 4096);
  // Province i gets ruler byte i * 37 % 256. For example i = 5 gives 185, and 185 % 16 = 9 selects
  // scheme {2, -1}. Because the data is a copy of the slot, the shared cartridge is left as it
  // was.
  for (int i = 0; i < 30; ++i) slot[0x91C + 18 * std::size_t(i)] = std::uint8_t(i * 37 % 256);
  qo::bitmap_t map;
  ASSERT_TRUE(map_colours(map_picture(), map));
  paint_rulers(map, map_palette(d.image()), slot.data());
  int wrong = 0, patterned = 0;
  for (int y = 0; y < 136; ++y) {
    for (int x = 0; x < 224; ++x) {
      const int p = owner[std::size_t(y) * 224 + std::size_t(x)];
      const std::uint32_t got = pixel(map, x, y);
      if (p < 0) {
        if (got >> 24 != 0xFF) ++wrong;  // outside the provinces the picture stays opaque
        continue;
      }
      // The same formula as the one that wrote the slot, so the expected alpha and scheme follow
      // from the province number alone.
      const std::uint32_t r = std::uint32_t(p * 37 % 256);
      const scheme_case_t& k = schemes[r % 16];
      // Colour B applies only to patterned schemes, and only where their test passes; everywhere
      // else the pixel must show colour A.
      const bool second = k.b >= 0 && k.passes(x, y);
      patterned += second;
      // The pixel must carry the palette colour in its low 24 bits and the ruler byte in the top 8
      // bits.
      if (got != (colour(second ? k.b : k.a) | r << 24)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Requires at least one pixel in colour B, so that a painter which never applied patterns could
  // not pass.
  EXPECT_GT(patterned, 0);
}

TEST(province_map, picture_value_zero_becomes_opaque_black) {
  qo::bitmap_t map;
  ASSERT_TRUE(map_colours(map_picture(), map));
  EXPECT_EQ(pixel(map, 0, 135), 0xFF000000u);  // the fixture's corner of palette entry 0
  // The pixel under province 0's seed shows the single province colour rather than a palette
  // entry.
  EXPECT_EQ(pixel(map, province_seeds[0].x, province_seeds[0].y), map_province_colour);
}

TEST(province_map, odd_pictures_give_no_index_image) {
  qo::bitmap_t odd;
  // A 1-byte-per-pixel 100 x 40 bitmap, 4000 bytes in all, filled with one value; its size is not
  // the 224 x 136 of the map.
  ASSERT_TRUE(odd.size(100, 40, 1));
  std::fill(odd.pixels, odd.pixels + 4000, std::uint8_t(2));
  qo::bitmap_t index;
  // On refusal the output bitmap must be left without pixels.
  EXPECT_FALSE(build_index_image(odd, index));
  EXPECT_EQ(index.pixels, nullptr);
  qo::bitmap_t empty;
  // A bitmap that was never sized is refused too.
  EXPECT_FALSE(build_index_image(empty, index));
}

TEST(province_map, flood_fill_stays_inside_and_skips_outside_seeds) {
  // A serpentine corridor: the worst case for a span stack, filled whole and nothing else.
  qo::bitmap_t b;
  ASSERT_TRUE(b.size(224, 136, 4));
  std::int64_t corridor = 0;
  for (int y = 0; y < 136; ++y) {
    for (int x = 0; x < 224; ++x) {
      // Odd rows are walls: rows with y % 4 == 1 open only at x = 223, and rows with y % 4 == 3
      // open only at x = 0. This joins the fully open even rows into one path that reverses
      // direction on every row.
      const bool wall = (y % 2 == 1) && (y % 4 == 1 ? x != 223 : x != 0);
      b.row32(y)[x] = wall ? 0xFF000000u : 0xFFFFFFFFu;
      // Counts every open pixel, which a fill from (0, 0) must reach in full.
      corridor += !wall;
    }
  }
  struct case_t {
    int x, y;
    std::int64_t filled;
  };
  // Three of the seeds lie off the bitmap on one side each and must fill nothing. (5, 1) is a wall
  // pixel whose colour differs from the target colour, so it too must change nothing.
  const case_t cases[] = {{0, 0, corridor}, {-1, 5, 0}, {224, 0, 0}, {3, 136, 0}, {5, 1, 0}};
  for (const auto& c : cases) {
    // Each case fills its own copy, so every case starts from the unfilled corridor.
    qo::bitmap_t copy(b);
    // The return value is the count of recoloured pixels, compared exactly.
    EXPECT_EQ(fill_colour(copy, c.x, c.y, 0xFFFFFFFFu, 0xFF00FF00u), c.filled) << c.x << "," << c.y;
  }
  EXPECT_EQ(fill_colour(b, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu), 0);  // same colour: nothing to do
}

TEST(province_map, highlight_covers_the_province_and_its_marker) {
  qo::bitmap_t index, layer;
  ASSERT_TRUE(build_index_image(map_picture(), index));
  const auto& owner = fixture::map_provinces();
  for (int p = 0; p < 30; ++p) {
    paint_highlight(index, p, layer);
    const auto seed = province_seeds[std::size_t(p)];
    int wrong = 0;
    for (int y = 0; y < 136; ++y) {
      for (int x = 0; x < 224; ++x) {
        // The marker is the 3 x 3 square centred on the seed.
        const bool marker = std::abs(x - seed.x) <= 1 && std::abs(y - seed.y) <= 1;
        const bool inside = owner[std::size_t(y) * 224 + std::size_t(x)] == p;
        const std::uint32_t got = pixel(layer, x, y);
        // The marker colour wins over the fill, even on marker pixels inside the province;
        // everything else must be fully transparent.
        const bool ok = marker ? got == map_marker_colour : inside ? got == map_highlight_fill : got >> 24 == 0;
        wrong += !ok;
      }
    }
    EXPECT_EQ(wrong, 0) << "province " << p;
  }
}

}  // namespace
