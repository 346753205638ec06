// The game's graphics decompression: one compressed stream in the ROM image to plain tile bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qo::gfx {

// Where the decoder's code tables live: bank $00 addresses and their image offsets.
// Shifts and bit counts are stored doubled; the mask table is indexed by the
// doubled count as a byte offset.
namespace code_table {
constexpr std::uint32_t mask = 0x1545;           // $00:9545, 17 words
constexpr std::uint32_t length_value = 0x155F;   // $00:955F, bytes 8..63
constexpr std::uint32_t length_bits = 0x159F;    // $00:959F, bytes 0..63
constexpr std::uint32_t length_shift = 0x15DE;   // $00:95DE, bytes 1..7
constexpr std::uint32_t near_distance = 0x15E6;  // $00:95E6, bytes 0..191
constexpr std::uint32_t near_bits = 0x16A6;      // $00:96A6, bytes 0..11
constexpr std::uint32_t far_shift = 0x16AF;      // $00:96AF, bytes 3..7
constexpr std::uint32_t far_bits = 0x16B4;       // $00:96B4, bytes 3..7
constexpr std::uint32_t end = 0x16BC;            // first byte after the tables
}  // namespace code_table

// The largest number of bytes a stream may produce (wraps of the 64 KiB
// output area included) before the decoder gives up on it.
constexpr std::uint32_t max_decode_work = 1u << 20;

enum class decompress_status_t {
  ok,
  past_image,  // a source or table read would leave the image
  not_rom,     // the source pointer names work RAM, not the cartridge
  bad_table,   // a bit count above 16 in the code tables
  no_end,      // the work bound was reached before the end code
};

struct decompress_result_t {
  decompress_status_t status = decompress_status_t::ok;
  std::int32_t tiles = 0;        // decoded length / 32
  std::uint32_t source_end = 0;  // SNES address after the last byte read
  std::string message;           // empty on success
  bool ok() const { return status == decompress_status_t::ok; }
};

// Decodes the stream at the 24-bit SNES address into out (resized to the
// decoded length). The code tables are read from bank $00 of rom on every
// call. On failure out holds the bytes decoded so far, the failure is written
// to the debug log, and the result says why.
decompress_result_t decompress_graphics(std::span<const std::uint8_t> rom, std::uint32_t address,
                                        std::vector<std::uint8_t>& out);

// SNES LoROM address of an image offset, and the image offset of an address
// (-1 when bit 15 is clear or the address is in work RAM).
constexpr std::uint32_t snes_address(std::uint32_t offset) {
  return ((offset >> 15) << 16) | 0x8000u | (offset & 0x7FFFu);
}
constexpr std::int64_t image_offset(std::uint32_t address) {
  if (address >= 0x7E0000u || (address & 0x8000u) == 0) return -1;
  return std::int64_t(address >> 16) * 0x8000 + (address & 0x7FFFu);
}

// Parses "$bb:aaaa", "0xbbaaaa" or "bbaaaa" (hex) into a 24-bit address.
bool parse_snes_address(const std::string& text, std::uint32_t& address);

}  // namespace qo::gfx
