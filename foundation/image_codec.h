// BMP, TGA and baseline JPEG decoders and the run-length TGA writer: pure functions over bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/bitmap.h"

namespace qo {

// Result codes. 0 is success; each format keeps its own numbering.
namespace bmp_code {
enum : int {
  ok = 0,
  short_header = 1,      // fewer than 54 bytes
  not_bmp = 2,           // no "BM"
  unsupported = 3,       // bit count or compression we do not read
  truncated = 4,         // colour table or pixel data beyond the end of the data
  bad_colour_index = 5,  // a pixel names an entry past the colour table
  bad_size = 6,          // zero or negative width, zero height, or too large
};
}
namespace tga_code {
enum : int {
  ok = 0,
  short_header = 1,  // fewer than 18 bytes
  id_beyond = 2,     // identification longer than the data
  map_beyond = 3,    // colour map longer than the data
  unsupported = 4,   // image type, depth or colour map type we do not read
  truncated = 5,     // pixel data or run-length packets end early
  bad_size = 6,      // zero size or too large
};
}
namespace jpeg_code {
enum : int {
  ok = 0,
  short_data = 1,   // fewer than 3 bytes
  not_jpeg = 2,     // no start-of-image marker
  unsupported = 3,  // not baseline: progressive, arithmetic, 12-bit, 16-bit tables
  no_frame = 4,     // no frame header before the scan or the end
  damaged = 5,      // bad segment, table, Huffman code or scan header
  bad_size = 6,     // zero size or too large
  truncated = 7,    // the scan ends before the last block
};
}

// The largest picture a decoder accepts, in pixels on either side.
inline constexpr std::int32_t max_image_side = 16384;

enum class image_format_t { unknown, bmp, tga, jpeg };

// Sniffs: whether the bytes look like each format (header checks only).
bool looks_like_bmp(std::span<const std::uint8_t> bytes);
bool looks_like_tga(std::span<const std::uint8_t> bytes);
bool looks_like_jpeg(std::span<const std::uint8_t> bytes);

// Decoders into a 4-byte-per-pixel bitmap. A failed decode leaves the bitmap
// sized as far as the header went (or without pixels).
int decode_bmp(std::span<const std::uint8_t> bytes, bitmap_t& bitmap);
int decode_tga(std::span<const std::uint8_t> bytes, bitmap_t& bitmap);
int decode_jpeg(std::span<const std::uint8_t> bytes, bitmap_t& bitmap);
// A BMP as a picture to import: 1-, 4- and 8-bit files keep their indices (1
// byte per pixel, palette = the colour table as stored); 24- and 32-bit files
// give opaque colours unless a 32-bit file uses its alpha bytes.
int decode_bmp_picture(std::span<const std::uint8_t> bytes, bitmap_t& bitmap);

// BMP when at least 54 bytes start with "BM", else TGA when its header holds
// up; -1 when neither. JPEG is decoded by name only, as the loaders do.
int decode_image(const std::uint8_t* bytes, std::size_t size, bitmap_t& bitmap);
inline int decode_image(std::span<const std::uint8_t> bytes, bitmap_t& bitmap) {
  return decode_image(bytes.data(), bytes.size(), bitmap);
}
// By content, JPEG included (for tools and the fuzzer).
int decode_any_image(std::span<const std::uint8_t> bytes, bitmap_t& bitmap, image_format_t* format = nullptr);

// A short English reason for a decoder's result code.
const char* image_code_text(image_format_t format, int code);

// Run-length true-colour TGA (type 10, 32 bits, top row first) of a 4-byte bitmap.
std::vector<std::uint8_t> encode_tga(const bitmap_t& bitmap);
// encode_tga written through the safe writer; false when the bitmap has no
// 4-byte pixels or the file cannot be written.
bool write_tga(const bitmap_t& bitmap, const std::string& path);

}  // namespace qo
