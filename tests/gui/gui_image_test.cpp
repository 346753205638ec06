// Image manager, loader with its disk cache, and the image element.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/filedata.h"
#include "foundation/image_codec.h"
#include "gui/image.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_images.h"

namespace {

using qo::rect_t;
using namespace qo::gui;

// A 2 x 1 BMP of 4 bits: pixel 0 is entry 1 (white, alpha 0x39), pixel 1 entry 2 (red).
std::vector<std::uint8_t> four_bit_bmp() {
  // A BMP of 54 header bytes (14 file, 40 info), a 16-entry palette of 4 bytes each, and one row
  // of pixels padded to 4 bytes.
  std::vector<std::uint8_t> b(54 + 16 * 4 + 4, 0);
  // Writes v little-endian: byte i takes bits 8i to 8i+7, so 0x39FFFFFF at 58 lands as FF FF FF
  // 39.
  auto u32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  u32(2, std::uint32_t(b.size()));
  // Pixel data starts after the headers and the 64-byte palette, at 118.
  u32(10, 54 + 64);
  u32(14, 40);
  u32(18, 2);
  u32(22, 1);
  b[26] = 1;
  // 4 bits per pixel; the 16 at offset 46 says all 16 palette entries are in use.
  b[28] = 4;
  u32(46, 16);
  // Palette entry 1 at 58 and entry 2 at 62; entry 0 stays all zero.
  u32(54 + 4, 0x39FFFFFF);
  u32(54 + 8, 0x00FF0000);
  // The high nibble is the first pixel: 0x12 gives pixel 0 entry 1 and pixel 1 entry 2.
  b[54 + 64] = 0x12;
  return b;
}

class Images : public ::testing::Test {
 public:
  // The manager is shared by every test, so each test empties it and turns both cache directions
  // on.
  void SetUp() override {
    image_manager().clear();
    image_manager().read_cache = true;
    image_manager().write_cache = true;
    folder = fixture::temp_folder("images");
    ASSERT_FALSE(folder.empty());
    folder.pop_back();  // the cache folder is named without its separator
    image_manager().cache_folder = folder;
    // An empty resource root keeps files added by an earlier test from being found.
    resource_root() = {};
  }
  void TearDown() override {
    image_manager().clear();
    image_manager().cache_folder.clear();
    resource_root() = {};
    // Deleting the temporary folder means no cached file carries over into the next test.
    std::filesystem::remove_all(folder);
  }
  // Puts a file into the resource root under folder "image".
  void add_resource(const std::string& name, std::vector<std::uint8_t> bytes, const std::string& in = "image") {
    // Each buffer sits behind its own pointer, so its address stays put as stored grows, and it
    // lives as long as the fixture.
    stored.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(bytes)));
    qo::archive_folder_t* image = nullptr;
    // With several folders of that name, the last one found receives the file.
    for (auto& f : resource_root().folders)
      if (f.name == in) image = &f;
    if (!image) {
      resource_root().folders.push_back({in, {}, {}});
      image = &resource_root().folders.back();
    }
    image->files.push_back({name, *stored.back()});
  }
  std::string folder;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> stored;
};

TEST_F(Images, DescriptorsAppendTheirPairs) {
  image_bitmap_t a("image/logo", 192, 64);
  EXPECT_EQ(descriptor(a), "image/logo,192x64");
  a.c = {1, 2};
  a.m = {0, 3};
  a.o = {-4, 5};
  EXPECT_EQ(descriptor(a), "image/logo,192x64,1c2,0m3,-4o5");
  image_bitmap_t unnamed(nullptr, 8, 8);
  EXPECT_EQ(descriptor(unnamed), "8x8");
  EXPECT_EQ(descriptor(image_bitmap_t("plain")), "plain");
}

// The requested sizes and the flag differ, yet the name alone finds the first entry; a different o
// pair makes a second entry, and asking for it again reuses it.
TEST_F(Images, TheSameNameGivesTheSameImageUnlessItsOPairDiffers) {
  image_bitmap_t* first = image_manager().get_image(image_bitmap_t("image/none", 10, 10), false);
  image_bitmap_t* second = image_manager().get_image(image_bitmap_t("image/none", 30, 5), true);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->bitmap.pixels, nullptr);  // nothing could load it: an empty image, kept
  image_bitmap_t with_o("image/none");
  with_o.o = {1, 1};
  image_bitmap_t* third = image_manager().get_image(with_o, true);
  EXPECT_NE(third, first);
  EXPECT_EQ(image_manager().get_image(with_o, true), third);
  EXPECT_EQ(image_manager().images.size(), 2u);
}

TEST_F(Images, ResourceFilesLoadByExtensionAndBmpComesOutOpaque) {
  add_resource("logo.bmp", four_bit_bmp());
  add_resource("notes.txt", {1, 2, 3});
  add_resource("later.png", {1, 2, 3});
  qo::bitmap_t direct;
  ASSERT_EQ(qo::decode_image(four_bit_bmp(), direct), 0);
  EXPECT_EQ(direct.row32(0)[0], 0x39FFFFFFu);  // the decoder keeps the table's alpha

  // The manager's copy of the same BMP has entry 1's alpha 0x39 raised to 0xFF.
  image_bitmap_t* logo = image_manager().get_image(image_bitmap_t("image/logo"), true);
  // The scan registered the picture files of folder "image" first.
  ASSERT_EQ(image_manager().images.size(), 2u);
  EXPECT_EQ(image_manager().images[0]->name, "image/logo");
  EXPECT_EQ(image_manager().images[1]->name, "image/later");
  EXPECT_EQ(logo, image_manager().images[0].get());
  EXPECT_EQ(logo->bitmap.row32(0)[0], 0xFFFFFFFFu);
  // A sized request finds the same image by its name.
  EXPECT_EQ(image_manager().get_image(image_bitmap_t("image/logo", 20, 10), true), logo);
  qo::bitmap_t loaded;
  ASSERT_TRUE(load_image_file("image/logo", loaded, false));
  EXPECT_EQ(loaded.row32(0)[0], 0xFFFFFFFFu);
  EXPECT_EQ(loaded.row32(0)[1], 0xFFFF0000u);
  EXPECT_FALSE(load_image_file("image/later", loaded, false));  // png is recognised, not decoded
  EXPECT_FALSE(load_image_file("image/notes", loaded, false));
}

TEST_F(Images, GeneratedSizesAreScaledAndCached) {
  fixture::picture_t pic = fixture::make_picture(4, 2, 7);
  // Outside folder "image", so no scan registers it before the sized request.
  add_resource("pic.tga", fixture::make_tga(pic, 32, true, true), "art");
  // The 4 x 2 source is asked for at 8 x 4, so it is scaled by 2 in each direction.
  image_bitmap_t* big = image_manager().get_image(image_bitmap_t("art/pic", 8, 4), true);
  ASSERT_EQ(big->bitmap.width, 8);
  ASSERT_EQ(big->bitmap.height, 4);
  EXPECT_TRUE(big->cacheable);
  // This takes the unsized source to be the first entry and the scaled copy the last one.
  image_bitmap_t* source = image_manager().images.back().get() == big ? image_manager().images[0].get() : nullptr;
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->bitmap.pixels, nullptr);
  // Nearest neighbour: each source pixel becomes a 2 x 2 block.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(big->bitmap.row32(y)[x], source->bitmap.row32(y / 2)[x / 2]) << x << "," << y;

  // The cached file is named by the descriptor plus ".tga", inside the cache folder's "art"
  // subfolder.
  std::string cached = folder + "/art/pic,8x4.tga";
  ASSERT_TRUE(qo::file_exists(cached));
  qo::bitmap_t back;
  ASSERT_TRUE(load_image_file("art/pic,8x4", back, true));
  EXPECT_EQ(back.width, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(back.pixels, back.pixels + back.byte_count()),
            std::vector<std::uint8_t>(big->bitmap.pixels, big->bitmap.pixels + big->bitmap.byte_count()));
  EXPECT_FALSE(load_image_file("art/pic,8x4", back, false));  // only the cache has it

  // A descriptor that would climb out of the cache folder is neither read nor written.
  EXPECT_FALSE(load_image_file("../outside", back, true));
  // "../pic" would resolve beside the cache folder, in its parent, which is where the next line
  // looks.
  image_manager().get_image(image_bitmap_t("../pic", 2, 2), true);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "pic,2x2.tga"));
}

TEST_F(Images, ImageElementDrawsTiledCentredFlippedAndBlended) {
  auto& hl = qo::platform::use_headless();
  qo::platform::window_t top(qo::platform::kind_main, "t", {0, 0, 40, 20});
  ASSERT_TRUE(top.create());
  window_t root(&top, {0, 0, 40, 20}, nullptr, "root");
  qo::bitmap_t pic;  // 3 x 2 indexed: 0 see-through, 1 red, 2 green, 3 blue
  ASSERT_TRUE(pic.size(3, 2, 1));
  // Row 0 holds indices 0 1 2, row 1 holds 3 1 2.
  const std::uint8_t idx[6] = {0, 1, 2, 3, 1, 2};
  std::copy(idx, idx + 6, pic.pixels);
  std::vector<std::uint32_t> colours(16, 0xFFFFFFFF);
  colours[0] = 0x00000000;
  colours[1] = 0xFFFF0000;
  colours[2] = 0xFF00FF00;
  colours[3] = 0xFF0000FF;
  pic.set_palette16(colours.data());

  struct case_t {
    const char* what;
    bool tile, centre, flip_h, blend;
    int ox, oy;
    std::vector<std::uint32_t> row0;  // the element's first row, 6 pixels
  };
  // k is the black the window shows where nothing is drawn.
  const std::uint32_t k = 0xFF000000, r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF, z = 0x00000000;
  // For "tiled and shifted", offset (2, 1) starts on row 1 at column 2 and wraps: 2 3 1 2 3 1
  // gives g b r g b r. Without blend, index 0 writes its zero colour as it is.
  const std::vector<case_t> cases = {
      {"top-left", false, false, false, false, 0, 0, {z, r, g, k, k, k}},
      {"blended", false, false, false, true, 0, 0, {k, r, g, k, k, k}},
      {"cut by the offset", false, false, false, true, 1, 1, {r, g, k, k, k, k}},
      {"mirrored", false, false, true, true, 0, 0, {g, r, k, k, k, k}},
      {"tiled", true, false, false, true, 0, 0, {k, r, g, k, r, g}},
      {"tiled and shifted", true, false, false, true, 2, 1, {g, b, r, g, b, r}},
      {"centred", false, true, false, true, 0, 0, {k, k, k, r, g, k}},
  };
  for (const auto& c : cases) {
    auto* e = new image_t({0, 0, 6, 4});
    e->bitmap = &pic;
    e->tile = c.tile;
    e->centre = c.centre;
    e->flip_h = c.flip_h;
    e->blend = c.blend;
    e->offset_x = c.ox;
    e->offset_y = c.oy;
    // On a 10 x 6 rect the 3 x 2 picture sits at x (10 - 3) / 2 = 3 and y (6 - 2) / 2 = 2. Read
    // from column 1, the row gives k k, then k for index 0 blended, then r, g and k.
    if (c.centre) e->rect = {0, 0, 10, 6};  // centred: (10 - 3) / 2 = 3 ... first row is row 2
    root.root().add_child(e);
    root.render();
    int row = c.centre ? 2 : 0;
    std::vector<std::uint32_t> got;
    // The window is 40 pixels wide, so pixel (x, row) is at row * 40 + x.
    for (int x = 0; x < 6; ++x) got.push_back(hl.shown(top)[std::size_t(row * 40 + (c.centre ? x + 1 : x))]);
    EXPECT_EQ(got, c.row0) << c.what;
    // The element stays a child of the root but is hidden, and the render clears its area so the
    // next case starts on black.
    e->set_visible(false);
    root.render();
  }
}

}  // namespace
