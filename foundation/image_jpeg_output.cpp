// JPEG decoder, second half: the integer inverse DCT, chroma upsampling and JFIF colour conversion.
#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/image_jpeg_parts.h"

namespace qo::jpeg_detail {
namespace {

// Fixed-point constants of the Loeffler-Ligtenberg-Moschytz factorisation (13 fraction bits).
constexpr int const_bits = 13, pass1_bits = 2;
constexpr std::int32_t f0_298 = 2446, f0_390 = 3196, f0_541 = 4433, f0_765 = 6270, f0_899 = 7373, f1_175 = 9633,
                       f1_501 = 12299, f1_847 = 15137, f1_961 = 16069, f2_053 = 16819, f2_562 = 20995, f3_072 = 25172;

inline std::uint8_t clamp_sample(std::int32_t v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// One 8-point inverse transform over elements s[0], s[step], ..., s[7 * step].
// Unsigned (wrapping) arithmetic: real pictures never come near the limits,
// and damaged data gives wrong samples instead of undefined behaviour.
struct idct_1d_t {
  std::int32_t o[8];
  template <int step, int shift>
  void run(const std::int32_t* s) {
    using u = std::uint32_t;
    // Even part.
    u z2 = u(s[2 * step]), z3 = u(s[6 * step]);
    u z1 = (z2 + z3) * u(f0_541);
    u t2 = z1 - z3 * u(f1_847);
    u t3 = z1 + z2 * u(f0_765);
    u t0 = (u(s[0]) + u(s[4 * step])) << const_bits;
    u t1 = (u(s[0]) - u(s[4 * step])) << const_bits;
    u t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    // Odd part.
    u a0 = u(s[7 * step]), a1 = u(s[5 * step]), a2 = u(s[3 * step]), a3 = u(s[1 * step]);
    u y1 = a0 + a3, y2 = a1 + a2, y3 = a0 + a2, y4 = a1 + a3;
    u y5 = (y3 + y4) * u(f1_175);
    a0 *= u(f0_298);
    a1 *= u(f2_053);
    a2 *= u(f3_072);
    a3 *= u(f1_501);
    y1 *= u(-f0_899);
    y2 *= u(-f2_562);
    y3 = y3 * u(-f1_961) + y5;
    y4 = y4 * u(-f0_390) + y5;
    a0 += y1 + y3;
    a1 += y2 + y4;
    a2 += y2 + y3;
    a3 += y1 + y4;
    constexpr u round = u(1) << (shift - 1);
    auto out = [](u v) { return std::int32_t(v + round) >> shift; };
    o[0] = out(t10 + a3);
    o[7] = out(t10 - a3);
    o[1] = out(t11 + a2);
    o[6] = out(t11 - a2);
    o[2] = out(t12 + a1);
    o[5] = out(t12 - a1);
    o[3] = out(t13 + a0);
    o[4] = out(t13 - a0);
  }
};

}  // namespace

void idct_dc(std::int32_t dc, std::uint8_t* out, int stride) {
  // Same rounding as the full transform with all AC terms zero.
  std::int32_t col = dc * (1 << pass1_bits);
  constexpr int shift = pass1_bits + 3;
  std::uint8_t v = clamp_sample(((col + (1 << (shift - 1))) >> shift) + 128);
  for (int y = 0; y < 8; ++y) std::memset(out + y * stride, v, 8);
}

void idct_block(const std::int32_t in[64], std::uint8_t* out, int stride) {
  std::int32_t ws[64];
  // Columns.
  for (int c = 0; c < 8; ++c) {
    const std::int32_t* s = in + c;
    if ((s[8] | s[16] | s[24] | s[32] | s[40] | s[48] | s[56]) == 0) {
      std::int32_t dc = s[0] * (1 << pass1_bits);
      for (int r = 0; r < 8; ++r) ws[r * 8 + c] = dc;
      continue;
    }
    idct_1d_t t;
    t.run<8, const_bits - pass1_bits>(s);
    for (int r = 0; r < 8; ++r) ws[r * 8 + c] = t.o[r];
  }
  // Rows.
  constexpr int shift = const_bits + pass1_bits + 3;
  for (int r = 0; r < 8; ++r) {
    const std::int32_t* s = ws + r * 8;
    std::uint8_t* o = out + r * stride;
    if ((s[1] | s[2] | s[3] | s[4] | s[5] | s[6] | s[7]) == 0) {
      std::uint8_t v = clamp_sample(((s[0] + (1 << (pass1_bits + 2))) >> (pass1_bits + 3)) + 128);
      std::memset(o, v, 8);
      continue;
    }
    idct_1d_t t;
    t.run<1, shift>(s);
    for (int k = 0; k < 8; ++k) o[k] = clamp_sample(t.o[k] + 128);
  }
}

namespace {

// Triangle-filter upsampling by two horizontally (row already chosen).
void upsample_h2(const std::uint8_t* in, int n, std::uint8_t* out) {
  if (n == 1) {
    out[0] = out[1] = in[0];
    return;
  }
  out[0] = in[0];
  out[1] = std::uint8_t((in[0] * 3 + in[1] + 2) >> 2);
  for (int i = 1; i < n - 1; ++i) {
    int v = in[i] * 3;
    out[2 * i] = std::uint8_t((v + in[i - 1] + 1) >> 2);
    out[2 * i + 1] = std::uint8_t((v + in[i + 1] + 2) >> 2);
  }
  out[2 * n - 2] = std::uint8_t((in[n - 1] * 3 + in[n - 2] + 1) >> 2);
  out[2 * n - 1] = in[n - 1];
}

// Triangle filter by two in both directions: near is the row's own source
// row, far the neighbouring one above or below; sums holds n + 2 values.
void upsample_h2v2(const std::uint8_t* near, const std::uint8_t* far, int n, std::uint16_t* sums, std::uint8_t* out) {
  std::uint16_t* s = sums + 1;
  for (int i = 0; i < n; ++i) s[i] = std::uint16_t(near[i] * 3 + far[i]);
  if (n == 1) {
    out[0] = out[1] = std::uint8_t((s[0] * 4 + 8) >> 4);
    return;
  }
  // The outermost samples weigh their own column sum four times.
  s[-1] = s[0];
  s[n] = s[n - 1];
  for (int i = 0; i < n; ++i) {
    out[2 * i] = std::uint8_t((s[i] * 3 + s[i - 1] + 8) >> 4);
    out[2 * i + 1] = std::uint8_t((s[i] * 3 + s[i + 1] + 7) >> 4);
  }
}

// Vertical triangle filter by two (row chosen by the caller).
void upsample_v2(const std::uint8_t* near, const std::uint8_t* far, int n, int bias, std::uint8_t* out) {
  for (int i = 0; i < n; ++i) out[i] = std::uint8_t((near[i] * 3 + far[i] + bias) >> 2);
}

// Picture row y of a plane at full resolution into out (at least width samples).
const std::uint8_t* full_row(const plane_t& p, int y, int width, std::uint8_t* out, std::uint16_t* sums) {
  const int fh = p.h_factor, fv = p.v_factor;
  if (fh == 1 && fv == 1) return p.row(y);
  const int sy = std::min(y / fv, p.height - 1);
  if (fh == 2 && fv == 1 && p.width > 2) {
    upsample_h2(p.row(sy), p.width, out);
    return out;
  }
  if (fh == 2 && fv == 2 && p.width > 2) {
    const bool upper = (y & 1) == 0;
    const int ny = std::clamp(upper ? sy - 1 : sy + 1, 0, p.height - 1);
    upsample_h2v2(p.row(sy), p.row(ny), p.width, sums, out);
    return out;
  }
  if (fh == 1 && fv == 2) {
    const bool upper = (y & 1) == 0;
    const int ny = std::clamp(upper ? sy - 1 : sy + 1, 0, p.height - 1);
    upsample_v2(p.row(sy), p.row(ny), std::min(width, p.width), upper ? 1 : 2, out);
    return out;
  }
  // Any other whole factor: repeat samples.
  const std::uint8_t* in = p.row(sy);
  for (int x = 0, sx = 0; x < width; sx++)
    for (int k = 0; k < fh && x < width; ++k) out[x++] = in[sx];
  return out;
}

// JFIF YCbCr to RGB in 16-bit fixed point, rounded as the reference decoder rounds.
void ycc_row_to_bgra(const std::uint8_t* yy, const std::uint8_t* cb, const std::uint8_t* cr, int n,
                     std::uint32_t* out) {
  constexpr std::int32_t half = 1 << 15;
  for (int x = 0; x < n; ++x) {
    const std::int32_t l = yy[x], b_ = cb[x] - 128, r_ = cr[x] - 128;
    const std::int32_t r = std::clamp(l + ((91881 * r_ + half) >> 16), 0, 255);
    const std::int32_t g = std::clamp(l + ((-22554 * b_ - 46802 * r_ + half) >> 16), 0, 255);
    const std::int32_t b = std::clamp(l + ((116130 * b_ + half) >> 16), 0, 255);
    out[x] = 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
  }
}

}  // namespace

void planes_to_bitmap(const std::vector<plane_t>& planes, bitmap_t& out) {
  const int w = out.width, h = out.height;
  if (planes.size() == 1) {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = planes[0].row(y);
      std::uint32_t* d = out.row32(y);
      for (int x = 0; x < w; ++x) d[x] = 0xFF000000u | s[x] * 0x010101u;
    }
    return;
  }
  // Upsampled rows are at most two samples wider than the picture.
  std::vector<std::uint8_t> buffer(3 * (std::size_t(w) + 2 + 2 * 16));
  std::uint8_t* tmp[3] = {buffer.data(), buffer.data() + w + 34, buffer.data() + 2 * (w + 34)};
  std::vector<std::uint16_t> sums(std::size_t(w) + 36);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* yy = full_row(planes[0], y, w, tmp[0], sums.data());
    const std::uint8_t* cb = full_row(planes[1], y, w, tmp[1], sums.data());
    const std::uint8_t* cr = full_row(planes[2], y, w, tmp[2], sums.data());
    ycc_row_to_bgra(yy, cb, cr, w, out.row32(y));
  }
}

}  // namespace qo::jpeg_detail
