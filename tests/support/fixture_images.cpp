// Synthetic pictures and hand-built image files (see fixture_images.h).
#include "tests/support/fixture_images.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/fixture.h"

namespace fixture {

// All randomness comes from seed, so equal arguments give equal pictures. The noise pixels draw
// from rng in row order.
picture_t make_picture(int width, int height, std::uint32_t seed) {
  picture_t p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  rng_t rng(seed);
  const int cell = 4 + int(rng.next(12));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* o = &p.rgba[(std::size_t(y) * width + x) * 4];
      const int band = (x * 4 / (width ? width : 1) + 4 * (y * 3 / (height ? height : 1)));
      // The case follows x's quarter of the width: at width 64, x 0..15 gives blocks, 16..31 a
      // gradient, 32..47 noise and 48..63 the diagonal.
      switch (band % 4) {
        case 0:  // flat blocks of a few colours
          o[0] = std::uint8_t(((x / cell + y / cell) & 1) ? 200 : 30);
          // Green steps by 40 per cell column and wraps in the 8-bit cast, so column 7 gives 280 -
          // 256 = 24.
          o[1] = std::uint8_t((x / cell) * 40);
          o[2] = 90;
          break;
        case 1:  // smooth gradient
          o[0] = std::uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
          o[1] = std::uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
          o[2] = std::uint8_t((x + y) & 255);
          break;
        case 2:  // noise
          o[0] = rng.byte();
          o[1] = rng.byte();
          o[2] = rng.byte();
          break;
        default:  // hard diagonal edge
          o[0] = o[1] = o[2] = (x > y) ? 250 : 5;
      }
      // Because 37 and 11 are odd, this tests the parity of x + y: odd sums are opaque and even
      // ones get (x * 7) & 255. For example, (1, 0) gives 255 and (2, 0) gives 14.
      o[3] = std::uint8_t((x * 37 + y * 11) & 1 ? 255 : (x * 7) & 255);
    }
  return p;
}

namespace {

// Writes the header text, then per pixel either one luma byte or the first channels bytes of the
// RGBA quad, so 3 drops alpha.
std::vector<std::uint8_t> netpbm(const std::string& header, const picture_t& p, int channels) {
  std::vector<std::uint8_t> out(header.begin(), header.end());
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    if (channels == 1) {
      // Integer BT.601 weights: pure red 255 gives 255 x 299 / 1000 = 76.
      out.push_back(std::uint8_t((p.rgba[i] * 299 + p.rgba[i + 1] * 587 + p.rgba[i + 2] * 114) / 1000));
    } else {
      out.insert(out.end(), &p.rgba[i], &p.rgba[i] + channels);
    }
  }
  return out;
}

// Writes little-endian into bytes that must already exist; it never grows the vector.
void put16(std::vector<std::uint8_t>& v, std::size_t at, unsigned x) {
  v[at] = std::uint8_t(x);
  v[at + 1] = std::uint8_t(x >> 8);
}
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = std::uint8_t(x >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> encode_ppm(const picture_t& p) {
  return netpbm("P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n", p, 3);
}
std::vector<std::uint8_t> encode_pgm(const picture_t& p) {
  return netpbm("P5\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n", p, 1);
}
std::vector<std::uint8_t> encode_pam(const picture_t& p) {
  return netpbm("P7\nWIDTH " + std::to_string(p.width) + "\nHEIGHT " + std::to_string(p.height) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                p, 4);
}

// 1 bit tests green against 128; 4 bits take the top two bits of red and green; 8 bits pack
// RRRGGGBB. For example, (200, 100, 50) gives 6 << 5 | 3 << 2 | 0 = 204.
std::uint32_t bmp_index(const std::uint8_t* c, int bits) {
  switch (bits) {
    case 1: return c[1] >= 128;
    case 4: return std::uint32_t((c[0] >> 6) << 2 | (c[1] >> 6));
    default: return std::uint32_t((c[0] >> 5) << 5 | (c[1] >> 5) << 2 | (c[2] >> 6));
  }
}

std::uint32_t bmp_palette(std::uint32_t i, int bits) {
  // The top byte is 0x10 + i cut to 8 bits. At 8 bits, entry 204 rebuilds 216, 108, 0.
  std::uint32_t r, g, b, a = 0x10 + i;
  // clang-format off
  switch (bits) {
    case 1: r = g = b = i ? 255 : 0; break;
    case 4: r = (i >> 2) * 85; g = (i & 3) * 85; b = 128; break;
    default: r = (i >> 5) * 36; g = ((i >> 2) & 7) * 36; b = (i & 3) * 85;
  }
  // clang-format on
  return (a & 255) << 24 | r << 16 | g << 8 | b;
}

std::vector<std::uint8_t> make_bmp(const picture_t& p, int bits, bool top_down) {
  const std::size_t colours = bits <= 8 ? std::size_t(1) << bits : 0;
  const std::size_t row = (std::size_t(p.width) * bits + 7) / 8;
  // Rows pad to four bytes: 10 pixels take 5 bytes at 4 bits (padded to 8) and 30 bytes at 24 bits
  // (padded to 32). 32-bit rows never need padding.
  const std::size_t stride = bits == 32 ? row : (row + 3) & ~std::size_t(3);
  // The 14-byte file header and the 40-byte info header come before 4 bytes per palette entry.
  const std::size_t offset = 54 + colours * 4;
  std::vector<std::uint8_t> out(offset + stride * p.height, 0);
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, std::uint32_t(out.size()));
  put32(out, 10, std::uint32_t(offset));
  put32(out, 14, 40);
  put32(out, 18, std::uint32_t(p.width));
  // Casting the negated height stores it as a negative signed value, which marks top-down rows.
  put32(out, 22, std::uint32_t(top_down ? -p.height : p.height));
  put16(out, 26, 1);
  put16(out, 28, unsigned(bits));
  put32(out, 46, std::uint32_t(colours));
  for (std::size_t i = 0; i < colours; ++i) put32(out, 54 + 4 * i, bmp_palette(std::uint32_t(i), bits));
  for (int y = 0; y < p.height; ++y) {
    // Bottom-first files store picture row 0 last.
    std::uint8_t* dst = &out[offset + stride * std::size_t(top_down ? y : p.height - 1 - y)];
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* c = &p.rgba[(std::size_t(y) * p.width + x) * 4];
      switch (bits) {
        // Alpha goes to byte 3, then control falls through to write blue, green and red.
        case 32: dst[4 * x + 3] = c[3]; [[fallthrough]];
        case 24: {
          std::uint8_t* d = dst + x * (bits / 8);
          d[0] = c[2];
          d[1] = c[1];
          d[2] = c[0];
          break;
        }
        default: {
          const int per_byte = 8 / bits;
          // The first pixel takes the high bits: at 4 bits, x = 3 lands in byte 1 with shift 0,
          // and at 1 bit, x = 0 takes bit 7. Rows start zeroed, so OR is enough.
          const int shift = 8 - bits * (1 + x % per_byte);
          dst[x / per_byte] |= std::uint8_t(bmp_index(c, bits) << shift);
        }
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> make_tga(const picture_t& p, int bits, bool rle, bool top_first) {
  std::vector<std::uint8_t> out(18, 0);
  // Type 10 is run-length true colour and type 2 is raw; there is no ID and no colour map.
  out[2] = rle ? 10 : 2;
  put16(out, 12, unsigned(p.width));
  put16(out, 14, unsigned(p.height));
  out[16] = std::uint8_t(bits);
  // Bit 5 marks a top-left origin; the low bits count alpha bits, 8 at 32 and 1 at 16.
  out[17] = std::uint8_t((top_first ? 0x20 : 0) | (bits == 32 ? 8 : bits == 16 ? 1 : 0));
  const int bpp = bits / 8;
  auto pixel = [&](int x, int y, std::uint8_t* d) {
    // Without top_first, source rows are taken from the bottom, so the file lists rows bottom
    // first.
    const std::uint8_t* c = &p.rgba[(std::size_t(top_first ? y : p.height - 1 - y) * p.width + x) * 4];
    if (bits == 16) {
      // The alpha bit, then 5 bits each of red, green and blue, little-endian: (255, 128, 0, 200)
      // gives 0x8000 | 31 << 10 | 16 << 5 = 0xFE00, stored as 00 FE.
      unsigned v = (c[3] >= 128 ? 0x8000u : 0) | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
      d[0] = std::uint8_t(v);
      d[1] = std::uint8_t(v >> 8);
    } else {
      d[0] = c[2];
      d[1] = c[1];
      d[2] = c[0];
      if (bits == 32) d[3] = c[3];
    }
  };
  std::vector<std::uint8_t> pixels(std::size_t(p.width) * p.height * bpp);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) pixel(x, y, &pixels[(std::size_t(y) * p.width + x) * bpp]);
  if (!rle) {
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
  // Packets may cross row ends; runs of equal pixels become run packets.
  const std::size_t n = pixels.size() / bpp;
  auto same = [&](std::size_t a, std::size_t b) {
    return std::equal(&pixels[a * bpp], &pixels[a * bpp] + bpp, &pixels[b * bpp]);
  };
  // Each packet covers at most 128 pixels.
  for (std::size_t i = 0; i < n;) {
    std::size_t run = 1;
    while (i + run < n && run < 128 && same(i, i + run)) ++run;
    if (run > 1) {
      // Bit 7 marks a run, with the count minus one below it, followed by one pixel.
      out.push_back(std::uint8_t(0x80 | (run - 1)));
      out.insert(out.end(), &pixels[i * bpp], &pixels[i * bpp] + bpp);
    } else {
      while (i + run < n && run < 128 && !(i + run + 1 < n && same(i + run, i + run + 1))) ++run;
      // The raw loop stops before any pair of equal pixels so that the pair starts a run: A B C C
      // D gives raw A B, a run of two C, then raw D.
      out.push_back(std::uint8_t(run - 1));
      out.insert(out.end(), &pixels[i * bpp], &pixels[(i + run) * bpp]);
    }
    i += run;
  }
  return out;
}

}  // namespace fixture
