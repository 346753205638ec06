// Bounded reads of the ROM image.
#include "game/rom_image.h"

#include <cstring>

namespace navero_edit {

// Compares length with the room left after at instead of adding the two, so a huge at plus length
// cannot wrap; in a 0x100000-byte image, at 0xFFFFF with length 2 fails because only 1 byte
// remains.
bool image_has(image_t image, std::int64_t at, std::int64_t length) {
  return at >= 0 && length >= 0 && std::uint64_t(at) <= image.size() &&
         std::uint64_t(length) <= image.size() - std::uint64_t(at);
}

std::uint8_t image_u8(image_t image, std::int64_t at) { return image_has(image, at, 1) ? image[std::size_t(at)] : 0; }

std::uint16_t image_u16(image_t image, std::int64_t at) {
  if (!image_has(image, at, 2)) return 0;
  // Little-endian: bytes 0x34 0x12 give 0x1234, and a word whose second byte lies outside the
  // image gives 0 rather than half a read.
  return std::uint16_t(image[std::size_t(at)] | (image[std::size_t(at) + 1] << 8));
}

std::string image_string(image_t image, std::int64_t at) {
  if (!image_has(image, at, 1)) return {};
  const std::uint8_t* begin = image.data() + at;
  std::size_t left = image.size() - std::size_t(at);
  // The search for the terminator covers only the bytes left in the image.
  const void* end = std::memchr(begin, 0, left);
  if (!end) return {};  // would run past the image
  return std::string(reinterpret_cast<const char*>(begin), static_cast<const std::uint8_t*>(end) - begin);
}

std::string image_field(image_t image, std::int64_t at, std::size_t width) {
  if (!image_has(image, at, 1)) return {};
  std::size_t left = image.size() - std::size_t(at);
  // Clamping width keeps a field near the image's end from reading past it.
  if (width > left) width = left;
  const std::uint8_t* begin = image.data() + at;
  std::size_t n = 0;
  while (n < width && begin[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(begin), n);
}

bool compatible_image(image_t image) {
  unsigned code = image_u8(image, 0x7FD7);
  // Passes when the code modulo 32 is 10, since 1024 << 10 is 0x100000; the modulo keeps the shift
  // under 32 bits.
  if ((std::uint64_t(1024) << (code % 32)) != 0x100000) return false;
  // The title only has to contain the name somewhere before its zero byte.
  return image_string(image, 0x7FC0).find("NAVERO") != std::string::npos;
}

bool read_segment(image_t image, int i, segment_t& out) {
  if (i < 0 || i >= segment_index_max) return false;
  // Record 3 starts at 0x7800 + 48 = 0x7830, and a zero first byte, which is also the name's first
  // byte, ends the table.
  std::int64_t at = segment_index_offset + 16 * std::int64_t(i);
  if (image_u8(image, at) == 0) return false;
  out.name = image_field(image, at, 8);
  out.bank = image_u16(image, at + 8);
  out.address = image_u16(image, at + 10);
  out.bytes = image_u16(image, at + 12);
  out.unk = image_u16(image, at + 14);
  return true;
}

}  // namespace navero_edit
