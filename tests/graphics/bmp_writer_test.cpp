// The BMP forms: header fields, colour tables, packing, and read-back by ImageMagick.
#include <gtest/gtest.h>

#include "foundation/filedata.h"
#include "graphics/bmp_writer.h"
#include "tests/graphics/image_magick.h"
#include "tests/support/fixture.h"

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& f, std::size_t at) {
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (std::uint32_t(f[at + 3]) << 24);
}
std::uint32_t u16(const std::vector<std::uint8_t>& f, std::size_t at) { return f[at] | (f[at + 1] << 8); }

qo::bitmap_t indexed(int w, int h, std::size_t colours, std::uint32_t seed) {
  qo::bitmap_t b;
  b.size(w, h, 1);
  fixture::rng_t rng(seed);
  for (int k = 0; k < w * h; ++k) b.pixels[k] = std::uint8_t(rng.next(std::uint32_t(colours)));
  for (std::size_t i = 0; i < colours; ++i) b.palette.push_back((i ? 0xFF000000u : 0u) | (rng.engine() & 0xFFFFFF));
  return b;
}

TEST(BmpWriter, IndexedForms) {
  struct case_t {
    int width, height;
    std::size_t colours;
    int bits;
  };
  const case_t cases[] = {
      {24, 24, 16, 4}, {8, 8, 16, 4}, {16, 3, 2, 1},  {40, 5, 1, 1},
      {12, 7, 3, 4},   {9, 4, 17, 8}, {5, 5, 256, 8}, {7, 3, 16, 4},
  };
  std::string dir = fixture::temp_folder("bmp");
  const bool magick = magick::available();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " colours " << c.colours);
    auto b = indexed(c.width, c.height, c.colours, std::uint32_t(c.width * 31 + c.colours));
    auto file = qo::gfx::encode_bmp(b);
    ASSERT_TRUE(file);
    const auto& f = *file;
    // Each row is padded to a whole number of 4-byte words: width 9 at 8 bits gives (72+31)/32 = 3
    // words, so 12 bytes; width 40 at 1 bit gives 2 words, so 8 bytes.
    std::uint32_t row = std::uint32_t(((c.width * c.bits + 31) / 32) * 4);
    // Pixel data follows the 14-byte file header, the 40-byte info header and a table of 2^bits
    // four-byte entries. At 4 bits that is 54 + 64 = 118.
    std::uint32_t data_at = 54 + (4u << c.bits);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    // Size at 2 covers the whole file and 6 is reserved. Positive width and height at 18 and 22
    // mean rows are stored bottom-up. Offset 30 is compression 0, and offset 46 counts only the
    // palette's real entries, not 2^bits.
    EXPECT_EQ(u32(f, 2), f.size());
    EXPECT_EQ(f.size(), data_at + row * std::uint32_t(c.height));
    EXPECT_EQ(u32(f, 6), 0u);
    EXPECT_EQ(u32(f, 10), data_at);
    EXPECT_EQ(u32(f, 14), 40u);
    EXPECT_EQ(u32(f, 18), std::uint32_t(c.width));
    EXPECT_EQ(u32(f, 22), std::uint32_t(c.height));
    EXPECT_EQ(u16(f, 26), 1u);
    EXPECT_EQ(u16(f, 28), std::uint32_t(c.bits));
    EXPECT_EQ(u32(f, 30), 0u);
    EXPECT_EQ(u32(f, 34), row * std::uint32_t(c.height));
    EXPECT_EQ(u32(f, 46), c.colours);
    // Table slots past the bitmap's own palette are expected to be 0x00FFFFFF, so 3 colours at 4
    // bits leave 13 such slots.
    for (std::size_t i = 0; i < (std::size_t(1) << c.bits); ++i) {
      EXPECT_EQ(u32(f, 54 + 4 * i), i < c.colours ? b.palette[i] : 0x00FFFFFFu) << i;
    }
    // The first row in the file is the bitmap's bottom row; padding bytes are 0.
    for (int y = 0; y < c.height; ++y) {
      const std::uint8_t* line = f.data() + data_at + row * std::uint32_t(c.height - 1 - y);
      for (int x = 0; x < c.width; ++x) {
        // At 4 bits an even x is the high nibble. At 1 bit the leftmost pixel is the most
        // significant bit of its byte.
        int v = c.bits == 8   ? line[x]
                : c.bits == 4 ? (line[x / 2] >> (x % 2 ? 0 : 4)) & 15
                              : (line[x / 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(v, b.pixels[y * c.width + x] & ((1 << c.bits) - 1)) << x << "," << y;
      }
      // Bytes actually holding pixels round up to whole bytes: width 9 at 8 bits uses 9 of a
      // 12-byte row, so bytes 9 to 11 must be 0. Width 7 at 4 bits uses all 4 bytes and has none.
      std::uint32_t used = std::uint32_t((c.width * c.bits + 7) / 8);
      for (std::uint32_t k = used; k < row; ++k) ASSERT_EQ(line[k], 0);
    }
    // The read-back needs ImageMagick. Every case reuses case.bmp, overwriting the previous case's
    // file.
    if (!magick) continue;
    std::string path = dir + "case.bmp";
    ASSERT_TRUE(qo::safe_write(path, f));
    EXPECT_EQ(magick::identify("%w %h", {path}), std::to_string(c.width) + " " + std::to_string(c.height));
    std::string px = magick::rgba(path);
    // The test expects four bytes per pixel in the bitmap's own top-down order, with red, green
    // and blue taken from the 0xRRGGBB bits of the palette entry.
    ASSERT_EQ(px.size(), std::size_t(4 * c.width * c.height));
    for (int k = 0; k < c.width * c.height; ++k) {
      std::uint32_t colour = b.palette[b.pixels[k]];
      ASSERT_EQ(std::uint8_t(px[std::size_t(4 * k)]), (colour >> 16) & 0xFF) << k;
      ASSERT_EQ(std::uint8_t(px[std::size_t(4 * k + 1)]), (colour >> 8) & 0xFF) << k;
      ASSERT_EQ(std::uint8_t(px[std::size_t(4 * k + 2)]), colour & 0xFF) << k;
    }
  }
  // The skip comes after the loop, so every in-file check above still runs and fails normally when
  // ImageMagick is missing.
  if (!magick) GTEST_SKIP() << "ImageMagick is not installed: the outside reading was not checked";
}

TEST(BmpWriter, ThirtyTwoBitForm) {
  qo::bitmap_t b;
  // Four bytes per pixel means no palette table. A 5-pixel row is 20 bytes, already a multiple of
  // 4, so rows carry no padding: 54 + 60 = 114 bytes.
  b.size(5, 3, 4);
  for (int k = 0; k < 15; ++k)
    reinterpret_cast<std::uint32_t*>(b.pixels)[k] = 0xFF000000u | std::uint32_t(k * 0x010203 + 0x102030);
  auto file = qo::gfx::encode_bmp(b);
  ASSERT_TRUE(file);
  const auto& f = *file;
  EXPECT_EQ(f.size(), 5u * 3 * 4 + 54);
  EXPECT_EQ(u32(f, 2), f.size());
  EXPECT_EQ(u32(f, 10), 54u);
  EXPECT_EQ(u16(f, 28), 32u);
  // Unlike the indexed forms, the image-size field and the colours-used field are both expected to
  // be 0 here.
  EXPECT_EQ(u32(f, 34), 0u);
  EXPECT_EQ(u32(f, 46), 0u);
  // File pixel 0 is bitmap pixel 10, which is column 0 of row 2, the bottom one of three rows.
  EXPECT_EQ(u32(f, 54), reinterpret_cast<std::uint32_t*>(b.pixels)[10]);  // bottom row first
  if (!magick::available()) GTEST_SKIP() << "ImageMagick is not installed: the outside reading was not checked";
  std::string path = fixture::temp_folder("bmp32") + "c.bmp";
  ASSERT_TRUE(qo::safe_write(path, f));
  std::string px = magick::rgba(path);
  ASSERT_EQ(px.size(), 60u);
  for (int k = 0; k < 15; ++k) {
    std::uint32_t c = reinterpret_cast<std::uint32_t*>(b.pixels)[k];
    EXPECT_EQ(std::uint8_t(px[std::size_t(4 * k)]), (c >> 16) & 0xFF);
    EXPECT_EQ(std::uint8_t(px[std::size_t(4 * k + 2)]), c & 0xFF);
  }
}

TEST(BmpWriter, RefusesWhatItCannotWrite) {
  // Dimensions are set by hand without size(), and there is no palette. encode_bmp must return
  // nothing for this bitmap.
  qo::bitmap_t none;
  none.width = 4;
  none.height = 4;
  none.bytes_per_pixel = 1;
  EXPECT_FALSE(qo::gfx::encode_bmp(none));
  qo::bitmap_t empty;
  // An empty 0x0 bitmap with 16 palette entries is still written. At 4 bits the file is the
  // 54-byte headers plus the 64-byte table, with no rows: 118 bytes.
  empty.size(0, 0, 1);
  empty.palette.assign(16, 0);
  auto f = qo::gfx::encode_bmp(empty);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 118u);
}

}  // namespace
