// The rasteriser: clipped fills, outlines, rounded rectangles, four-corner gradients,
// blending, alpha-only writes and picture copies over a 32-bit pixel buffer.
#pragma once
#include <array>
#include <cstdint>

#include "foundation/bitmap.h"
#include "platform/rect.h"

namespace qo::gui {

// A 32-bit pixel buffer (0xAARRGGBB), pitch in pixels.
struct surface_t {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  std::uint32_t& at(int x, int y) const { return pixels[std::ptrdiff_t(y) * pitch + x]; }
  // The pixels of a 32-bit bitmap (an empty surface for any other).
  static surface_t of(bitmap_t& b) {
    if (b.bytes_per_pixel != 4 || !b.pixels) return {};
    return {reinterpret_cast<std::uint32_t*>(b.pixels), b.width, b.height, b.width};
  }
};

// A picture to copy: 1 byte per pixel looked up in the palette, or 4 bytes per pixel
// (0xAARRGGBB little-endian). An index beyond the palette reads as transparent black.
struct image_view_t {
  const std::uint8_t* pixels = nullptr;
  int width = 0, height = 0, bytes_per_pixel = 4;
  const std::uint32_t* palette = nullptr;
  int palette_count = 0;

  image_view_t() = default;
  image_view_t(const std::uint8_t* p, int w, int h, int bpp, const std::uint32_t* pal, int count)
      : pixels(p), width(w), height(h), bytes_per_pixel(bpp), palette(pal), palette_count(count) {}
  image_view_t(const bitmap_t& b)  // NOLINT: a bitmap is drawn wherever a picture is
      : image_view_t(b.pixels, b.width, b.height, b.bytes_per_pixel, b.palette.data(), int(b.palette.size())) {}

  bool valid() const { return pixels && width > 0 && height > 0 && (bytes_per_pixel == 1 || bytes_per_pixel == 4); }
  std::uint32_t colour(int x, int y) const;
};

// How drawn pixels combine with the surface.
struct paint_mode_t {
  bool blend = false;          // weigh the source by its alpha ("over")
  bool keep_alpha = false;     // write red, green and blue only
  bool alpha_only = false;     // write the alpha channel only
  bool by_dest_alpha = false;  // weigh the source by the alpha already in the surface, keep that alpha
  int opacity = 255;           // extra weight of everything drawn, 0..255
  int checker = 0;             // >0: draw only every other checker x checker square
  int checker_x = 0, checker_y = 0;
};

// How a picture is copied: blended by its alpha, mirrored.
struct copy_flags_t {
  bool blend = false;
  bool flip_h = false, flip_v = false;
};

// Corner radii in pixels: top-left, top-right, bottom-left, bottom-right.
using radii_t = std::array<int, 4>;

// The blending arithmetic: source weighted by a (0..255) over the destination.
std::uint32_t blend_pixel(std::uint32_t dst, std::uint32_t src, int a);

class painter_t {
 public:
  painter_t() = default;
  explicit painter_t(surface_t s) { set_surface(s); }
  void set_surface(surface_t s);
  const surface_t& surface() const { return surface_; }

  // Every primitive draws only inside the clip, which stays inside the surface.
  void set_clip(const rect_t<int>& r);
  void reset_clip() { set_clip({0, 0, surface_.width, surface_.height}); }
  const rect_t<int>& clip() const { return clip_; }

  paint_mode_t mode;

  void fill(const rect_t<int>& r, std::uint32_t colour);
  void outline(const rect_t<int>& r, std::uint32_t colour);
  void fill_rounded(const rect_t<int>& r, const radii_t& radii, std::uint32_t colour);
  void outline_rounded(const rect_t<int>& r, const radii_t& radii, std::uint32_t colour);
  // Corners: top-left, top-right, bottom-left, bottom-right; linear down the left and
  // right edges and across each row. Rounded when radii are given.
  void gradient(const rect_t<int>& r, const std::array<std::uint32_t, 4>& corners);
  void gradient_rounded(const rect_t<int>& r, const radii_t& radii, const std::array<std::uint32_t, 4>& corners);
  // Writes the alpha channel alone (a: 0..255).
  void fill_alpha(const rect_t<int>& r, int a);
  void fill_alpha_rounded(const rect_t<int>& r, const radii_t& radii, int a);

  // Copies the part src_rect of the picture with its top-left at (x, y).
  void blit_part(const image_view_t& img, int x, int y, const rect_t<int>& src_rect, copy_flags_t flags = {});
  void blit(const image_view_t& img, int x, int y, copy_flags_t flags = {}) {
    blit_part(img, x, y, {0, 0, img.width, img.height}, flags);
  }
  // Scales src_rect of the picture onto dst (nearest neighbour).
  void blit_scaled(const image_view_t& img, const rect_t<int>& src_rect, const rect_t<int>& dst,
                   copy_flags_t flags = {});
  // Repeats the picture across dst from its top-left, the first column and row shifted by (ox, oy).
  void blit_tiled(const image_view_t& img, const rect_t<int>& dst, int ox, int oy, copy_flags_t flags = {});
  // Copies the same rectangle of another surface of the same geometry (mode ignored).
  void copy_surface(const surface_t& from, const rect_t<int>& r);

  // The row span [x0, x1) of a rounded rectangle at row y (empty when x1 <= x0).
  static void rounded_span(const rect_t<int>& r, const radii_t& radii, int y, int& x0, int& x1);
  static radii_t fit_radii(const rect_t<int>& r, const radii_t& radii);

 private:
  template <typename F>
  void span(int y, int x0, int x1, F colour_at, bool source_alpha);
  bool plain() const {
    return !mode.blend && !mode.keep_alpha && !mode.alpha_only && !mode.by_dest_alpha && mode.opacity >= 255 &&
           mode.checker <= 0;
  }

  surface_t surface_;
  rect_t<int> clip_;
};

}  // namespace qo::gui
