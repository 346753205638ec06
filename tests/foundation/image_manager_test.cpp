// The image manager: descriptors, lookups by name, loading by extension, scaling and the disk cache.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/filedata.h"
#include "foundation/image_codec.h"
#include "foundation/image_manager.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_images.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;
using qo::gui::image_bitmap_t;

TEST(image_manager, descriptors) {
  image_bitmap_t a("image/logo", 64, 32);
  EXPECT_EQ(a.descriptor(), "image/logo,64x32");
  a.c = {1, 2};
  a.o = {-3, 4};
  EXPECT_EQ(a.descriptor(), "image/logo,64x32,1c2,-3o4");
  image_bitmap_t b(nullptr, 5, 6);
  b.m = {7, 0};
  EXPECT_EQ(b.descriptor(), "5x6,7m0");
  EXPECT_EQ(image_bitmap_t("plain").descriptor(), "plain");
  EXPECT_EQ(a.type, "image");
  EXPECT_EQ(a.construction_size, (qo::gui::param_pair_t{64, 32}));
  EXPECT_EQ(a.owner, &a);
  EXPECT_FALSE(a.cacheable);
}

// Files in the resource folders for these tests; their bytes must outlive the tree.
struct resources_t {
  bytes_t bmp, tga, jpg;
  resources_t() {
    fixture::picture_t pic{4, 2, bytes_t(32, 0)};
    bmp = fixture::make_bmp(pic, 4);
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t white = 0x39FFFFFFu;
      for (int k = 0; k < 4; ++k) bmp[54 + 4 * i + k] = std::uint8_t(white >> (8 * k));
    }
    for (int i = 0; i < 8; ++i) {
      pic.rgba[i * 4] = std::uint8_t(i * 30);
      pic.rgba[i * 4 + 3] = 0x40;
    }
    tga = fixture::make_tga(pic, 32, false, true);
    jpg = {0xFF, 0xD8, 0xFF, 0xD9};
    auto& root = qo::gui::resource_root();
    qo::archive_folder_t folder;
    folder.name = "mgr";
    folder.files = {{"white.bmp", bmp}, {"ramp.tga", tga}, {"broken.jpg", jpg}, {"later.png", jpg}};
    root.folders.push_back(folder);
  }
};
const resources_t& resources() {
  static const resources_t r;
  return r;
}

TEST(image_manager, loads_by_extension) {
  resources();
  qo::bitmap_t b;
  // The BMP keeps its palette alpha through decode_image, but not as an image file.
  ASSERT_EQ(qo::decode_image(resources().bmp, b), 0);
  EXPECT_EQ(b.row32(0)[0], 0x39FFFFFFu);
  ASSERT_TRUE(qo::gui::load_image_file("mgr/white", b, false));
  EXPECT_EQ(b.row32(0)[0], 0xFFFFFFFFu);
  ASSERT_TRUE(qo::gui::load_image_file("mgr/ramp", b, false));
  EXPECT_EQ(b.row32(0)[1] >> 24, 0x40u);
  EXPECT_FALSE(qo::gui::load_image_file("mgr/broken", b, false));
  EXPECT_FALSE(qo::gui::load_image_file("mgr/later", b, false));
  EXPECT_FALSE(qo::gui::load_image_file("mgr/none", b, false));
}

TEST(image_manager, same_name_same_object_and_scaled_cache) {
  resources();
  auto& manager = qo::gui::image_manager();
  const std::string cache = fixture::temp_folder("image_cache");
  manager.cache_folder = cache;
  const std::size_t before = manager.count();

  image_bitmap_t* big = manager.get_image(image_bitmap_t("mgr/ramp", 8, 4), true);
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->bitmap.width, 8);
  ASSERT_EQ(big->bitmap.height, 4);
  EXPECT_TRUE(big->cacheable);
  // Nearest-neighbour doubling of the 4 x 2 ramp.
  EXPECT_EQ(big->bitmap.row32(3)[7] & 0x00FF0000u, std::uint32_t(7 * 30) << 16);
  EXPECT_EQ(big->bitmap.row32(0)[1], big->bitmap.row32(1)[0]);
  // The source was registered too, without size.
  EXPECT_EQ(manager.count(), before + 2);

  // Later requests by the same name, whatever their size, get the first
  // image of that name: the unscaled source, registered while scaling.
  image_bitmap_t* first = manager.get_image(image_bitmap_t("mgr/ramp", 3, 3), true);
  EXPECT_NE(first, big);
  EXPECT_EQ(first->bitmap.width, 4);
  EXPECT_EQ(manager.get_image(image_bitmap_t("mgr/ramp", 8, 4), false), first);
  EXPECT_EQ(manager.get_image(image_bitmap_t("mgr/ramp"), false), first);
  image_bitmap_t other("mgr/ramp", 8, 4);
  other.o = {1, 1};
  EXPECT_NE(manager.get_image(other, false), big);

  // The generated picture went to the cache and reads back from there.
  const std::string cached = cache + "mgr/ramp,8x4.tga";
  ASSERT_TRUE(qo::file_exists(cached));
  qo::bitmap_t back;
  ASSERT_TRUE(qo::gui::load_image_file("mgr/ramp,8x4", back, true));
  ASSERT_EQ(back.byte_count(), big->bitmap.byte_count());
  EXPECT_EQ(0, std::memcmp(back.pixels, big->bitmap.pixels, back.byte_count()));
  EXPECT_FALSE(qo::gui::load_image_file("mgr/ramp,8x4", back, false));

  // A failed load leaves an empty image that later lookups still return.
  image_bitmap_t* missing = manager.get_image(image_bitmap_t("mgr/none", 5, 5), true);
  EXPECT_FALSE(missing->bitmap.has_pixels);
  missing = manager.get_image(image_bitmap_t("mgr/none", 5, 5), true);  // the sizeless try came first
  EXPECT_EQ(manager.get_image(image_bitmap_t("mgr/none"), true), missing);
  // Descriptors that would leave the cache folder are neither read nor written.
  EXPECT_FALSE(qo::gui::load_image_file("../escape", back, true));
  manager.cache_folder.clear();
}

}  // namespace
