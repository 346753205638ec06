// BMP decoder: 1, 4, 8, 24 and 32 bits per pixel, uncompressed.
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/image_codec.h"

namespace qo {
namespace {

struct bmp_header_t {
  std::uint32_t pixel_offset = 0;
  std::uint32_t info_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: the first row is the top
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  std::uint32_t masks[3] = {};
};

constexpr std::size_t bmp_min_size = 54;
constexpr std::uint32_t bi_rgb = 0, bi_bitfields = 3;

int read_header(std::span<const std::uint8_t> b, bmp_header_t& h) {
  if (b.size() < bmp_min_size) return bmp_code::short_header;
  if (b[0] != 'B' || b[1] != 'M') return bmp_code::not_bmp;
  byte_reader_t r(b, 10);
  h.pixel_offset = *r.u32();
  h.info_size = *r.u32();
  h.width = std::int32_t(*r.u32());
  h.height = std::int32_t(*r.u32());
  r.skip(2);  // planes
  h.bits = *r.u16();
  h.compression = *r.u32();
  r.skip(12);  // image size, resolution
  h.colours_used = *r.u32();
  if (h.compression == bi_bitfields) {
    // Masks follow the 40-byte header; the larger headers hold them at the same place.
    r.seek(54);
    for (auto& m : h.masks) {
      auto v = r.u32();
      if (!v) return bmp_code::truncated;
      m = *v;
    }
  }
  return bmp_code::ok;
}

int check_format(const bmp_header_t& h) {
  if (h.info_size < 40) return bmp_code::unsupported;  // the old 12-byte header lays its fields out differently
  switch (h.bits) {
    case 1:
    case 4:
    case 8:
    case 24: break;
    case 32: break;
    default: return bmp_code::unsupported;
  }
  if (h.compression == bi_bitfields) {
    // Only the plain blue-green-red order is read.
    if (h.bits != 32 || h.masks[0] != 0x00FF0000u || h.masks[1] != 0x0000FF00u || h.masks[2] != 0x000000FFu)
      return bmp_code::unsupported;
  } else if (h.compression != bi_rgb) {
    return bmp_code::unsupported;
  }
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return bmp_code::bad_size;
  std::int32_t rows = h.height < 0 ? -h.height : h.height;
  if (h.width > max_image_side || rows > max_image_side) return bmp_code::bad_size;
  return bmp_code::ok;
}

// Colour table entries, as 32-bit colours (the fourth byte is alpha).
int read_colour_table(std::span<const std::uint8_t> b, const bmp_header_t& h, std::uint32_t table[256],
                      std::uint32_t& count) {
  count = 0;
  if (h.bits > 8) return bmp_code::ok;
  std::uint32_t full = 1u << h.bits;
  count = h.colours_used == 0 || h.colours_used > full ? full : h.colours_used;
  // The table follows the information header; with the classic header that is offset 54.
  std::size_t at = 14 + std::size_t(h.info_size);
  if (at > b.size() || (b.size() - at) / 4 < count) return bmp_code::truncated;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &b[at + 4 * i];
    table[i] = e[0] | (e[1] << 8) | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[3]) << 24);
  }
  return bmp_code::ok;
}

std::size_t row_bytes(const bmp_header_t& h) { return (std::size_t(h.width) * h.bits + 7) / 8; }
// 32-bit pixels are stored packed; the other depths pad rows to 4 bytes.
std::size_t row_stride(const bmp_header_t& h) {
  return h.bits == 32 ? row_bytes(h) : (row_bytes(h) + 3) & ~std::size_t(3);
}

// Whether every row lies inside the data (the last row need not carry its padding).
bool pixel_data_fits(std::span<const std::uint8_t> b, const bmp_header_t& h, std::int32_t rows) {
  if (h.pixel_offset > b.size()) return false;
  const std::size_t available = b.size() - h.pixel_offset;
  return available >= row_bytes(h) && (available - row_bytes(h)) / row_stride(h) >= std::size_t(rows - 1);
}

int decode_rows(std::span<const std::uint8_t> b, const bmp_header_t& h, const std::uint32_t* table,
                std::uint32_t colours, bitmap_t& out) {
  const std::int32_t w = h.width;
  const std::int32_t rows = out.height;
  const std::size_t stride = row_stride(h);

  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = b.data() + h.pixel_offset + std::size_t(y) * stride;
    // Files store the bottom row first unless the height is negative.
    std::uint32_t* dst = out.row32(h.height > 0 ? rows - 1 - y : y);
    switch (h.bits) {
      case 32: std::memcpy(dst, src, std::size_t(w) * 4); break;
      case 24:
        for (std::int32_t x = 0; x < w; ++x, src += 3) dst[x] = src[0] | (src[1] << 8) | (std::uint32_t(src[2]) << 16);
        break;
      default: {
        const unsigned per_byte = 8 / h.bits, mask = (1u << h.bits) - 1;
        for (std::int32_t x = 0; x < w; ++x) {
          unsigned shift = 8 - h.bits * (1 + unsigned(x) % per_byte);
          std::uint32_t index = (src[unsigned(x) / per_byte] >> shift) & mask;
          if (index >= colours) return bmp_code::bad_colour_index;
          dst[x] = table[index];
        }
      }
    }
  }
  return bmp_code::ok;
}

// Indices as they are, for pictures whose colour table matters to the caller.
int decode_index_rows(std::span<const std::uint8_t> b, const bmp_header_t& h, std::uint32_t colours, bitmap_t& out) {
  const std::size_t stride = row_stride(h);
  const unsigned per_byte = 8 / h.bits, mask = (1u << h.bits) - 1;
  for (std::int32_t y = 0; y < out.height; ++y) {
    const std::uint8_t* src = b.data() + h.pixel_offset + std::size_t(y) * stride;
    std::uint8_t* dst = out.row(h.height > 0 ? out.height - 1 - y : y);
    for (std::int32_t x = 0; x < out.width; ++x) {
      unsigned shift = 8 - h.bits * (1 + unsigned(x) % per_byte);
      std::uint32_t index = (src[unsigned(x) / per_byte] >> shift) & mask;
      if (index >= colours) return bmp_code::bad_colour_index;
      dst[x] = std::uint8_t(index);
    }
  }
  return bmp_code::ok;
}

// What both decoders read before the pixels: a checked header, its colour table and the row count.
struct bmp_file_t {
  bmp_header_t header;
  std::uint32_t table[256] = {};
  std::uint32_t colours = 0;
  std::int32_t rows = 0;
};

int read_bmp_file(std::span<const std::uint8_t> bytes, bmp_file_t& f) {
  bmp_header_t& h = f.header;
  if (int r = read_header(bytes, h)) return r;
  if (int r = check_format(h)) return r;
  if (int r = read_colour_table(bytes, h, f.table, f.colours)) return r;
  f.rows = h.height < 0 ? -h.height : h.height;
  if (!pixel_data_fits(bytes, h, f.rows)) return bmp_code::truncated;
  return bmp_code::ok;
}

}  // namespace

int decode_bmp_picture(std::span<const std::uint8_t> bytes, bitmap_t& bitmap) {
  bmp_file_t f;
  if (int r = read_bmp_file(bytes, f)) return r;
  const bmp_header_t& h = f.header;
  const std::int32_t rows = f.rows;
  if (h.bits <= 8) {
    if (!bitmap.size(h.width, rows, 1)) return bmp_code::bad_size;
    bitmap.palette.assign(f.table, f.table + f.colours);
    return decode_index_rows(bytes, h, f.colours, bitmap);
  }
  bitmap.palette.clear();
  if (!bitmap.size(h.width, rows, 4)) return bmp_code::bad_size;
  if (int r = decode_rows(bytes, h, f.table, f.colours, bitmap)) return r;
  // 24-bit files carry no alpha; 32-bit files with alpha 0 throughout do not use it.
  bool any_alpha = false;
  for (std::int32_t y = 0; y < rows && !any_alpha && h.bits == 32; ++y) {
    for (std::int32_t x = 0; x < h.width && !any_alpha; ++x) any_alpha = (bitmap.row32(y)[x] >> 24) != 0;
  }
  if (!any_alpha) {
    for (std::int32_t y = 0; y < rows; ++y) {
      for (std::int32_t x = 0; x < h.width; ++x) bitmap.row32(y)[x] |= 0xFF000000u;
    }
  }
  return bmp_code::ok;
}

bool looks_like_bmp(std::span<const std::uint8_t> b) { return b.size() >= bmp_min_size && b[0] == 'B' && b[1] == 'M'; }

int decode_bmp(std::span<const std::uint8_t> bytes, bitmap_t& bitmap) {
  bmp_file_t f;
  if (int r = read_bmp_file(bytes, f)) return r;
  if (!bitmap.size(f.header.width, f.rows, 4)) return bmp_code::bad_size;
  return decode_rows(bytes, f.header, f.table, f.colours, bitmap);
}

}  // namespace qo
