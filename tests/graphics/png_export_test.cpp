// PNG files of catalogue entries: read back by libpng and by ImageMagick to the same pixels and colours.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "disasm/exports.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/catalogue.h"
#include "graphics/png_file.h"
#include "graphics/rom_files.h"
#include "tests/graphics/image_magick.h"
#include "tests/support/fixture.h"

namespace {

TEST(PngExport, EveryEntryReadsBackWithItsPaletteAndIndices) {
  std::string folder = fixture::temp_folder("png-export");
  ASSERT_TRUE(fixture::write_file(folder + "game.sfc", fixture::build_rom(21)));
  navero_edit::data_t data;
  {
    qo::output_capture_t quiet;
    ASSERT_TRUE(navero_edit::load_rom(data, folder, "game.sfc"));
  }
  auto summary = navero_edit::export_data_summary(data, navero_edit::export_bitmaps, folder + "out/",
                                                  navero_edit::picture_format_t::png);
  EXPECT_TRUE(summary.failed.empty());
  ASSERT_EQ(summary.written, 586);
  EXPECT_FALSE(qo::file_exists(folder + "out/bitmaps/ts.box.bmp"));  // the option changes the format only

  const auto& catalogue = *data.catalogue;
  bool magick = !magick::tool("convert").empty();
  for (std::int32_t i = 0; i < catalogue.count; ++i) {
    const qo::bitmap_t& e = *catalogue.at(i);
    SCOPED_TRACE(e.name());
    std::string path = folder + "out/bitmaps/" + e.name() + ".png";
    auto file = fixture::read_bytes(path);
    qo::bitmap_t back;
    std::string why;
    ASSERT_TRUE(qo::gfx::decode_png(file, back, why)) << why;
    ASSERT_EQ(back.bytes_per_pixel, 1);
    ASSERT_EQ(back.width, e.width);
    ASSERT_EQ(back.height, e.height);
    EXPECT_EQ(back.palette, e.palette);  // alpha from tRNS: entry 0 transparent
    EXPECT_EQ(std::memcmp(back.pixels, e.pixels, e.byte_count()), 0);
    // 4 bits per pixel, colour type 3 (palette), in the header.
    EXPECT_EQ(file[24], 4);
    EXPECT_EQ(file[25], 3);

    // When ImageMagick is present it checks only entries 0, 37, 74 and so on.
    if (!magick || i % 37 != 0) continue;
    std::string px = magick::rgba(path);
    ASSERT_EQ(px.size(), std::size_t(4 * e.width * e.height));
    for (int k = 0; k < e.width * e.height; ++k) {
      std::uint32_t c = e.palette[e.pixels[k]];
      // ImageMagick writes R, G, B, A per pixel; they are packed back into the catalogue's order
      // with alpha in the top byte.
      std::uint32_t got = std::uint32_t(std::uint8_t(px[std::size_t(4 * k + 3)])) << 24 |
                          std::uint32_t(std::uint8_t(px[std::size_t(4 * k)])) << 16 |
                          std::uint32_t(std::uint8_t(px[std::size_t(4 * k + 1)])) << 8 |
                          std::uint8_t(px[std::size_t(4 * k + 2)]);
      if ((c >> 24) == 0) {
        ASSERT_EQ(got >> 24, 0u) << k;  // transparent: its colour does not matter
      } else {
        ASSERT_EQ(got, c) << k;
      }
    }
  }
  if (magick) {
    // identify prints width, height and format: ts.box exports as a 24 by 24 PNG.
    EXPECT_EQ(magick::identify("%w %h %m", {folder + "out/bitmaps/ts.box.png"}), "24 24 PNG");
  }
}

TEST(PngWriter, RgbaAndLargePalettesAndRefusals) {
  qo::bitmap_t rgba;
  ASSERT_TRUE(rgba.size(3, 2, 4));
  // Six colours with alpha 0, 0x80, 0x01 and 0xFF must come back byte for byte, so partial alpha
  // is kept as written.
  const std::uint32_t colours[6] = {0xFF102030, 0x00000000, 0x80FFFFFF, 0xFF000000, 0xFFABCDEF, 0x01020304};
  std::memcpy(rgba.pixels, colours, sizeof colours);
  auto png = qo::gfx::encode_png(rgba);
  ASSERT_TRUE(png);
  qo::bitmap_t back;
  std::string why;
  ASSERT_TRUE(qo::gfx::decode_png(*png, back, why)) << why;
  ASSERT_EQ(back.bytes_per_pixel, 4);
  EXPECT_EQ(std::memcmp(back.pixels, colours, sizeof colours), 0);

  qo::bitmap_t wide;  // 200 colours: 8 bits per pixel
  ASSERT_TRUE(wide.size(200, 1, 1));
  for (int i = 0; i < 200; ++i) {
    // Colour i * 1000 stays below 2^24 up to 199000, so all 200 entries are distinct and opaque;
    // more than 16 colours needs 8 bits per pixel, read at byte 24.
    wide.palette.push_back(0xFF000000u | std::uint32_t(i * 1000));
    wide.pixels[i] = std::uint8_t(199 - i);
  }
  png = qo::gfx::encode_png(wide);
  ASSERT_TRUE(png);
  EXPECT_EQ((*png)[24], 8);
  ASSERT_TRUE(qo::gfx::decode_png(*png, back, why)) << why;
  EXPECT_EQ(back.palette, wide.palette);
  EXPECT_EQ(std::memcmp(back.pixels, wide.pixels, 200), 0);

  wide.pixels[5] = 250;  // past the palette
  // Index 250 points past the 200-entry palette, and an unsized bitmap has nothing to encode; both
  // are refused.
  EXPECT_FALSE(qo::gfx::encode_png(wide));
  qo::bitmap_t empty;
  EXPECT_FALSE(qo::gfx::encode_png(empty));
}

TEST(PngReader, DamagedFilesAreRefused) {
  qo::bitmap_t b;
  ASSERT_TRUE(b.size(16, 16, 1));
  b.palette.assign(16, 0xFF808080u);
  for (int k = 0; k < 256; ++k) b.pixels[k] = std::uint8_t(k % 16);
  auto png = *qo::gfx::encode_png(b);
  struct case_t {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<case_t> cases;
  cases.push_back({"cut short", {png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)}});
  cases.push_back({"signature only", {png.begin(), png.begin() + 8}});
  auto bad_crc = png;
  // The header's 13 data bytes run from offset 16 to 28, so its CRC starts at byte 29.
  bad_crc[29] ^= 0xFF;  // the header chunk's CRC
  cases.push_back({"header CRC", bad_crc});
  auto huge = png;
  huge[16] = 0x7F;  // width 0x7F000010, with the header chunk's CRC made good again
  // The CRC covers the chunk type and data, 17 bytes from offset 12, and is stored big-endian with
  // its top byte at 29, so only the width is wrong.
  std::uint32_t crc = std::uint32_t(::crc32(0, huge.data() + 12, 17));
  for (int k = 0; k < 4; ++k) huge[std::size_t(29 + k)] = std::uint8_t(crc >> (24 - 8 * k));
  cases.push_back({"huge width", huge});
  // A BMP signature with nothing after it must not pass as PNG.
  cases.push_back({"not PNG", {'B', 'M', 0, 0}});
  for (const auto& c : cases) {
    qo::bitmap_t out;
    std::string why;
    EXPECT_FALSE(qo::gfx::decode_png(c.bytes, out, why)) << c.what;
    // Every refusal must also give a reason.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
