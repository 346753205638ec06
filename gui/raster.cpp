// The rasteriser. Every primitive reduces to row spans clipped to the clip rectangle;
// one per-pixel combiner applies the paint mode, with a plain-copy fast path.
//
// Sections: pixels and blending; clip and spans; rectangles; rounded shapes and
// gradients; picture copies.
#include "gui/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qo::gui {

// --- pixels and blending -------------------------------------------------------

namespace {

// Rounds v / 255 to the nearest integer for v >= 0: for example 383 gives (383 + 127) / 255 = 2,
// where plain division would give 1.
inline int div255(int v) { return (v + 127) / 255; }

// C++ division truncates toward zero; this floors instead, so -1 / 8 gives -((1 + 7) / 8) = -1
// rather than 0, and the checker squares keep the same size on both sides of zero.
inline int floor_div(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
// The remainder in [0, d) for positive d: -3 mod 5 gives m = -3, then 2. Tiling relies on this so
// shifted or negative positions wrap into the picture instead of indexing before it.
inline int floor_mod(int v, int d) {
  int m = v % d;
  return m < 0 ? m + d : m;
}

}  // namespace

// No bounds check: callers keep x and y inside the picture. A palette index at or past
// palette_count, or a missing palette, reads as 0. A 4-byte pixel is read with memcpy, so the
// buffer need not be aligned, and the value takes the host's byte order.
std::uint32_t image_view_t::colour(int x, int y) const {
  std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
  if (bytes_per_pixel == 1) {
    int index = pixels[at];
    return palette && index < palette_count ? palette[index] : 0;
  }
  std::uint32_t v;
  std::memcpy(&v, pixels + at * 4, 4);
  return v;
}

// The "over" rule. With a <= 0 the destination is unchanged, and with a >= 255 the source is
// returned fully opaque. Otherwise each colour channel is (s * a + d * (255 - a)) / 255, so a =
// 128, s = 255 and d = 0 gives 128.
std::uint32_t blend_pixel(std::uint32_t dst, std::uint32_t src, int a) {
  if (a <= 0) return dst;
  if (a >= 255) return src | 0xFF000000u;
  int na = 255 - a;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int s = int(src >> shift & 0xFF), d = int(dst >> shift & 0xFF);
    out |= std::uint32_t(div255(s * a + d * na)) << shift;
  }
  // The resulting alpha is a plus the destination alpha scaled by what the source leaves
  // uncovered. Over a transparent pixel with a = 128, that gives 128.
  int da = int(dst >> 24);
  return out | std::uint32_t(a + div255(da * na)) << 24;
}

// --- clip and spans --------------------------------------------------------------

void painter_t::set_surface(surface_t s) {
  // The old clip may reach past the new surface, so the clip is rebuilt from the new surface's
  // bounds.
  surface_ = s;
  reset_clip();
}

// Clipping to the surface here means span and the fast paths can never address a pixel outside the
// buffer, whatever rectangle is passed in.
void painter_t::set_clip(const rect_t<int>& r) { clip_ = r.intersect({0, 0, surface_.width, surface_.height}); }

// Draws the pixels [x0, x1) of row y inside the clip; colour_at(x) gives the source.
// source_alpha: the source's own alpha weighs it (pictures and blended fills).
template <typename F>
void painter_t::span(int y, int x0, int x1, F colour_at, bool source_alpha) {
  // The row and the columns are cut to the clip before any pixel is touched. An empty or inverted
  // span draws nothing.
  if (y < clip_.top || y >= clip_.bottom) return;
  x0 = std::max(x0, clip_.left);
  x1 = std::min(x1, clip_.right);
  if (x1 <= x0) return;
  // The pitch is counted in pixels. Computing the offset in ptrdiff_t keeps y * pitch from
  // overflowing int on large surfaces.
  std::uint32_t* row = surface_.pixels + std::ptrdiff_t(y) * surface_.pitch;
  const paint_mode_t m = mode;
  // The source's alpha counts when the caller asks for it (pictures) or when the mode blends.
  bool weigh = source_alpha || m.blend;
  // Fast path: a straight copy, so the source's own alpha lands in the surface unchanged.
  if (!weigh && plain()) {
    for (int x = x0; x < x1; ++x) row[x] = colour_at(x);
    return;
  }
  for (int x = x0; x < x1; ++x) {
    // With checker = 4 and zero offsets, pixel (5, 1) gives 1 + 0, which is odd, so it is skipped,
    // while (1, 1) gives 0 + 0 and is drawn.
    if (m.checker > 0 && ((floor_div(x + m.checker_x, m.checker) + floor_div(y + m.checker_y, m.checker)) & 1))
      continue;
    std::uint32_t s = colour_at(x);
    std::uint32_t& d = row[x];
    // Alpha-only writes ignore opacity and by_dest_alpha: the source's alpha simply replaces the
    // destination's, and the colour stays.
    if (m.alpha_only) {
      d = (d & 0x00FFFFFFu) | (s & 0xFF000000u);
      continue;
    }
    // Opacity scales whatever weight applies: opacity 128 on an opaque source gives div255(255 *
    // 128) = 128. Negative opacity counts as 0.
    int a = weigh ? int(s >> 24) : 255;
    if (m.opacity < 255) a = div255(a * std::max(0, m.opacity));
    // Weighing by the destination's alpha: where the surface alpha is 0 nothing changes, which is
    // how a shape stencilled with fill_alpha limits later drawing.
    if (m.by_dest_alpha) a = div255(a * int(d >> 24));
    std::uint32_t out;
    // An unweighted full-strength pixel is copied with its own alpha. blend_pixel would force that
    // alpha to 255.
    if (a >= 255 && !weigh) out = s;
    else out = blend_pixel(d, s, a);
    // keep_alpha and by_dest_alpha both put back the surface's alpha, so only the colour channels
    // change.
    if (m.keep_alpha || m.by_dest_alpha) out = (out & 0x00FFFFFFu) | (d & 0xFF000000u);
    d = out;
  }
}

// --- rectangles ------------------------------------------------------------------

void painter_t::fill(const rect_t<int>& r, std::uint32_t colour) {
  // The rectangle is clipped once. In plain mode each row is a fill_n; otherwise each row goes
  // through span with source alpha off, and the mode alone decides the weighing.
  rect_t<int> c = r.intersect(clip_);
  if (c.empty()) return;
  if (plain() && !mode.blend) {
    for (int y = c.top; y < c.bottom; ++y)
      std::fill_n(surface_.pixels + std::ptrdiff_t(y) * surface_.pitch + c.left, c.width(), colour);
    return;
  }
  for (int y = c.top; y < c.bottom; ++y)
    span(
        y, c.left, c.right, [colour](int) { return colour; }, false);
}

// A one-pixel border inside r. The guards keep a rectangle one row high or one column wide from
// drawing the same pixels twice, which would blend them twice. Clipping is left to span.
void painter_t::outline(const rect_t<int>& r, std::uint32_t colour) {
  if (r.empty()) return;
  auto c = [colour](int) { return colour; };
  span(r.top, r.left, r.right, c, false);
  if (r.bottom - 1 > r.top) span(r.bottom - 1, r.left, r.right, c, false);
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    span(y, r.left, r.left + 1, c, false);
    if (r.right - 1 > r.left) span(y, r.right - 1, r.right, c, false);
  }
}

// A rounded fill whose radii are all zero, so the same alpha-only path serves square rectangles.
void painter_t::fill_alpha(const rect_t<int>& r, int a) { fill_alpha_rounded(r, {0, 0, 0, 0}, a); }

// --- rounded shapes and gradients ----------------------------------------------------

radii_t painter_t::fit_radii(const rect_t<int>& r, const radii_t& radii) {
  // Each radius is clamped to [0, half the shorter side], so two corners on one edge never
  // overlap. A 10x6 rectangle with radius 5 gets radius 3.
  int limit = std::max(0, std::min(r.width(), r.height()) / 2);
  radii_t out;
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = std::clamp(radii[std::size_t(i)], 0, limit);
  return out;
}

namespace {

// Pixels a corner of radius rad cuts from row j of its rows (j = 0 at the outer edge):
// a pixel is inside when its centre lies within the corner's circle.
int corner_inset(int rad, int j) {
  // Rows at or beyond the radius are not cut. For rad = 4 and j = 0: dy = 3.5, dx = sqrt(16 -
  // 12.25) ≈ 1.94, and ceil(4 - 1.94 - 0.5) = 2 pixels are cut. At j = 3 the value rounds up to 0.
  if (rad <= 0 || j >= rad) return 0;
  double dy = rad - (j + 0.5);
  double dx = std::sqrt(double(rad) * rad - dy * dy);
  return std::max(0, int(std::ceil(rad - dx - 0.5)));
}

}  // namespace

// Rows outside r give an empty span (x1 == x0). Each side takes the deeper cut of its top and
// bottom corners, which matters when a low rectangle has both corners on the same row.
void painter_t::rounded_span(const rect_t<int>& r, const radii_t& radii, int y, int& x0, int& x1) {
  x0 = r.left;
  x1 = r.right;
  if (y < r.top || y >= r.bottom) {
    x1 = x0;
    return;
  }
  // The radii are refitted on every call, so callers may pass unfitted radii.
  radii_t f = fit_radii(r, radii);
  int from_top = y - r.top, from_bottom = r.bottom - 1 - y;
  int left = std::max(corner_inset(f[0], from_top), corner_inset(f[2], from_bottom));
  int right = std::max(corner_inset(f[1], from_top), corner_inset(f[3], from_bottom));
  x0 = r.left + left;
  x1 = r.right - right;
}

// Rows are limited to the clip here; columns are clipped by span.
void painter_t::fill_rounded(const rect_t<int>& r, const radii_t& radii, std::uint32_t colour) {
  int top = std::max(r.top, clip_.top), bottom = std::min(r.bottom, clip_.bottom);
  for (int y = top; y < bottom; ++y) {
    int x0, x1;
    rounded_span(r, radii, y, x0, x1);
    span(
        y, x0, x1, [colour](int) { return colour; }, false);
  }
}

// A pixel is on the outline when it lies inside the shape and one of its four neighbours lies
// outside. The spans of the rows above and below tell which neighbours are inside.
void painter_t::outline_rounded(const rect_t<int>& r, const radii_t& radii, std::uint32_t colour) {
  auto c = [colour](int) { return colour; };
  for (int y = r.top; y < r.bottom; ++y) {
    int x0, x1, a0, a1, b0, b1;
    rounded_span(r, radii, y, x0, x1);
    rounded_span(r, radii, y - 1, a0, a1);
    rounded_span(r, radii, y + 1, b0, b1);
    if (x1 <= x0) continue;
    // Interior: pixels whose four neighbours are all inside the shape.
    int i0 = std::max({x0 + 1, a0, b0}), i1 = std::min({x1 - 1, a1, b1});
    // On the first and last rows, or where the row has no interior, the whole row is outline.
    if (a1 <= a0 || b1 <= b0 || i1 <= i0) {
      span(y, x0, x1, c, false);
      continue;
    }
    // Otherwise only the two runs from the shape's edge to the interior are drawn.
    span(y, x0, i0, c, false);
    span(y, i1, x1, c, false);
  }
}

void painter_t::gradient(const rect_t<int>& r, const std::array<std::uint32_t, 4>& corners) {
  gradient_rounded(r, {0, 0, 0, 0}, corners);
}

void painter_t::gradient_rounded(const rect_t<int>& r, const radii_t& radii,
                                 const std::array<std::uint32_t, 4>& corners) {
  if (r.empty()) return;
  // Dividing by width - 1 and height - 1 makes the last column and row reach exactly the corner
  // colours. The minimum of 1 avoids division by zero for one-pixel sides: with height 3, h1 = 2
  // and j runs 0, 1, 2.
  const double w1 = std::max(1, r.width() - 1), h1 = std::max(1, r.height() - 1);
  int top = std::max(r.top, clip_.top), bottom = std::min(r.bottom, clip_.bottom);
  for (int y = top; y < bottom; ++y) {
    double j = y - r.top;
    // Each channel's value at the left edge and its step across the row.
    double left[4], step[4];
    for (int ch = 0; ch < 4; ++ch) {
      int shift = ch * 8;
      double tl = corners[0] >> shift & 0xFF, tr = corners[1] >> shift & 0xFF;
      double bl = corners[2] >> shift & 0xFF, br = corners[3] >> shift & 0xFF;
      // The left edge's value lies between top-left and bottom-left at j / h1, and the right
      // edge's lies likewise. step spreads the difference over w1 columns. Alpha (channel 3) is
      // interpolated too.
      left[ch] = (tl * (h1 - j) + bl * j) / h1;
      double right = (tr * (h1 - j) + br * j) / h1;
      step[ch] = (right - left[ch]) / w1;
    }
    int x0, x1;
    rounded_span(r, radii, y, x0, x1);
    span(
        y, x0, x1,
        [&](int x) {
          double i = x - r.left;
          std::uint32_t out = 0;
          // Adding 0.5 rounds to the nearest value. The source alpha is only weighed when the mode
          // blends, because span gets source_alpha false.
          for (int ch = 0; ch < 4; ++ch) out |= std::uint32_t(left[ch] + step[ch] * i + 0.5) << (ch * 8);
          return out;
        },
        false);
  }
}

// The caller's mode is saved and restored around a bare alpha-only fill, so no checker, opacity or
// blend settings apply to it. a is clamped to 0..255.
void painter_t::fill_alpha_rounded(const rect_t<int>& r, const radii_t& radii, int a) {
  paint_mode_t saved = mode;
  mode = {};
  mode.alpha_only = true;
  std::uint32_t colour = std::uint32_t(std::clamp(a, 0, 255)) << 24;
  fill_rounded(r, radii, colour);
  mode = saved;
}

// --- picture copies --------------------------------------------------------------------

void painter_t::blit_part(const image_view_t& img, int x, int y, const rect_t<int>& src_rect, copy_flags_t flags) {
  if (!img.valid()) return;
  // The source rectangle is cut to the picture; the destination keeps the size of what remains,
  // with its top-left at (x, y).
  rect_t<int> s = src_rect.intersect({0, 0, img.width, img.height});
  if (s.empty()) return;
  // Where the source rectangle lands, minus what the clip cuts.
  rect_t<int> dst{x, y, x + s.width(), y + s.height()};
  rect_t<int> c = dst.intersect(clip_);
  if (c.empty()) return;
  // The fast path copies whole rows with memcpy. It needs 32-bit pixels, no blending, no mirroring
  // and a plain mode.
  bool fast = img.bytes_per_pixel == 4 && !flags.blend && !flags.flip_h && !flags.flip_v && plain();
  for (int dy = c.top; dy < c.bottom; ++dy) {
    // Mirrored vertically, destination row y reads s.bottom - 1, and each row below it reads one
    // row higher.
    int sy = flags.flip_v ? s.bottom - 1 - (dy - y) : s.top + (dy - y);
    if (fast) {
      // The clip may cut the left side, so the source column is shifted by the same c.left - x.
      std::memcpy(surface_.pixels + std::ptrdiff_t(dy) * surface_.pitch + c.left,
                  img.pixels + (std::size_t(sy) * std::size_t(img.width) + std::size_t(s.left + c.left - x)) * 4,
                  std::size_t(c.width()) * 4);
      continue;
    }
    span(
        dy, c.left, c.right,
        [&](int dx) {
          // Mirrored horizontally, column x reads s.right - 1, and the columns to its right read
          // leftward.
          int sx = flags.flip_h ? s.right - 1 - (dx - x) : s.left + (dx - x);
          return img.colour(sx, sy);
        },
        flags.blend);
  }
}

void painter_t::blit_scaled(const image_view_t& img, const rect_t<int>& src_rect, const rect_t<int>& dst,
                            copy_flags_t flags) {
  // An empty destination returns early, because dw and dh are divisors below.
  if (!img.valid() || dst.empty()) return;
  rect_t<int> s = src_rect.intersect({0, 0, img.width, img.height});
  if (s.empty()) return;
  rect_t<int> c = dst.intersect(clip_);
  const std::int64_t sw = s.width(), sh = s.height(), dw = dst.width(), dh = dst.height();
  for (int dy = c.top; dy < c.bottom; ++dy) {
    // Nearest neighbour in 64-bit arithmetic to avoid overflow. With sh = 2 and dh = 5,
    // destination rows 0 to 4 read source rows 0, 0, 0, 1, 1, and the result always stays below
    // sh.
    int row = int((dy - dst.top) * sh / dh);
    int sy = flags.flip_v ? s.bottom - 1 - row : s.top + row;
    span(
        dy, c.left, c.right,
        [&](int dx) {
          int col = int((dx - dst.left) * sw / dw);
          return img.colour(flags.flip_h ? s.right - 1 - col : s.left + col, sy);
        },
        flags.blend);
  }
}

void painter_t::blit_tiled(const image_view_t& img, const rect_t<int>& dst, int ox, int oy, copy_flags_t flags) {
  // valid() guarantees a positive width and height, which floor_mod needs as divisors.
  if (!img.valid()) return;
  rect_t<int> c = dst.intersect(clip_);
  for (int dy = c.top; dy < c.bottom; ++dy) {
    // The offset shifts where the tiles start. floor_mod keeps negative offsets wrapping: oy = -1
    // makes the first destination row read the picture's last row.
    int row = floor_mod(dy - dst.top + oy, img.height);
    int sy = flags.flip_v ? img.height - 1 - row : row;
    span(
        dy, c.left, c.right,
        [&](int dx) {
          int col = floor_mod(dx - dst.left + ox, img.width);
          return img.colour(flags.flip_h ? img.width - 1 - col : col, sy);
        },
        flags.blend);
  }
}

// A raw copy that ignores the mode. It is limited to the clip and to the source's size, and it
// uses the same coordinates in both surfaces.
void painter_t::copy_surface(const surface_t& from, const rect_t<int>& r) {
  rect_t<int> c = r.intersect(clip_).intersect({0, 0, from.width, from.height});
  for (int y = c.top; y < c.bottom; ++y)
    std::memcpy(surface_.pixels + std::ptrdiff_t(y) * surface_.pitch + c.left,
                from.pixels + std::ptrdiff_t(y) * from.pitch + c.left, std::size_t(c.width()) * 4);
}

}  // namespace qo::gui
