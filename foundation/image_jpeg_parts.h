// Internal pieces of the JPEG decoder shared by its two source files.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/bitmap.h"

namespace qo::jpeg_detail {

// One decoded component: samples of whole blocks, and its real (downsampled) size.
struct plane_t {
  std::vector<std::uint8_t> samples;
  int stride = 0;    // samples per row (whole blocks)
  int rows = 0;      // sample rows held (whole blocks)
  int width = 0;     // real samples per row: ceil(picture width x h / max h)
  int height = 0;    // real rows: ceil(picture height x v / max v)
  int h_factor = 1;  // max h / h
  int v_factor = 1;  // max v / v
  const std::uint8_t* row(int y) const { return samples.data() + std::size_t(y) * stride; }
};

// Inverse DCT of one dequantised block (natural order) into 8 x 8 samples.
void idct_block(const std::int32_t in[64], std::uint8_t* out, int stride);
// Only the DC coefficient is set.
void idct_dc(std::int32_t dc, std::uint8_t* out, int stride);

// Upsamples the planes (1 gray, or 3 YCbCr) and converts them into the
// 4-byte-per-pixel bitmap, already sized to the picture.
void planes_to_bitmap(const std::vector<plane_t>& planes, bitmap_t& out);

}  // namespace qo::jpeg_detail
