// TGA decoder (true colour, types 2 and 10; 16, 24 and 32 bits) and the run-length TGA writer.
#include <cstring>

#include "foundation/filedata.h"
#include "foundation/image_codec.h"

namespace qo {
namespace {

// The fixed part of the header is 18 bytes; the image ID and the colour map, when present, come
// after it and before the pixels.
constexpr std::size_t tga_header_size = 18;
// Only uncompressed true colour (2) and its run-length form (10) are accepted by read_header;
// colour-mapped and greyscale types are refused.
constexpr std::uint8_t tga_true_colour = 2, tga_rle_true_colour = 10;
// Descriptor bit 5 is set when the first stored row is the top one; without it, rows are stored
// bottom first and decode_tga reverses them after decoding.
constexpr std::uint8_t tga_top_first = 0x20;

struct tga_header_t {
  std::uint8_t id_length = 0;
  std::uint8_t map_type = 0;
  std::uint8_t image_type = 0;
  std::uint16_t map_length = 0;
  std::uint8_t map_entry_bits = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t bits = 0;
  std::uint8_t descriptor = 0;

  // A colour map is only skipped, never read; for example, 256 entries of 24 bits take 256 * 24 /
  // 8 = 768 bytes. A map type other than 1 counts as no map here.
  std::size_t map_bytes() const { return map_type == 1 ? std::size_t(map_length) * map_entry_bits / 8 : 0; }
  // With no ID and no map, the pixels start at byte 18.
  std::size_t pixel_offset() const { return tga_header_size + id_length + map_bytes(); }
};

// Reads fixed offsets without any size check, so callers must first make sure at least 18 bytes
// are present. Two-byte fields are little-endian.
tga_header_t parse_header(const std::uint8_t* b) {
  tga_header_t h;
  h.id_length = b[0];
  h.map_type = b[1];
  h.image_type = b[2];
  h.map_length = std::uint16_t(b[5] | (b[6] << 8));
  h.map_entry_bits = b[7];
  h.width = std::uint16_t(b[12] | (b[13] << 8));
  h.height = std::uint16_t(b[14] | (b[15] << 8));
  h.bits = b[16];
  h.descriptor = b[17];
  return h;
}

// Returns 0 or the first failing cause, in this order: too short, ID past the end, map past the
// end, unsupported format, then dimensions. Because pixel_offset is checked against the size here,
// decode_tga can subtract it from the size without wrapping.
int read_header(std::span<const std::uint8_t> b, tga_header_t& h) {
  if (b.size() < tga_header_size) return tga_code::short_header;
  h = parse_header(b.data());
  if (tga_header_size + h.id_length > b.size()) return tga_code::id_beyond;
  if (h.pixel_offset() > b.size()) return tga_code::map_beyond;
  if (h.map_type > 1 || (h.image_type != tga_true_colour && h.image_type != tga_rle_true_colour) ||
      (h.bits != 16 && h.bits != 24 && h.bits != 32))
    return tga_code::unsupported;
  if (h.width == 0 || h.height == 0 || h.width > max_image_side || h.height > max_image_side) return tga_code::bad_size;
  return tga_code::ok;
}

// Gives each pixel as a 32-bit word with blue in the low byte and alpha in the top byte. In 16-bit
// pixels each channel has 5 bits shifted up by 3, and the top bit gives full or no alpha: 0x7FFF
// becomes 0x00F8F8F8, and 0xFFFF becomes 0xFFF8F8F8.
inline std::uint32_t read_pixel(const std::uint8_t* p, unsigned bytes) {
  switch (bytes) {
    case 2: {
      unsigned v = p[0] | (p[1] << 8);
      std::uint32_t a = (v & 0x8000) ? 0xFF000000u : 0;
      return a | (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
    }
    // A 24-bit pixel has no alpha, so it is made opaque.
    case 3: return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (p[1] << 8) | p[0];
    default: return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (p[1] << 8) | p[0];
  }
}

int decode_plain(const std::uint8_t* src, std::size_t size, unsigned bpp, std::uint32_t* dst, std::size_t count) {
  // Checking by division avoids multiplying count by bpp.
  if (size / bpp < count) return tga_code::truncated;
  for (std::size_t i = 0; i < count; ++i, src += bpp) dst[i] = read_pixel(src, bpp);
  return tga_code::ok;
}

// Each packet starts with a header byte. With the top bit set, one pixel follows and is repeated
// (low 7 bits + 1) times; with it clear, that many stored pixels follow.
int decode_rle(const std::uint8_t* src, std::size_t size, unsigned bpp, std::uint32_t* dst, std::size_t count) {
  const std::uint8_t* end = src + size;
  std::size_t done = 0;
  while (done < count) {
    if (src == end) return tga_code::truncated;
    unsigned h = *src++;
    // A packet that would run past the last pixel is cut at it.
    std::size_t n = std::min<std::size_t>((h & 127) + 1, count - done);
    if (h & 0x80) {
      if (std::size_t(end - src) < bpp) return tga_code::truncated;
      std::uint32_t p = read_pixel(src, bpp);
      src += bpp;
      for (std::size_t i = 0; i < n; ++i) dst[done++] = p;
    } else {
      // A raw packet is always consumed whole, so the next header is found even when only n of its
      // pixels were used; the remainder is skipped after the loop.
      std::size_t take = (h & 127) + 1;
      if (std::size_t(end - src) / bpp < take) return tga_code::truncated;
      for (std::size_t i = 0; i < n; ++i, src += bpp) dst[done++] = read_pixel(src, bpp);
      src += (take - n) * bpp;
    }
  }
  return tga_code::ok;
}

// Swaps the top and bottom rows through a temporary row, moving inwards; the middle row of an odd
// height stays where it is. Each row is width * 4 bytes, matching the bitmap that decode_tga
// sizes.
void reverse_rows(bitmap_t& b) {
  const std::size_t row = std::size_t(b.width) * 4;
  std::vector<std::uint8_t> temp(row);
  for (std::int32_t top = 0, bottom = b.height - 1; top < bottom; ++top, --bottom) {
    std::memcpy(temp.data(), b.row(top), row);
    std::memcpy(b.row(top), b.row(bottom), row);
    std::memcpy(b.row(bottom), temp.data(), row);
  }
}

}  // namespace

// A looser test than read_header, for recognising the format: the image type is not checked, so
// decode_tga can still refuse a file that passes here.
bool looks_like_tga(std::span<const std::uint8_t> b) {
  if (b.size() < tga_header_size) return false;
  tga_header_t h = parse_header(b.data());
  return b.size() > h.pixel_offset() && h.bits >= 8 && h.width != 0 && h.height != 0;
}

// Returns 0 on success, or a tga_code value. The bitmap is sized only after the header and the
// size bound pass; a later decode failure leaves it sized with pixels only partly written.
int decode_tga(std::span<const std::uint8_t> bytes, bitmap_t& bitmap) {
  tga_header_t h;
  if (int r = read_header(bytes, h)) return r;
  const unsigned bpp = h.bits / 8;
  const std::size_t count = std::size_t(h.width) * h.height;
  const std::uint8_t* src = bytes.data() + h.pixel_offset();
  const std::size_t size = bytes.size() - h.pixel_offset();
  // Cheap bound before allocating: a packet of 1 + bpp bytes covers at most 128 pixels.
  const std::size_t most = h.image_type == tga_true_colour ? size / bpp : (size / (1 + bpp) + 1) * 128;
  if (most < count) return tga_code::truncated;
  if (!bitmap.size(h.width, h.height, 4)) return tga_code::bad_size;
  // The bitmap has 4 bytes per pixel, so each pixel is one 32-bit word.
  auto* dst = reinterpret_cast<std::uint32_t*>(bitmap.pixels);
  int r = h.image_type == tga_true_colour ? decode_plain(src, size, bpp, dst, count)
                                          : decode_rle(src, size, bpp, dst, count);
  if (r) return r;
  if (!(h.descriptor & tga_top_first)) reverse_rows(bitmap);
  return tga_code::ok;
}

// Always writes a 32-bit, run-length, top-first header. A width of 640 (0x280) is stored as the
// bytes 0x80 and 0x02. Without 4-byte pixels, only the header is returned.
std::vector<std::uint8_t> encode_tga(const bitmap_t& bitmap) {
  std::vector<std::uint8_t> out(tga_header_size, 0);
  out[2] = tga_rle_true_colour;
  out[7] = 32;
  out[12] = std::uint8_t(bitmap.width);
  out[13] = std::uint8_t(bitmap.width >> 8);
  out[14] = std::uint8_t(bitmap.height);
  out[15] = std::uint8_t(bitmap.height >> 8);
  out[16] = 32;
  // Top first, so the rows are written in memory order without reversing them.
  out[17] = tga_top_first;
  if (!bitmap.has_pixels || bitmap.bytes_per_pixel != 4) return out;

  const auto* px = reinterpret_cast<const std::uint32_t*>(bitmap.pixels);
  const std::size_t count = std::size_t(bitmap.width) * std::size_t(bitmap.height);
  auto put = [&out](std::uint32_t p) {
    const std::uint8_t b[4] = {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), std::uint8_t(p >> 24)};
    out.insert(out.end(), b, b + 4);
  };
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = 1;
    while (i + run < count && run < 128 && px[i + run] == px[i]) ++run;
    // For pixels A A A B, the run of 3 becomes the header 0x82 followed by A.
    if (run >= 2) {
      out.push_back(std::uint8_t(0x80 + run - 1));
      put(px[i]);
      i += run;
      continue;
    }
    // Raw packet: stops before the next pair of equal pixels.
    std::size_t n = 1;
    while (i + n < count && n < 128 && !(i + n + 1 < count && px[i + n] == px[i + n + 1])) ++n;
    // For A B C C, this gives a raw packet of A and B (header 0x01), and the next turn writes C C
    // as a run.
    out.push_back(std::uint8_t(n - 1));
    for (std::size_t k = 0; k < n; ++k) put(px[i + k]);
    i += n;
  }
  return out;
}

bool write_tga(const bitmap_t& bitmap, const std::string& path) {
  // The header stores each side in two bytes, so larger sides are refused.
  if (!bitmap.has_pixels || bitmap.bytes_per_pixel != 4 || bitmap.width > 0xFFFF || bitmap.height > 0xFFFF)
    return false;
  auto bytes = encode_tga(bitmap);
  return bool(safe_write(path, bytes));
}

}  // namespace qo
