// The sampler scene through the headless backend, written to build/bin/sampler.bmp to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "foundation/filedata.h"
#include "graphics/bmp_writer.h"
#include "platform/headless.h"
#include "tests/gui/sampler_scene.h"

namespace {

using namespace qo::gui;

TEST(Sampler, RendersEveryPieceAndWritesABitmap) {
  auto& hl = qo::platform::use_headless();
  auto picture = sampler::make_picture();
  qo::platform::window_t top(qo::platform::kind_main, "sampler", {0, 0, sampler::width, sampler::height});
  ASSERT_TRUE(top.create());
  window_t root(&top, {0, 0, sampler::width, sampler::height}, nullptr, "sampler");
  sampler::build(root, picture.get());
  root.render();
  const auto& px = hl.shown(top);
  auto at = [&](int x, int y) { return px[std::size_t(y * sampler::width + x)] | 0xFF000000u; };
  auto band_has = [&](int top_y, int bottom_y, auto pred) {
    for (int y = top_y; y < bottom_y; ++y)
      for (int x = 0; x < sampler::width; ++x)
        if (pred(at(x, y))) return true;
    return false;
  };
  auto whitish = [](std::uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; };

  // A flat square box shows its colour; the gradient box's corners differ.
  EXPECT_EQ(at(160, 40), pack(from_hls(0.3f, 0.5f, 0.6f, 1.0f)) | 0xFF000000u);
  EXPECT_NE(at(221, 11), at(328, 68));
  // Texts in both fonts, and the red of the colour code.
  EXPECT_TRUE(band_has(160, 176, whitish));
  EXPECT_TRUE(band_has(220, 236, whitish));
  EXPECT_TRUE(band_has(196, 212, [](std::uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 90; }));
  // The picture: its rings show through the palette.
  EXPECT_EQ(at(150 + 42 + 16 + 6, 290 + 16), picture->palette[2] | 0xFF000000u);
  std::set<std::uint32_t> colours(px.begin(), px.end());
  EXPECT_GT(colours.size(), 100u);

  qo::bitmap_t shot;
  ASSERT_TRUE(shot.size(sampler::width, sampler::height, 4));
  for (int y = 0; y < sampler::height; ++y)
    for (int x = 0; x < sampler::width; ++x) shot.row32(y)[x] = at(x, y);
  auto bmp = qo::gfx::encode_bmp(shot);
  ASSERT_TRUE(bmp);
  std::string path = std::string(NAVERO_BIN_DIR) + "/sampler.bmp";
  EXPECT_TRUE(qo::file_write(bmp->data(), bmp->size(), path));
  std::printf("sampler scene: %s\n", path.c_str());
}

}  // namespace
