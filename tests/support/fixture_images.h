// Synthetic pictures and hand-built BMP, TGA and netpbm files for the image decoders' checks.
#pragma once
#include <cstdint>
#include <vector>

namespace fixture {

// 8-bit red, green, blue, alpha per pixel, rows from the top.
struct picture_t {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Flat areas, gradients, hard edges and noise, so both run-length coders and
// transform coders get work; alpha varies too. Same seed, same picture.
picture_t make_picture(int width, int height, std::uint32_t seed);

// Netpbm files as outside tools read them: P6 (RGB), P5 (luma) and P7 RGB_ALPHA.
std::vector<std::uint8_t> encode_ppm(const picture_t& p);
std::vector<std::uint8_t> encode_pgm(const picture_t& p);
std::vector<std::uint8_t> encode_pam(const picture_t& p);

// A BMP with a 40-byte header; 1, 4 and 8 bits use a fixed palette whose
// index is derived from the pixel (see bmp_index), 24 and 32 bits store the
// colours. Rows bottom first unless top_down (negative height).
std::vector<std::uint8_t> make_bmp(const picture_t& p, int bits, bool top_down = false);
// The palette index make_bmp stores for a pixel at a given depth.
std::uint32_t bmp_index(const std::uint8_t* rgba, int bits);
// make_bmp's palette entry i (0xAARRGGBB) at a given depth.
std::uint32_t bmp_palette(std::uint32_t i, int bits);

// A true-colour TGA (type 2, or 10 with run-length packets) of 16, 24 or 32 bits.
std::vector<std::uint8_t> make_tga(const picture_t& p, int bits, bool rle, bool top_first);

}  // namespace fixture
