// ROM image addressing and bounded reads of bytes, words and game strings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace navero_edit {

using image_t = std::span<const std::uint8_t>;

// LoROM: bank b, address a (0x8000-0xFFFF) <-> image offset.
constexpr std::int64_t image_offset(std::uint32_t bank, std::uint32_t address) {
  return std::int64_t(bank) * 0x8000 + (std::int64_t(address) - 0x8000);
}
constexpr std::uint32_t bank_of(std::uint32_t offset) { return offset >> 15; }
constexpr std::uint32_t address_of(std::uint32_t offset) { return 0x8000 + (offset & 0x7FFF); }

// Reads outside the image give 0.
std::uint8_t image_u8(image_t image, std::int64_t at);
std::uint16_t image_u16(image_t image, std::int64_t at);
bool image_has(image_t image, std::int64_t at, std::int64_t length);

// A zero-terminated game string at `at`; empty when it starts outside the image
// or has no terminator before the image ends.
std::string image_string(image_t image, std::int64_t at);
// A name field: the bytes at `at` up to a zero byte or `width` bytes, whichever
// comes first; never past the field or the image.
std::string image_field(image_t image, std::int64_t at, std::size_t width);

// Whether the image is the game's: its header's size code says 1 MiB and its title names the game.
bool compatible_image(image_t image);

// The segment index at 0x7800: at most 80 records of 16 bytes.
struct segment_t {
  std::string name;  // at most 8 characters
  std::uint16_t bank = 0, address = 0, bytes = 0, unk = 0;
};
constexpr std::int64_t segment_index_offset = 0x7800;
constexpr int segment_index_max = 80;
// Record i, or false at the record that ends the table.
bool read_segment(image_t image, int i, segment_t& out);

// Where the initial save block lies.
constexpr std::int64_t init_save_offset = 0xEFEE;

}  // namespace navero_edit
