// The catalogue built from a fixture image: order, names, sizes, palettes, pixels, lookups.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/catalogue_listing.h"
#include "graphics/decompress.h"
#include "graphics/palette.h"
#include "tests/support/fixture_graphics.h"

namespace {

using navero_edit::bitmaps_t;

// Pixel (x, y) of a tile read bit by bit, independent of the library's tile code.
int tile_pixel(const std::uint8_t* t, int planes, int x, int y) {
  // Tiles store planes in interleaved pairs. Pair q/2 takes 16 bytes, with row y of the even plane
  // at 2y and of the odd plane at 2y+1. With an odd plane count the last plane is 8 single bytes
  // after the pairs. For 4 planes, plane 2 at row 3 is byte 16 + 6 = 22.
  int v = 0;
  for (int q = 0; q < planes; ++q) {
    int byte = (q < (planes & ~1)) ? 16 * (q / 2) + 2 * y + (q % 2) : 16 * (planes / 2) + y;
    // Bit 7 - x makes the leftmost pixel the most significant bit, and plane q supplies bit q of
    // the colour index.
    v |= ((t[byte] >> (7 - x)) & 1) << q;
  }
  return v;
}

// Monster records: name and sprite number.
void put_monster(std::vector<std::uint8_t>& image, int record, const char* name, int sprite) {
  // Records are 39 bytes apart from 0xD806. The 16-byte name field is zeroed first, and the sprite
  // number sits at offset 37.
  std::size_t at = 0xD806 + std::size_t(record) * 39;
  for (std::size_t k = 0; k < 16; ++k) image[at + k] = 0;
  // The last argument is true only when the name is shorter than the 16-byte field, so a 16-letter
  // name fills it completely.
  fixture::put_text(image, at, name, std::strlen(name) < 16);
  fixture::put_u16(image, at + 37, std::uint16_t(sprite));
}

struct built_t {
  std::vector<std::uint8_t> image;
  bitmaps_t catalogue;
  std::string console;
  built_t() {
    image = fixture::build_rom(11);
    // Every record first gets a sprite number of 1000 or more. The overrides below are then the
    // only records that name the sprites the tests check.
    for (int r = 0; r < 136; ++r) put_monster(image, r, "", 1000 + r);
    put_monster(image, 2, "Oni", 20);
    // Sprite 20 is named by two records, records 2 and 7. The expected name later is "combat.Oni",
    // from record 2.
    put_monster(image, 7, "Second Oni", 20);
    put_monster(image, 9, "Fire/Drake", 89);
    put_monster(image, 10, "Low", 5);
    put_monster(image, 11, "SixteenLettersXY", 16);
    put_monster(image, 12, "", 17);
    // Console output from build is captured so OrderAndConsole can compare it.
    qo::output_capture_t out;
    EXPECT_TRUE(catalogue.build(image));
    console = out.text();
  }
  // at dereferences the catalogue's pointer directly, so only indexes known to exist are passed.
  const qo::bitmap_t& at(std::int32_t i) const { return *catalogue.at(i); }
  // named also checks the found entry's own name. A lookup that lands on a different entry, as a
  // series prefix does, fails here rather than passing silently.
  const qo::bitmap_t& named(const char* name) const {
    std::int32_t i = catalogue[name];
    EXPECT_GE(i, 0) << name;
    EXPECT_STREQ(catalogue.at(i)->name(), name);
    return *catalogue.at(i);
  }
};

const built_t& built() {
  // The function-local static builds the image and catalogue once, on the first call. It is then
  // shared read-only by every test in this file.
  static built_t b;
  return b;
}

TEST(Catalogue, OrderAndConsole) {
  const auto& b = built();
  // The catalogue has 586 entries in a capacity of 1024.
  EXPECT_EQ(b.catalogue.count, 586);
  EXPECT_EQ(b.catalogue.capacity(), 1024);
  // This is the order in which build reports its stages.
  EXPECT_EQ(b.console, "iga\nwar/map\nzuno\nfont\nopening\nending\n");
  struct case_t {
    int index;
    const char* name;
  };
  const case_t cases[] = {
      {0, "text.kerned1.0"},     {41, "text.kerned1.41"}, {42, "text.kerned2.0"}, {118, "boss.nicolai"},
      {338, "numbers.0"},        {348, "numbers.10"},     {349, "combat.0"},      {364, "combat.15"},
      {439, "warfare.sprites1"}, {541, "bg.wood_floor"},  {542, "iga.hiding"},    {585, "ending.angle"},
  };
  for (const auto& c : cases) EXPECT_STREQ(b.at(c.index).name(), c.name) << c.index;
  // Every entry is one byte per pixel with 16 colours, whole 8x8 cells, and a palette entry 0
  // whose top byte is 0.
  for (int i = 0; i < b.catalogue.count; ++i) {
    const auto& e = b.at(i);
    ASSERT_EQ(e.bytes_per_pixel, 1) << i;
    ASSERT_EQ(e.palette.size(), 16u) << i;
    ASSERT_EQ(e.width % 8, 0) << i;
    ASSERT_EQ(e.height % 8, 0) << i;
    ASSERT_EQ(e.palette[0] >> 24, 0u) << i;
  }
  // Indexes past the end, negative indexes, and a catalogue that was never built all give nullptr.
  EXPECT_EQ(b.catalogue.at(586), nullptr);
  EXPECT_EQ(b.catalogue.at(-1), nullptr);
  EXPECT_EQ(bitmaps_t{}.at(0), nullptr);
}

TEST(Catalogue, SizesAndSeries) {
  const auto& b = built();
  struct case_t {
    const char* name;
    int width, height;
  };
  const case_t cases[] = {
      {"magic.blank2", 8, 8},        {"boss.otoko1.3", 16, 16}, {"boss.nicolai", 48, 32}, {"boss.b", 32, 32},
      {"ts.nihon", 128, 128},        {"ts.box", 24, 24},        {"magic.bullet", 8, 8},   {"spy.castle", 64, 32},
      {"town.sprite.guard", 32, 16}, {"combat.0", 24, 72},      {"combat.88", 40, 80},    {"text.kerned2.75", 48, 16},
  };
  for (const auto& c : cases) {
    const auto& e = b.named(c.name);
    EXPECT_EQ(e.width, c.width) << c.name;
    EXPECT_EQ(e.height, c.height) << c.name;
  }
  // Lookups are exact beyond series prefixes. A trailing dot and a frame number past the series
  // both give -1.
  EXPECT_EQ(b.catalogue["magic.blank2."], -1);
  EXPECT_EQ(b.catalogue["boss.otoko1.4"], -1);
}

TEST(Catalogue, PixelsMatchIndependentlyDecodedTiles) {
  const auto& b = built();
  // (name, offset of its first tile, planes, cells per row, tile step between frames)
  struct case_t {
    const char* name;
    std::size_t offset;
    int planes;
    int columns;
  };
  // Tile size is 8 bytes per plane. numbers frames step by one 16-byte tile. A boss.otoko1 frame
  // is 128 bytes, 4 tiles in 2 columns (16x16). A combat frame is 864 bytes, 27 tiles, 3 columns
  // by 9 rows, matching combat.0's 24x72.
  const case_t cases[] = {
      {"numbers.0", 0xE8010, 2, 1},
      {"numbers.7", 0xE8010 + 7 * 16, 2, 1},
      {"boss.otoko1.2", 0x6F10C + 2 * 128, 4, 2},
      {"magic.wind", 0x7A3F8, 4, 16},
      {"combat.3", 0xB0000 + 3 * 864, 4, 3},
      {"town.sprite.elder", 0xD5E00, 4, 4},
      {"bg.wood_floor", 0xF9AA0, 4, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& e = b.named(c.name);
    int cells = (e.width / 8) * (e.height / 8);
    for (int cell = 0; cell < cells; ++cell) {
      // Cells are laid out row-major from consecutive tiles starting at the listed offset.
      const std::uint8_t* tile = b.image.data() + c.offset + std::size_t(cell) * std::size_t(8 * c.planes);
      int x0 = 8 * (cell % c.columns), y0 = 8 * (cell / c.columns);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(e.pixels[(y0 + y) * e.width + x0 + x], tile_pixel(tile, c.planes, x, y));
      }
    }
  }
  // Blocks: top-left, top-right, bottom-left, bottom-right.
  const auto& boss = b.named("boss.b");
  // boss.b is built from 16x16 blocks of four tiles. Tile 3 of block 0 lands at (8, 8), and block
  // 1 starts at tile 4, placed at x = 16.
  const std::uint8_t* fourth = b.image.data() + 0x6FA8C + 3 * 32;  // block 0, bottom-right
  EXPECT_EQ(boss.pixels[8 * boss.width + 8], tile_pixel(fourth, 4, 0, 0));
  const std::uint8_t* block1 = b.image.data() + 0x6FA8C + 4 * 32;  // block 1, top-left
  EXPECT_EQ(boss.pixels[16 + 1], tile_pixel(block1, 4, 1, 0));
  // Tile limits: ts.nihon's last 8 cells of 256 are index 0.
  const auto& nihon = b.named("ts.nihon");
  // ts.nihon has 16x16 = 256 cells. Row 15, columns 8 to 15 (x 64 to 127, y 120 to 127) must be
  // index 0.
  for (int y = 120; y < 128; ++y) {
    for (int x = 64; x < 128; ++x) ASSERT_EQ(nihon.pixels[y * 128 + x], 0);
  }
  // Cell 247 is 15*16 + 7, the last cell of row 15 still taken from the image, at x 56.
  const std::uint8_t* last = b.image.data() + 0x98000 + 247 * 32;  // row 15, column 7
  for (int x = 0; x < 8; ++x) EXPECT_EQ(nihon.pixels[120 * 128 + 56 + x], tile_pixel(last, 4, x, 0));
}

TEST(Catalogue, CompressedPictures) {
  const auto& b = built();
  for (const auto& row : qo::gfx::listing::compressed_pictures) {
    SCOPED_TRACE(row.name);
    std::vector<std::uint8_t> data;
    auto r = qo::gfx::decompress_graphics(b.image, row.address, data);
    ASSERT_TRUE(r.ok());
    const auto& e = b.named(row.name);
    EXPECT_EQ(e.width, row.columns * 8);
    int inserted = 0;
    // A fill list ends at the first record with a negative gap. A null list inserts nothing.
    for (const auto* f = row.fill; f && f->gap >= 0; ++f) inserted += f->count;
    int tiles = int(data.size() / 32);
    // Height counts data tiles plus inserted cells, rounded up to whole rows: 23 tiles plus 2
    // inserted in 5 columns gives 5 rows.
    EXPECT_EQ(e.height / 8, (tiles + inserted + row.columns - 1) / row.columns);
    // Only pictures without a fill list are compared cell by cell, because inserted cells shift
    // every later tile. Every seventh tile is sampled.
    if (!row.fill) {
      for (int t = 0; t < tiles; t += 7) {
        int x0 = 8 * (t % row.columns), y0 = 8 * (t / row.columns);
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(e.pixels[(y0 + y) * e.width + x0 + x], tile_pixel(data.data() + 32 * t, 4, x, y));
          }
        }
      }
    }
    auto p = qo::gfx::rom_palette(b.image, row.palette);
    EXPECT_EQ(e.palette, std::vector<std::uint32_t>(p.begin(), p.end()));
  }
  // ending.varukane (5 per row, 2/1/0 16/2/0): cell 2 is solid 0, then data resumes.
  std::vector<std::uint8_t> data;
  qo::gfx::decompress_graphics(b.image, 0x1DDA15, data);
  const auto& v = b.named("ending.varukane");
  // Cell 2 (x 16 to 23) is the inserted solid-0 cell. Cell 3 shows data tile 2, one cell later
  // than its number.
  EXPECT_EQ(v.pixels[0 * v.width + 8 * 3 + 1], tile_pixel(data.data() + 2 * 32, 4, 1, 0));
  for (int x = 16; x < 24; ++x) EXPECT_EQ(v.pixels[x], 0);
}

TEST(Catalogue, CombatSpritesAreNamedFromTheMonsterTable) {
  const auto& b = built();
  struct case_t {
    int sprite;
    const char* name;
    std::uint32_t palette;
  };
  // Combat sprites start at catalogue index 349. Sprites 5, 15 and 18 keep numbered names and the
  // shared palette at 0x1788A, although record 10 names sprite 5. Sprites 16, 17, 20 and 89 take
  // their record's name and a 32-byte palette at 0x176CA + 32 * sprite. Record 12's empty name
  // gives "combat.".
  const case_t cases[] = {
      {5, "combat.5", 0x1788A},
      {15, "combat.15", 0x1788A},
      {16, "combat.SixteenLettersXY", 0x176CA + 32 * 16},
      {17, "combat.", 0x176CA + 32 * 17},
      {18, "combat.18", 0x1788A},
      {20, "combat.Oni", 0x176CA + 32 * 20},
      {89, "combat.Fire/Drake", 0x176CA + 32 * 89},
  };
  for (const auto& c : cases) {
    const auto& e = b.at(349 + c.sprite);
    EXPECT_STREQ(e.name(), c.name) << c.sprite;
    auto p = qo::gfx::rom_palette(b.image, c.palette);
    EXPECT_EQ(e.palette, std::vector<std::uint32_t>(p.begin(), p.end())) << c.sprite;
  }
}

TEST(Catalogue, Lookups) {
  const auto& b = built();
  qo::output_capture_t log(qo::output_capture_t::channel_t::log);
  // A series name without a frame number resolves to the series' first frame.
  EXPECT_EQ(b.catalogue["ts.background"], b.catalogue["ts.background.0"]);
  EXPECT_STREQ(b.at(b.catalogue["ts.background"]).name(), "ts.background.0");
  // "text" and the empty name both resolve to entry 0.
  EXPECT_EQ(b.catalogue["text"], 0);
  EXPECT_EQ(b.catalogue[""], 0);
  for (const char* name : {"opening.title", "map", "bingo.frame.0", "ts.frame1.0", "ts.frame2.0"}) {
    EXPECT_GE(b.catalogue[name], 0) << name;
  }
  // Successful lookups log nothing. Only a miss writes one log line and returns -1.
  EXPECT_TRUE(log.text().empty());
  EXPECT_EQ(b.catalogue["nothing"], -1);
  EXPECT_EQ(log.text(), "bitmaps_t::operator[](nothing) doesn't exist!\n");
}

TEST(Catalogue, BuildsOnceAndSurvivesDamagedImages) {
  bitmaps_t c;
  std::vector<std::uint8_t> zeros(fixture::rom_bytes, 0);
  {
    qo::output_capture_t out;
    qo::output_capture_t log(qo::output_capture_t::channel_t::log);
    // A second build of the same catalogue returns false and leaves the count at 586.
    ASSERT_TRUE(c.build(zeros));
    // An all-zero image still builds, but its compressed streams never end, which is reported in
    // the log.
    EXPECT_FALSE(log.text().empty());  // zero streams never end
    EXPECT_FALSE(c.build(zeros));
  }
  EXPECT_EQ(c.count, 586);
  // A short image: grids stop at its end, streams fail, nothing reads past it.
  bitmaps_t s;
  // An image ending at 0x70000 filled with 0x55 still builds all 586 entries.
  std::vector<std::uint8_t> head(0x70000, 0x55);
  qo::output_capture_t out;
  qo::output_capture_t log(qo::output_capture_t::channel_t::log);
  ASSERT_TRUE(s.build(head));
  EXPECT_EQ(s.count, 586);
  // 0x55 is 01010101 in every plane. Pixel 0 reads bit 7 (0) of all four planes, giving 0, and
  // pixel 1 reads bit 6 (1) of all four, giving 15.
  EXPECT_EQ(s.at(s["boss.nicolai"])->pixels[0], 0);  // plane bytes 0x55: 0, 15, 0, 15, ...
  EXPECT_EQ(s.at(s["boss.nicolai"])->pixels[1], 0x0F);
  EXPECT_EQ(s.at(s["ts.box"])->pixels[0], 0);
}

}  // namespace
