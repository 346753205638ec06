// The BMP writer: the two headers, the colour table and the packed pixel rows.
#include "graphics/bmp_writer.h"

#include <algorithm>

namespace qo::gfx {

namespace {

// Writes little-endian.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v);
  out[at + 1] = std::uint8_t(v >> 8);
}
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  put16(out, at, v & 0xFFFF);
  put16(out, at + 2, v >> 16);
}

// Writes the 14-byte file header and the 40-byte info header at 14; every field not written stays
// zero from the zero-filled buffer.
void put_headers(std::vector<std::uint8_t>& out, const bitmap_t& b, std::uint32_t file_size, std::uint32_t data_at,
                 int bits, std::uint32_t data_size, std::uint32_t colours) {
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, file_size);
  put32(out, 10, data_at);
  put32(out, 14, 40);
  put32(out, 18, std::uint32_t(b.width));
  put32(out, 22, std::uint32_t(b.height));  // positive: rows bottom-up
  put16(out, 26, 1);
  put16(out, 28, std::uint32_t(bits));
  put32(out, 34, data_size);
  put32(out, 46, colours);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_bmp(const bitmap_t& b) {
  // A bitmap of zero width or height needs no pixels and yields a file with headers only.
  if (b.width < 0 || b.height < 0 || b.bytes_per_pixel < 1) return std::nullopt;
  if ((b.width > 0 && b.height > 0) && (!b.has_pixels || !b.pixels)) return std::nullopt;
  const std::uint64_t w = std::uint64_t(b.width), h = std::uint64_t(b.height);
  const std::size_t step = std::size_t(b.bytes_per_pixel);
  // Reads the first byte of each pixel as its index or gray level.
  auto index_at = [&](std::uint64_t x, std::uint64_t y) { return b.pixels[(y * w + x) * step]; };

  if (b.palette.empty()) {
    // Four bytes per pixel keep every row a multiple of 4, so no padding or colour table is
    // needed.
    std::uint64_t size = w * h * 4 + 54;
    if (size > 0xFFFFFFFFu) return std::nullopt;
    std::vector<std::uint8_t> out(std::size_t(size), 0);
    put_headers(out, b, std::uint32_t(size), 54, 32, 0, 0);
    std::size_t at = 54;
    // Counts row down from h-1 to 0, storing the bottom row first.
    for (std::uint64_t row = h; row-- > 0;) {
      for (std::uint64_t x = 0; x < w; ++x, at += 4) {
        if (step >= 4) {
          std::copy_n(b.pixels + (row * w + x) * step, 4, out.begin() + std::ptrdiff_t(at));
        } else {
          std::uint8_t g = index_at(x, row);  // an indexed bitmap without palette: gray
          out[at] = out[at + 1] = out[at + 2] = g;
          out[at + 3] = 0xFF;
        }
      }
    }
    return out;
  }

  std::size_t colours = std::min<std::size_t>(b.palette.size(), 256);
  // Example: 5 colours need 4 bits; 2 need 1 bit; 17 to 256 need 8 bits.
  int bits = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
  // Rows padded to 4 bytes: width 10 at 4 bits gives (40 + 31) / 32 = 2 words, 8 bytes.
  std::uint64_t row_bytes = ((w * std::uint64_t(bits) + 31) / 32) * 4;
  // Four bytes per entry for all 2^bits entries: 64 bytes at 4 bits, 1024 at 8.
  std::uint64_t table = 4ull << bits;
  std::uint64_t size = 54 + table + row_bytes * h;
  if (size > 0xFFFFFFFFu) return std::nullopt;
  std::vector<std::uint8_t> out(std::size_t(size), 0);
  put_headers(out, b, std::uint32_t(size), std::uint32_t(54 + table), bits, std::uint32_t(row_bytes * h),
              std::uint32_t(colours));
  // Entries past the palette are filled with 0x00FFFFFF.
  for (std::size_t i = 0; i < (std::size_t(1) << bits); ++i) {
    put32(out, 54 + 4 * i, i < colours ? b.palette[i] : 0x00FFFFFFu);
  }
  std::size_t at = std::size_t(54 + table);
  for (std::uint64_t row = h; row-- > 0; at += std::size_t(row_bytes)) {
    std::uint8_t* line = out.data() + at;
    for (std::uint64_t x = 0; x < w; ++x) {
      std::uint8_t v = index_at(x, row);
      switch (bits) {
        case 8: line[x] = v; break;
        // The even pixel goes into the high nibble; the |= relies on the zero-filled buffer.
        case 4: line[x / 2] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
        // Pixel 0 of each byte is bit 7.
        default: line[x / 8] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
      }
    }
  }
  return out;
}

}  // namespace qo::gfx
