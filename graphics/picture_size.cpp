// The size a picture file declares, read from its header without decoding it.
#include <span>

#include "foundation/byte_reader.h"
#include "foundation/image_codec.h"
#include "graphics/picture_import.h"
#include "graphics/png_file.h"

namespace qo::gfx {

namespace {

constexpr std::size_t png_signature_bytes = 8;
constexpr std::uint32_t png_header_bytes = 13;

std::uint32_t big_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The first chunk of a PNG is its header: length 13, "IHDR", width and height big-endian.
bool png_size(std::span<const std::uint8_t> b, std::int32_t& width, std::int32_t& height, std::string& why) {
  const std::size_t at = png_signature_bytes;
  if (b.size() < at + 8 + png_header_bytes || big_u32(b, at) != png_header_bytes || b[at + 4] != 'I' ||
      b[at + 5] != 'H' || b[at + 6] != 'D' || b[at + 7] != 'R') {
    why = "damaged PNG (no header chunk)";
    return false;
  }
  std::uint32_t w = big_u32(b, at + 8), h = big_u32(b, at + 12);
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
    why = "damaged PNG (a side of the picture is 0 or out of range)";
    return false;
  }
  width = std::int32_t(w);
  height = std::int32_t(h);
  return true;
}

// Width at offset 18, height at 22 (negative for the top row first), in the 40-byte header
// and its larger successors; the older 12-byte header is not read.
bool bmp_size(std::span<const std::uint8_t> b, std::int32_t& width, std::int32_t& height, std::string& why) {
  byte_reader_t r(b, 14);
  auto info_size = r.u32();
  auto w = r.u32();
  auto h = r.u32();
  if (!info_size || !w || !h) {
    why = image_code_text(image_format_t::bmp, bmp_code::short_header);
    return false;
  }
  if (*info_size < 40) {
    why = image_code_text(image_format_t::bmp, bmp_code::unsupported);
    return false;
  }
  std::int32_t sw = std::int32_t(*w), sh = std::int32_t(*h);
  if (sw <= 0 || sh == 0 || sh == INT32_MIN) {
    why = image_code_text(image_format_t::bmp, bmp_code::bad_size);
    return false;
  }
  width = sw;
  height = sh < 0 ? -sh : sh;
  return true;
}

}  // namespace

bool read_picture_size(std::span<const std::uint8_t> bytes, std::int32_t& width, std::int32_t& height,
                       std::string& why) {
  if (looks_like_png(bytes)) return png_size(bytes, width, height, why);
  if (looks_like_bmp(bytes)) return bmp_size(bytes, width, height, why);
  why = "not a PNG or BMP file";
  return false;
}

}  // namespace qo::gfx
