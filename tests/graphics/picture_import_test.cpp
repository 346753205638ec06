// Picture import into a ROM image: round trips through PNG and BMP for every kind of entry, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "foundation/system.h"
#include "graphics/bmp_writer.h"
#include "graphics/catalogue.h"
#include "graphics/picture_import.h"
#include "graphics/png_file.h"
#include "graphics/tiles.h"
#include "tests/graphics/image_magick.h"
#include "tests/support/fixture.h"

namespace {

using qo::bitmap_t;

// Builds a fresh catalogue from the image; the capture object keeps whatever build prints out of
// the test output until it goes out of scope at return.
navero_edit::bitmaps_t catalogue_of(const std::vector<std::uint8_t>& image) {
  navero_edit::bitmaps_t c;
  qo::output_capture_t quiet;
  c.build(image);
  return c;
}

// Linear search by name; on a miss it records a non-fatal failure and returns entry 0 so the
// calling test can still run to its end.
const bitmap_t& entry(const navero_edit::bitmaps_t& c, const char* name) {
  for (std::int32_t i = 0; i < c.count; ++i) {
    if (std::strcmp(c.at(i)->name(), name) == 0) return *c.at(i);
  }
  ADD_FAILURE() << "no entry " << name;
  return *c.at(0);
}

// The entry as a paint program would see it: the exported PNG read back.
bitmap_t exported(const bitmap_t& e) {
  bitmap_t b;
  std::string why;
  // Encoding to PNG and reading back gives the bitmap a paint program would load, so imports start
  // from exported data rather than from the catalogue's own bitmap.
  EXPECT_TRUE(qo::gfx::read_picture(*qo::gfx::encode_png(e), b, why)) << why;
  return b;
}

// The same picture as 32-bit colours (alpha 0 where the index is 0 and transparent).
bitmap_t as_colours(const bitmap_t& indexed) {
  bitmap_t b;
  b.size(indexed.width, indexed.height, 4);
  for (std::int32_t y = 0; y < b.height; ++y) {
    // Each index is looked up in the palette, so pixels whose palette entry has alpha 0 keep that
    // alpha in the 32-bit copy.
    for (std::int32_t x = 0; x < b.width; ++x) b.row32(y)[x] = indexed.palette[indexed.row(y)[x]];
  }
  return b;
}

// Members initialise in declaration order, so image is built from seed 41 before the before
// catalogue reads it; swapping the two would catalogue image before it exists.
struct rom_t {
  std::vector<std::uint8_t> image = fixture::build_rom(41);
  navero_edit::bitmaps_t before = catalogue_of(image);
};

// Only `name` differs, and it shows `expected`; the header checksum holds.
void expect_only_change(const std::vector<std::uint8_t>& image, const navero_edit::bitmaps_t& before, const char* name,
                        const bitmap_t& expected) {
  auto after = catalogue_of(image);
  ASSERT_EQ(after.count, before.count);
  for (std::int32_t i = 0; i < after.count; ++i) {
    const bitmap_t& a = *after.at(i);
    // Every entry but the named one must match the catalogue taken before the import, and the
    // named one must match expected; width is compared first, then the pixel bytes over the new
    // entry's byte count.
    const bitmap_t& b = std::strcmp(a.name(), name) == 0 ? expected : *before.at(i);
    ASSERT_EQ(a.width, b.width) << a.name();
    ASSERT_EQ(std::memcmp(a.pixels, b.pixels, a.byte_count()), 0) << a.name();
  }
  // The checksum is read little-endian from 0x7FDE and its complement from 0x7FDC; the sum must
  // equal a fresh checksum of the image and the pair must XOR to 0xFFFF, as sum 0x1234 does with
  // 0xEDCB.
  std::uint16_t sum = std::uint16_t(image[0x7FDE] | image[0x7FDF] << 8);
  std::uint16_t complement = std::uint16_t(image[0x7FDC] | image[0x7FDD] << 8);
  EXPECT_EQ(sum, qo::gfx::rom_checksum(image));
  EXPECT_EQ(std::uint16_t(sum ^ complement), 0xFFFF);
}

TEST(PictureImport, RoundTripsForEveryKindOfEntry) {
  struct case_t {
    const char* name;
    const char* kind;
    int x, y;      // pixel to change (compressed entries: its row of cells)
    bool colours;  // import the 32-bit form instead of the indexed one
    bool bmp;      // through a BMP file instead of PNG
  };
  const case_t cases[] = {
      {"magic.flame", "raw grid", 13, 9, false, false},
      {"boss.nicolai", "16x16 blocks, bottom-right tile of a block", 27, 28, true, false},
      {"boss.otoko1.2", "frame of a series", 3, 14, false, true},
      {"numbers.3", "2-plane tile", 7, 7, false, false},
      {"ts.nihon", "tile limit, last cell before it", 7 * 8 + 2, 15 * 8 + 1, true, true},
      {"combat.2", "combat sprite", 20, 60, false, false},
      {"ending.swordsman", "compressed, fill list repeating a tile", 1, 1, false, false},
      {"ending.varukane", "compressed, solid fill cells", 30, 3, true, false},
      {"map", "compressed, no fill list", 100, 4, false, true},
  };
  // Each case starts from a freshly built image and catalogue, so one case's edits never reach the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.kind);
    rom_t rom;
    const bitmap_t& e = entry(rom.before, c.name);
    bitmap_t edited = exported(e);
    std::uint8_t& px = edited.row(c.y)[c.x];
    // The bump wraps within the entry's index range: 2-plane numbers.3 holds 0 to 3, so 3 becomes
    // 0, while other entries wrap 15 to 0.
    px = std::uint8_t((px + 1) % (std::strcmp(c.name, "numbers.3") == 0 ? 4 : 16));
    // Only the compressed entries get their row of cells cleared; c.y & ~7 finds the row's top, so
    // y 9 clears pixel rows 8 to 15 and y 4 clears rows 0 to 7.
    if (std::strncmp(c.name, "ending", 6) == 0 || std::strcmp(c.name, "map") == 0) {
      // The whole row of cells becomes index 0 (the fill value of these lists), so the stream can only shrink.
      for (int y = c.y & ~7; y < (c.y & ~7) + 8; ++y) std::memset(edited.row(y), 0, std::size_t(edited.width));
    }
    // Colour cases hand the importer 32-bit pixels, which it must map back to the entry's indices,
    // since the result is still compared against the indexed edited picture.
    bitmap_t picture = c.colours ? as_colours(edited) : edited;
    if (c.bmp) {
      bitmap_t read;
      std::string why;
      ASSERT_TRUE(qo::gfx::read_picture(*qo::gfx::encode_bmp(picture), read, why)) << why;
      picture = read;
    }
    auto image = rom.image;
    auto r = qo::gfx::import_picture(image, c.name, picture);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_GT(r.bytes_changed, 0u);
    expect_only_change(image, rom.before, c.name, edited);
    // The returned picture must also equal the edit, not only the catalogue rebuilt from the
    // written image.
    EXPECT_EQ(std::memcmp(r.picture.pixels, edited.pixels, edited.byte_count()), 0);
  }
}

TEST(PictureImport, SharedColoursTakeTheLowestIndexAndTheUnchangedPictureChangesOnlyTheChecksum) {
  rom_t rom;
  const bitmap_t& e = entry(rom.before, "ending.flames");
  bitmap_t picture = as_colours(e);
  auto image = rom.image;
  auto r = qo::gfx::import_picture(image, "ending.flames", picture);
  ASSERT_TRUE(r.ok) << r.message;
  // Importing the unchanged picture may rewrite only the four header bytes 0x7FDC to 0x7FDF, where
  // checksum and complement live.
  for (std::size_t i = 0; i < image.size(); ++i) {
    if (i < 0x7FDC || i > 0x7FDF) {
      ASSERT_EQ(image[i], rom.image[i]) << i;
    }
  }

  // Two palette entries with one colour: the lower index wins.
  auto twin = rom.image;
  std::uint32_t palette = 0x156E0;  // ts.box's
  // Palette entries are two bytes each, so slot 9 sits 18 bytes in and slot 4 sits 8 bytes in;
  // copying both bytes gives the two slots one colour.
  twin[palette + 2 * 9] = twin[palette + 2 * 4];
  twin[palette + 2 * 9 + 1] = twin[palette + 2 * 4 + 1];
  auto twin_before = catalogue_of(twin);
  bitmap_t edited = exported(entry(twin_before, "ts.box"));
  // Pixel (0, 0) gets index 9, whose colour now equals that of index 4.
  edited.row(0)[0] = 9;
  auto image2 = twin;
  ASSERT_TRUE(qo::gfx::import_picture(image2, "ts.box", as_colours(edited)).ok);
  // From 32-bit colours the importer picks the lowest index holding the colour, so 9 comes back as
  // 4.
  EXPECT_EQ(entry(catalogue_of(image2), "ts.box").row(0)[0], 4);
  // The same palette in an indexed file: its indices are taken as they are.
  auto image3 = twin;
  ASSERT_TRUE(qo::gfx::import_picture(image3, "ts.box", edited).ok);
  EXPECT_EQ(entry(catalogue_of(image3), "ts.box").row(0)[0], 9);
}

TEST(PictureImport, RefusalsNameTheProblemAndChangeNothing) {
  rom_t rom;
  struct case_t {
    const char* name;
    const char* what;
    std::function<void(bitmap_t&)> edit;
    const char* message;
  };
  std::vector<case_t> cases = {
      {"magic.flame", "wrong size",
       [](bitmap_t& b) {
         // An all-zero picture with the entry's width and palette but 8 rows fewer, so only its
         // size is wrong.
         bitmap_t smaller;
         smaller.size(b.width, b.height - 8, 1);
         smaller.palette = b.palette;
         std::memset(smaller.pixels, 0, smaller.byte_count());
         b = smaller;
       },
       "the picture is 32x8 pixels; magic.flame is 32x16"},
      {"magic.flame", "foreign colour",
       [](bitmap_t& b) {
         b = as_colours(b);
         // An opaque colour the entry's palette lacks; the expected message shows it without its
         // alpha byte.
         b.row32(5)[6] = 0xFF123457;
       },
       "pixel (6, 5) has colour #123457, which is not in the palette of magic.flame"},
      {"ending.varukane", "fill cell changed", [](bitmap_t& b) { b.row(3)[19] ^= 1; },
       "the cell at (16, 0) is filled with index 0 by the entry's fill list and must keep it"},
      {"ending.swordsman", "cell repeating a tile changed",
       [](bitmap_t& b) {
         // Where the list repeats data tile 65 (its last record).
         const qo::gfx::fill_record_t list[] = {{9, 2, 0, 0},   {10, 1, 0, 0}, {2, 3, 0, 0},  {5, 6, 0, 0},
                                                {5, 1, 0, 0},   {10, 1, 0, 0}, {10, 1, 0, 0}, {10, 1, 0, 0},
                                                {15, 1, 65, 1}, {-1, 0, 0, 0}};
         std::size_t inserted = 17, columns = 11;
         // The data tile count is the picture's cell count less the inserted cells.
         std::size_t tiles = std::size_t(b.width / 8) * std::size_t(b.height / 8) - inserted;
         qo::gfx::fill_layout_t layout;
         // Tries tile counts downward from that estimate, at most columns of them and never 0,
         // until the fill list lays out exactly as many rows as the picture has.
         for (std::size_t t = tiles; t + columns > tiles && t > 0; --t) {
           if (qo::gfx::fill_list_layout(t, list, int(columns), layout) && layout.rows * 8 == b.height) break;
         }
         for (std::size_t n = 0; n < layout.cells.size(); ++n) {
           if (layout.cells[n].kind == qo::gfx::fill_cell_t::kind_t::repeat) {
             // Flips bit 0 of pixel (3, 2) in each repeat cell; cell n sits at column n % columns
             // and row n / columns, so with 11 columns cell 13 flips pixel (19, 10).
             b.row(int(n / columns) * 8 + 2)[int(n % columns) * 8 + 3] ^= 1;
           }
         }
       },
       "repeats tile 65 of the entry and must show the same pixels"},
      {"ts.nihon", "cell past the tile limit", [](bitmap_t& b) { b.row(127)[127] = 1; },
       "the cell at (120, 120) lies past the entry's tiles and must hold index 0"},
      {"numbers.3", "index a 2-plane tile cannot hold", [](bitmap_t& b) { b.row(2)[5] = 7; },
       "pixel (5, 2) has index 7; tiles of 2 planes hold 0 to 3"},
      {"nothing.such", "unknown entry", [](bitmap_t&) {}, "there is no picture named nothing.such"},
      {"ending.petals", "stream too large",
       [](bitmap_t& b) {
         fixture::rng_t rng(5);  // noise in the first cell, which always holds data
         // Random indices make the first cell hard to compress, so the stream outgrows its room;
         // only the opening words of the message are checked.
         for (int y = 0; y < 8; ++y) {
           for (int x = 0; x < 8; ++x) b.row(y)[x] = std::uint8_t(rng.next(16));
         }
       },
       "the compressed picture takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No entry is named nothing.such, so the picture comes from map; the import must still fail on
    // the name alone.
    const char* from = std::strcmp(c.name, "nothing.such") == 0 ? "map" : c.name;
    bitmap_t picture = exported(entry(rom.before, from));
    c.edit(picture);
    auto image = rom.image;
    auto r = qo::gfx::import_picture(image, c.name, picture);
    EXPECT_FALSE(r.ok);
    // Messages are matched by substring, so a case may give just the start of a longer message.
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    // A refused import must leave every byte of the copy untouched.
    EXPECT_TRUE(image == rom.image);
  }
}

TEST(PictureImport, PictureFilesOfEveryAcceptedKind) {
  bitmap_t indexed;
  indexed.size(8, 2, 1);
  indexed.palette = {0x00000000, 0xFF112233, 0xFF445566, 0xFFFFFFFF};
  // Pixels cycle through indices 0 to 3, so each row of 8 holds the palette twice; index 0 is
  // transparent black.
  for (int k = 0; k < 16; ++k) indexed.pixels[k] = std::uint8_t(k % 4);
  bitmap_t colours = as_colours(indexed);
  struct case_t {
    const char* what;
    std::vector<std::uint8_t> file;
    int bytes_per_pixel;
  };
  const case_t cases[] = {
      {"indexed PNG", *qo::gfx::encode_png(indexed), 1},
      {"RGBA PNG", *qo::gfx::encode_png(colours), 4},
      {"indexed BMP", *qo::gfx::encode_bmp(indexed), 1},
      {"32-bit BMP", *qo::gfx::encode_bmp(colours), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bitmap_t b;
    std::string why;
    ASSERT_TRUE(qo::gfx::read_picture(c.file, b, why)) << why;
    ASSERT_EQ(b.bytes_per_pixel, c.bytes_per_pixel);
    for (int k = 0; k < 16; ++k) {
      // Indexed results are checked through their palette and 32-bit ones directly, both against
      // the colour of index k % 4.
      std::uint32_t got = b.bytes_per_pixel == 1 ? b.palette[b.pixels[k]] : b.row32(0)[k];
      EXPECT_EQ(got, indexed.palette[std::size_t(k % 4)]) << k;
    }
  }
  bitmap_t b;
  std::string why;
  const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(qo::gfx::read_picture(junk, b, why));
  EXPECT_EQ(why, "not a PNG or BMP file");
}

TEST(PictureImport, FilesWrittenByImageMagickImportToTheSamePicture) {
  if (magick::tool("convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  rom_t rom;
  const bitmap_t& e = entry(rom.before, "magic.star2");
  std::string dir = fixture::temp_folder("import-magick");
  ASSERT_TRUE(qo::gfx::write_png(e, dir + "star.png"));
  const char* outputs[] = {"PNG24:rgb.png", "PNG32:rgba.png", "PNG64:rgba16.png", "BMP3:rgb.bmp", "BMP:argb.bmp"};
  for (const char* out : outputs) {
    SCOPED_TRACE(out);
    std::string target = out;
    // Each output names an ImageMagick format before the colon and a file after it, so
    // PNG64:rgba16.png becomes dir + rgba16.png written as 16-bit RGBA.
    std::string file = dir + target.substr(target.find(':') + 1);
    std::vector<std::string> argv = {magick::tool("convert"), dir + "star.png"};
    // The 16-bit case is also written interlaced, so the reader must handle interlaced PNG.
    if (target.find("PNG64") != std::string::npos) argv.insert(argv.end(), {"-interlace", "PNG"});
    argv.push_back(target.substr(0, target.find(':') + 1) + file);
    ASSERT_EQ(fixture::run_program(argv).status, 0);
    std::string text = fixture::read_file(file);
    bitmap_t picture;
    std::string why;
    ASSERT_TRUE(qo::gfx::read_picture({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, picture, why))
        << why;
    auto image = rom.image;
    auto r = qo::gfx::import_picture(image, "magic.star2", picture);
    ASSERT_TRUE(r.ok) << r.message;
    // Whatever form ImageMagick chose, importing must recover the entry's own indices.
    EXPECT_EQ(std::memcmp(r.picture.pixels, e.pixels, e.byte_count()), 0);
  }
}

}  // namespace
