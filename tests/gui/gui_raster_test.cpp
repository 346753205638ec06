// Rasteriser: pixel values of shapes, gradients, blending, clipping and picture copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/raster.h"

namespace {

using qo::rect_t;
using namespace qo::gui;

struct canvas_t {
  int w, h;
  std::vector<std::uint32_t> px;
  painter_t p;
  canvas_t(int w_, int h_, std::uint32_t fill = 0) : w(w_), h(h_), px(std::size_t(w_ * h_), fill) {
    p.set_surface({px.data(), w, h, w});
  }
  std::uint32_t at(int x, int y) const { return px[std::size_t(y * w + x)]; }
  // '#' where the pixel differs from the background.
  std::vector<std::string> mask(std::uint32_t background = 0) const {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) row += at(x, y) != background ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(Raster, RoundedRectangleWithMixedRadii) {
  // Top-left square, top-right 2, bottom-left 3, bottom-right 5, one column of margin left and right.
  canvas_t c(12, 10);
  c.p.fill_rounded({1, 0, 11, 10}, {0, 2, 3, 5}, 0xFFFFFFFF);
  std::vector<std::string> expected = {
      ".#########..", ".##########.", ".##########.", ".##########.", ".##########.",
      ".##########.", ".##########.", ".#########..", ".#########..", "..######....",
  };
  EXPECT_EQ(c.mask(), expected);

  // Equal radii give a shape symmetric about both axes.
  canvas_t s(12, 10);
  s.p.fill_rounded({0, 0, 12, 10}, {4, 4, 4, 4}, 0xFFFFFFFF);
  auto m = s.mask();
  EXPECT_EQ(m[0], "..########..");
  EXPECT_EQ(m[1], ".##########.");
  EXPECT_EQ(m[2], "############");
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(m[std::size_t(y)], m[std::size_t(9 - y)]);
    EXPECT_EQ(m[std::size_t(y)], std::string(m[std::size_t(y)].rbegin(), m[std::size_t(y)].rend()));
  }
}

TEST(Raster, RadiiLargerThanHalfTheSideAreCut) {
  canvas_t c(6, 4);
  c.p.fill_rounded({0, 0, 6, 4}, {100, 100, 100, 100}, 0xFFFFFFFF);
  canvas_t d(6, 4);
  d.p.fill_rounded({0, 0, 6, 4}, {2, 2, 2, 2}, 0xFFFFFFFF);
  EXPECT_EQ(c.mask(), d.mask());
}

TEST(Raster, RoundedOutlineIsTheBorderOfTheFill) {
  for (const auto& radii : std::vector<radii_t>{{0, 0, 0, 0}, {0, 2, 3, 5}, {4, 4, 4, 4}, {5, 0, 5, 0}, {1, 6, 2, 3}}) {
    canvas_t fill(14, 12), line(14, 12);
    rect_t<int> r{1, 1, 13, 11};
    fill.p.fill_rounded(r, radii, 0xFFFFFFFF);
    line.p.outline_rounded(r, radii, 0xFFFFFFFF);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 14; ++x) {
        bool inside = fill.at(x, y) != 0;
        bool border = inside && (fill.at(x - 1, y) == 0 || fill.at(x + 1, y) == 0 || fill.at(x, y - 1) == 0 ||
                                 fill.at(x, y + 1) == 0);
        EXPECT_EQ(line.at(x, y) != 0, border)
            << "radii " << radii[0] << radii[1] << radii[2] << radii[3] << " at " << x << "," << y;
      }
  }
}

TEST(Raster, OutlineOfPlainRectangleAndItsLastPixels) {
  canvas_t c(5, 4);
  c.p.outline({0, 0, 5, 4}, 0xFFFFFFFF);
  std::vector<std::string> expected = {"#####", "#...#", "#...#", "#####"};
  EXPECT_EQ(c.mask(), expected);
  canvas_t one(3, 3);
  one.p.outline({1, 1, 2, 2}, 0xFFFFFFFF);  // a 1x1 outline is one pixel
  EXPECT_EQ(one.mask(), (std::vector<std::string>{"...", ".#.", "..."}));
}

TEST(Raster, FourCornerGradientAtCornersEdgesAndCentre) {
  canvas_t c(5, 3);
  c.p.gradient({0, 0, 5, 3}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000});
  EXPECT_EQ(c.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(c.at(4, 0), 0xFF00FF00u);
  EXPECT_EQ(c.at(0, 2), 0xFF0000FFu);
  EXPECT_EQ(c.at(4, 2), 0xFF000000u);
  EXPECT_EQ(c.at(2, 1), 0xFF404040u);  // a quarter of each corner: 63.75 rounds to 64
  EXPECT_EQ(c.at(2, 0), 0xFF808000u);  // half red, half green
  EXPECT_EQ(c.at(0, 1), 0xFF800080u);  // down the left edge
  // Alpha is interpolated like the colours.
  canvas_t a(3, 1);
  a.p.gradient({0, 0, 3, 1}, {0x00FFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF});
  EXPECT_EQ(a.at(1, 0) >> 24, 0x80u);
  // One pixel: the top-left colour, no division by zero.
  canvas_t one(1, 1);
  one.p.gradient({0, 0, 1, 1}, {0xFF123456, 0xFF000000, 0xFF000000, 0xFF000000});
  EXPECT_EQ(one.at(0, 0), 0xFF123456u);
}

TEST(Raster, BlendingArithmetic) {
  struct case_t {
    std::uint32_t dst, src;
    int a;
    std::uint32_t expected;
  };
  const case_t cases[] = {
      {0xFF000000, 0xFFFFFFFF, 0, 0xFF000000},    // no weight: unchanged
      {0xFF000000, 0x00FFFFFF, 255, 0xFFFFFFFF},  // full weight: the source, opaque
      {0xFF000000, 0xFFFFFFFF, 128, 0xFF808080},  // 255 * 128 / 255 = 128
      {0xFF000000, 0xFFFFFFFF, 64, 0xFF404040},
      {0x00000000, 0xFFFF0000, 128, 0x80800000},  // over transparent: alpha 128
      {0x80204060, 0xFF6080A0, 51, 0x992D4D6D},   // 0x20*204+0x60*51 = 11424 -> 44.8 -> 45 ...
      {0xFF0000FF, 0xFFFF0000, 191, 0xFFBF0040},
  };
  for (const auto& k : cases)
    EXPECT_EQ(blend_pixel(k.dst, k.src, k.a), k.expected)
        << std::hex << k.dst << " " << k.src << " " << std::dec << k.a;

  // A blended fill weighs the colour by its own alpha.
  canvas_t c(1, 1, 0xFF000000);
  c.p.mode.blend = true;
  c.p.fill({0, 0, 1, 1}, 0x80FFFFFF);
  EXPECT_EQ(c.at(0, 0), 0xFF808080u);
  // Without blending the colour is written as it is, alpha included.
  canvas_t w(1, 1, 0xFF000000);
  w.p.fill({0, 0, 1, 1}, 0x80FFFFFF);
  EXPECT_EQ(w.at(0, 0), 0x80FFFFFFu);
}

TEST(Raster, PaintModes) {
  // Keep alpha: red, green and blue only.
  canvas_t k(1, 1, 0x40000000);
  k.p.mode.keep_alpha = true;
  k.p.fill({0, 0, 1, 1}, 0xFF112233);
  EXPECT_EQ(k.at(0, 0), 0x40112233u);
  // Fixed opacity on a written fill.
  canvas_t o(1, 1, 0xFF000000);
  o.p.mode.opacity = 128;
  o.p.fill({0, 0, 1, 1}, 0xFFFFFFFF);
  EXPECT_EQ(o.at(0, 0), 0xFF808080u);
  // Alpha-only writes leave the colour, and a fill weighted by that alpha covers only
  // the rounded shape: the way a rounded box clips its fill.
  canvas_t r(6, 6, 0xFF102030);
  r.p.fill_alpha({0, 0, 6, 6}, 0);
  EXPECT_EQ(r.at(3, 3), 0x00102030u);
  r.p.fill_alpha_rounded({0, 0, 6, 6}, {3, 3, 3, 3}, 255);
  r.p.mode.by_dest_alpha = true;
  r.p.fill({0, 0, 6, 6}, 0xFFFFFFFF);
  EXPECT_EQ(r.at(0, 0), 0x00102030u);  // outside the corner: untouched, alpha 0
  EXPECT_EQ(r.at(3, 3), 0xFFFFFFFFu);
  // Checkerboard: every other square of 2 x 2, shifted by one column.
  canvas_t b(4, 2);
  b.p.mode.checker = 2;
  b.p.mode.checker_x = 1;
  b.p.fill({0, 0, 4, 2}, 0xFFFFFFFF);
  EXPECT_EQ(b.mask(), (std::vector<std::string>{"#..#", "#..#"}));
}

// Every primitive, drawn far larger than the clip, touches only the clip.
TEST(Raster, ClippingAtEveryEdge) {
  const std::uint32_t pic[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  image_view_t img{reinterpret_cast<const std::uint8_t*>(pic), 2, 2, 4, nullptr, 0};
  const std::vector<std::function<void(painter_t&, const rect_t<int>&)>> primitives = {
      [](painter_t& p, const rect_t<int>& r) { p.fill(r, 0xFFFFFFFF); },
      [](painter_t& p, const rect_t<int>& r) {
        p.mode.blend = true;
        p.fill(r, 0x80FFFFFF);
      },
      [](painter_t& p, const rect_t<int>& r) {
        p.fill_rounded(r, {3, 1, 0, 2}, 0xFFFFFFFF);
      },
      [](painter_t& p, const rect_t<int>& r) {
        p.gradient(r, {0xFFFFFFFF, 0xFF808080, 0xFF404040, 0xFF202020});
      },
      [&](painter_t& p, const rect_t<int>& r) {
        p.blit_scaled(img, {0, 0, 2, 2}, r);
      },
      [&](painter_t& p, const rect_t<int>& r) { p.blit_tiled(img, r, 1, 1); },
      [&](painter_t& p, const rect_t<int>& r) {
        for (int y = r.top; y + 2 <= r.bottom; y += 2)
          for (int x = r.left; x + 2 <= r.right; x += 2) p.blit(img, x, y, {false, true, true});
      },
      [](painter_t& p, const rect_t<int>& r) { p.fill_alpha(r, 0x7F); },
  };
  // Clips touching each edge of an 8 x 8 surface, one inside, and one reaching past all edges.
  const rect_t<int> clips[] = {{0, 2, 3, 6}, {2, 0, 6, 3}, {5, 2, 8, 6}, {2, 5, 6, 8}, {2, 2, 6, 6}, {-4, -4, 12, 12}};
  const rect_t<int> shapes[] = {{-20, -20, 30, 30}, {-3, 1, 4, 7}, {4, -3, 11, 5}};
  int index = 0;
  for (const auto& draw : primitives) {
    for (const auto& clip : clips)
      for (const auto& shape : shapes) {
        canvas_t c(8, 8, 0xFF000000);
        c.p.set_clip(clip);
        draw(c.p, shape);
        rect_t<int> visible = clip.intersect({0, 0, 8, 8}).intersect(shape);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            if (!visible.contains_pixel(x, y)) {
              ASSERT_EQ(c.at(x, y), 0xFF000000u)
                  << "primitive " << index << " clip " << clip.left << "," << clip.top << " pixel " << x << "," << y;
            }
      }
    ++index;
  }
}

TEST(Raster, IndexedCopiesGoThroughThePalette) {
  const std::uint8_t idx[6] = {0, 1, 2, 1, 0, 9};  // 3 x 2; index 9 is beyond the palette
  const std::uint32_t palette[3] = {0x00FF00FF, 0xFF112233, 0x80FFFFFF};
  image_view_t img{idx, 3, 2, 1, palette, 3};
  canvas_t plain(3, 2, 0xFF000000);
  plain.p.blit(img, 0, 0);
  EXPECT_EQ(plain.at(0, 0), 0x00FF00FFu);  // copied as it is, alpha 0 included
  EXPECT_EQ(plain.at(1, 0), 0xFF112233u);
  EXPECT_EQ(plain.at(2, 1), 0x00000000u);  // out of the palette: transparent black
  canvas_t blended(3, 2, 0xFF000000);
  blended.p.blit(img, 0, 0, {true});
  EXPECT_EQ(blended.at(0, 0), 0xFF000000u);  // entry 0 is see-through
  EXPECT_EQ(blended.at(1, 0), 0xFF112233u);
  EXPECT_EQ(blended.at(2, 0), 0xFF808080u);
  EXPECT_EQ(blended.at(2, 1), 0xFF000000u);
}

TEST(Raster, FlippedScaledAndTiledCopies) {
  const std::uint32_t pic[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  image_view_t img{reinterpret_cast<const std::uint8_t*>(pic), 3, 2, 4, nullptr, 0};
  auto rows = [](const canvas_t& c) {
    std::vector<std::vector<std::uint32_t>> out(std::size_t(c.h));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) out[std::size_t(y)].push_back(c.at(x, y));
    return out;
  };
  using rows_t = std::vector<std::vector<std::uint32_t>>;
  canvas_t h(3, 2), v(3, 2), part(2, 1);
  h.p.blit(img, 0, 0, {false, true, false});
  v.p.blit(img, 0, 0, {false, false, true});
  part.p.blit_part(img, 0, 0, {1, 1, 3, 2});
  EXPECT_EQ(rows(h), (rows_t{{3, 2, 1}, {6, 5, 4}}));
  EXPECT_EQ(rows(v), (rows_t{{4, 5, 6}, {1, 2, 3}}));
  EXPECT_EQ(rows(part), (rows_t{{5, 6}}));

  canvas_t s(6, 4);
  s.p.blit_scaled(img, {0, 0, 3, 2}, {0, 0, 6, 4});
  EXPECT_EQ(rows(s), (rows_t{{1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6}, {4, 4, 5, 5, 6, 6}}));
  canvas_t down(3, 1);
  down.p.blit_scaled(img, {0, 0, 3, 2}, {0, 0, 3, 1}, {false, true, false});
  EXPECT_EQ(rows(down), (rows_t{{3, 2, 1}}));

  canvas_t t(5, 3);
  t.p.blit_tiled(img, {0, 0, 5, 3}, 1, 1);  // first column and row shifted by one
  EXPECT_EQ(rows(t), (rows_t{{5, 6, 4, 5, 6}, {2, 3, 1, 2, 3}, {5, 6, 4, 5, 6}}));
}

TEST(Raster, CopySurfaceCopiesOnlyTheRectangle) {
  canvas_t from(4, 4, 0xFF0000FF), to(4, 4, 0xFF000000);
  to.p.copy_surface(from.p.surface(), {1, 1, 3, 5});
  EXPECT_EQ(to.mask(0xFF000000), (std::vector<std::string>{"....", ".##.", ".##.", ".##."}));
}

}  // namespace

namespace {

TEST(Raster, BitmapRecordsDrawAndReceive) {
  qo::bitmap_t indexed;
  ASSERT_TRUE(indexed.size(2, 1, 1));
  indexed.pixels[0] = 0;
  indexed.pixels[1] = 1;
  std::vector<std::uint32_t> colours(16, 0xFFFFFFFF);
  colours[0] = 0x00000000;
  colours[1] = 0xFF00FF00;
  indexed.set_palette16(colours.data());
  qo::bitmap_t target;
  ASSERT_TRUE(target.size(3, 1, 4));
  qo::gui::painter_t p(qo::gui::surface_t::of(target));
  p.fill({0, 0, 3, 1}, 0xFF0000FF);
  p.blit(indexed, 1, 0, {true});
  EXPECT_EQ(target.row32(0)[0], 0xFF0000FFu);
  EXPECT_EQ(target.row32(0)[1], 0xFF0000FFu);  // entry 0 is see-through
  EXPECT_EQ(target.row32(0)[2], 0xFF00FF00u);
}

}  // namespace
