// navero export bitmaps --format png and navero gfx import from the outside: files, statuses, messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/catalogue_listing.h"
#include "graphics/png_file.h"
#include "graphics/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/rom_file.h"
#include "tests/support/run_program.h"

namespace {

TEST(CliImport, ExportEditImportFindsTheChangeInTheNewRom) {
  fixture::rom_file_t rom("cli-import", 43);
  auto exported = fixture::run_navero({"export", "bitmaps", rom.path, rom.folder + "out", "--format", "png"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::string png = rom.folder + "out/bitmaps/magic.scroll.png";
  qo::bitmap_t picture;
  std::string why;
  ASSERT_TRUE(qo::gfx::decode_png(fixture::read_bytes(png), picture, why)) << why;
  // Adding 5 modulo 16 always changes pixel (4, 3) and keeps it inside a 16-colour palette.
  picture.row(3)[4] = std::uint8_t((picture.row(3)[4] + 5) % 16);
  ASSERT_TRUE(qo::gfx::write_png(picture, png));

  std::string out = rom.folder + "new.sfc";
  auto r = fixture::run_navero({"gfx", "import", rom.path, "magic.scroll", png, out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("imported " + png + " into magic.scroll"), std::string::npos) << r.out;
  EXPECT_EQ(fixture::read_bytes(rom.path), rom.image);  // the ROM itself is untouched

  auto written = fixture::read_bytes(out);
  ASSERT_EQ(written.size(), 0x100000u);
  navero_edit::bitmaps_t after;
  {
    // Building prints its stages, and the capture keeps them out of the test's output.
    qo::output_capture_t quiet;
    after.build(written);
  }
  const qo::bitmap_t& e = *after.at(after["magic.scroll"]);
  // The whole pixel buffer of the rebuilt entry must match the edited picture byte for byte.
  EXPECT_EQ(std::memcmp(e.pixels, picture.pixels, e.byte_count()), 0);
  // No file is left beside OUT.
  EXPECT_EQ(fixture::run_program({"/bin/sh", "-c", "ls " + rom.folder}).out, "game.sfc\nnew.sfc\nout\n");
}

TEST(CliImport, RefusalsWriteNothing) {
  fixture::rom_file_t rom("cli-import", 43);
  qo::bitmap_t small;
  small.size(8, 8, 4);
  std::memset(small.pixels, 0, small.byte_count());
  std::string picture = rom.folder + "small.png";
  ASSERT_TRUE(qo::gfx::write_png(small, picture));
  std::string out = rom.folder + "new.sfc";

  struct case_t {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // OUT naming the input ROM, even through "./", is a usage error with status 2. A size mismatch,
  // a non-picture file or a missing file are refusals with status 1.
  const case_t cases[] = {
      {{"gfx", "import", rom.path, "ts.box", picture, rom.path}, 2, "OUT must be a new file"},
      {{"gfx", "import", rom.path, "ts.box", picture, rom.folder + "./game.sfc"}, 2, "OUT must be a new file"},
      {{"gfx", "import", rom.path, "ts.box", picture, out}, 1, "the picture is 8x8 pixels; ts.box is 24x24"},
      {{"gfx", "import", rom.path, "ts.box", rom.path, out}, 1, "not a PNG or BMP file"},
      {{"gfx", "import", rom.path, "ts.box", rom.folder + "missing.png", out}, 1, "cannot read"},
      {{"gfx", "import", rom.path, "ts.box", picture}, 2, "usage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // After every refusal, OUT does not exist and the input ROM is byte-identical.
    EXPECT_FALSE(qo::file_exists(out));
    EXPECT_EQ(fixture::read_bytes(rom.path), rom.image);
  }
}

TEST(CliImport, APictureThatChangesACellTheFillListPlacesIsRefused) {
  fixture::rom_file_t rom("cli-import-fill", 43);
  auto exported = fixture::run_navero({"export", "bitmaps", rom.path, rom.folder + "out", "--format", "png"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string png = rom.folder + "out/bitmaps/ending.mage.png";
  qo::bitmap_t picture;
  std::string why;
  ASSERT_TRUE(qo::gfx::decode_png(fixture::read_bytes(png), picture, why)) << why;
  // Its fill list puts runs of cells filled with index 8 between the data cells: one of them.
  const auto* row =
      std::find_if(std::begin(qo::gfx::listing::compressed_pictures), std::end(qo::gfx::listing::compressed_pictures),
                   [](const auto& r) { return std::string(r.name) == "ending.mage"; });
  std::size_t records = 0, inserted = 0;
  // This counts the fill records up to the negative gap and sums the cells they insert. The data
  // cells are then all cells minus the inserted ones.
  for (; row->fill[records].gap >= 0; ++records) inserted += std::size_t(row->fill[records].count);
  const std::size_t columns = std::size_t(picture.width / 8);
  qo::gfx::fill_layout_t layout;
  ASSERT_TRUE(qo::gfx::fill_list_layout(columns * std::size_t(picture.height / 8) - inserted, {row->fill, records},
                                        int(columns), layout));
  std::size_t cell = 0;
  // The search finds the first cell the layout fills with the solid value 8.
  while (cell < layout.cells.size() &&
         (layout.cells[cell].kind != qo::gfx::fill_cell_t::kind_t::solid || layout.cells[cell].value != 8))
    ++cell;
  ASSERT_LT(cell, layout.cells.size());
  // Cells are row-major: cell 13 with 5 columns is at x = 24, y = 16.
  const int x = int(cell % columns) * 8, y = int(cell / columns) * 8;
  ASSERT_EQ(picture.row(y + 5)[x + 2], 8);
  // Changing one pixel inside that solid cell is enough to make the import refuse it.
  picture.row(y + 5)[x + 2] = 2;
  ASSERT_TRUE(qo::gfx::write_png(picture, png));
  const std::string message = "the cell at (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") is filled with index 8 by the entry's fill list and must keep it";
  const std::string out = rom.folder + "new.sfc";
  auto r = fixture::run_navero({"gfx", "import", rom.path, "ending.mage", png, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  EXPECT_FALSE(qo::file_exists(out));
  EXPECT_EQ(fixture::read_bytes(rom.path), rom.image);
}

TEST(CliImport, ExportFormatOption) {
  fixture::rom_file_t rom("cli-import", 43);
  auto bad = fixture::run_navero({"export", "bitmaps", rom.path, rom.folder + "out", "--format", "gif"});
  // An unknown format is a usage error with status 2.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown picture format gif"), std::string::npos) << bad.err;
  auto bmp = fixture::run_navero({"export", "bitmaps", rom.path, rom.folder + "b", "--format", "bmp"});
  auto plain = fixture::run_navero({"export", "bitmaps", rom.path, rom.folder + "p"});
  ASSERT_EQ(bmp.status, 0);
  ASSERT_EQ(plain.status, 0);
  // --format bmp gives the same output and files as no format option.
  EXPECT_EQ(bmp.out, plain.out);
  EXPECT_EQ(fixture::read_bytes(rom.folder + "b/bitmaps/map.bmp"),
            fixture::read_bytes(rom.folder + "p/bitmaps/map.bmp"));
}

}  // namespace
