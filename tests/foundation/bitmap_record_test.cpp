// bitmap_t: sizing limits, naming, palettes, copies and moves.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/bitmap.h"

namespace {

// A fresh bitmap defaults to 4 bytes per pixel and has no pixels.
TEST(bitmap, sizing_sets_flags_and_rejects_bad_sizes) {
  qo::bitmap_t b;
  EXPECT_EQ(b.bytes_per_pixel, 4);
  EXPECT_FALSE(b.has_pixels);
  ASSERT_TRUE(b.size(3, 2, 1));
  EXPECT_TRUE(b.has_pixels && b.owns_pixels);
  // 3 × 2 × 1 gives 6 bytes.
  EXPECT_EQ(b.byte_count(), 6u);
  // The buffer is 4-byte aligned even at 1 byte per pixel.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.pixels) % 4, 0u);
  // A refused size leaves the bitmap with no pixels and a null pointer.
  EXPECT_FALSE(b.size(-1, 2, 4));
  EXPECT_FALSE(b.has_pixels);
  EXPECT_EQ(b.pixels, nullptr);
  // Sizes of 0x10000 and 0x7FFFFFFF on each side are both refused.
  EXPECT_FALSE(b.size(0x10000, 0x10000, 4));
  EXPECT_FALSE(b.size(0x7FFFFFFF, 0x7FFFFFFF, 4));
  EXPECT_TRUE(b.size(0, 0, 4));
}

TEST(bitmap, name_palette_and_copy) {
  qo::bitmap_t a;
  EXPECT_EQ(a.name(), nullptr);
  a.set_name("tree");
  EXPECT_STREQ(a.name(), "tree");
  a.set_name(nullptr);
  EXPECT_EQ(a.name(), nullptr);
  a.set_name("tree");

  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | std::uint32_t(i);
  a.palette.assign(3, 7);
  // The 16 colours replace the 3-entry palette rather than adding to it.
  a.set_palette16(colours);
  ASSERT_EQ(a.palette.size(), 16u);
  EXPECT_EQ(a.palette[15], 0xFF00000Fu);

  ASSERT_TRUE(a.size(2, 2, 1));
  std::memcpy(a.pixels, "\x01\x02\x03\x04", 4);
  qo::bitmap_t b;
  b.set_name("keep");
  // b keeps its own name but takes a's size, depth, palette and its own copy of the pixels.
  b.copy_from(a);
  EXPECT_STREQ(b.name(), "keep");
  EXPECT_EQ(b.width, 2);
  EXPECT_EQ(b.bytes_per_pixel, 1);
  EXPECT_NE(b.pixels, a.pixels);
  EXPECT_EQ(std::memcmp(b.pixels, a.pixels, 4), 0);
  EXPECT_EQ(b.palette.size(), 16u);

  // Moving empties the source.
  qo::bitmap_t c(std::move(b));
  EXPECT_EQ(b.pixels, nullptr);
  EXPECT_FALSE(b.has_pixels);
  EXPECT_EQ(c.pixels[3], 4);
  EXPECT_STREQ(c.name(), "keep");
}

TEST(bitmap, attached_pixels_are_not_owned) {
  std::uint32_t buffer[4] = {};
  qo::bitmap_t b;
  // The bitmap only points into buffer, so in a 2 × 2 image at 4 bytes per pixel, row 1 column 1
  // is buffer[3].
  b.attach(reinterpret_cast<std::uint8_t*>(buffer), 2, 2, 4);
  EXPECT_TRUE(b.has_pixels);
  EXPECT_FALSE(b.owns_pixels);
  b.row32(1)[1] = 0x11223344u;
  EXPECT_EQ(buffer[3], 0x11223344u);
  // Copying an attached bitmap gives a copy that owns its pixels.
  qo::bitmap_t copy(b);
  EXPECT_TRUE(copy.owns_pixels);
  EXPECT_EQ(copy.row32(1)[1], 0x11223344u);
}

}  // namespace
