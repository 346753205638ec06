// Putting an edited picture back into a catalogue entry of a ROM image: the inverse of the catalogue build.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/filedata.h"

namespace qo::gfx {

// Reads a PNG (indexed, grey, RGB or RGBA) or a BMP (1-, 4-, 8-bit indexed,
// 24- or 32-bit) picture: an indexed bitmap with its palette, or 32-bit colours.
bool read_picture(std::span<const std::uint8_t> bytes, bitmap_t& out, std::string& why);
// The width and height a PNG or BMP file declares, from its header alone: no pixel is
// decoded. False with a reason when the header is missing or damaged.
bool read_picture_size(std::span<const std::uint8_t> bytes, std::int32_t& width, std::int32_t& height,
                       std::string& why);

struct import_result_t {
  bool ok = false;
  std::string message;            // why it failed
  std::int32_t entry = -1;        // catalogue number of the entry
  std::size_t bytes_changed = 0;  // image bytes that differ afterwards, header checksum included
  std::size_t stream_size = 0;    // compressed entries: the new stream's bytes
  std::size_t stream_room = 0;    // and the old one's
  bitmap_t picture;               // the entry as the catalogue now builds it
  explicit operator bool() const { return ok; }
};

// Puts picture into the catalogue entry named `name` (the whole name) of the
// 1 MiB image in memory: tiles in place, a compressed entry recompressed with
// the image's own code tables and written over its old stream when it fits,
// then the cartridge header's checksum and complement. Before the image is
// changed, the catalogue is built again from the changed copy: the entry must
// show the picture and every other entry must be as before. On any failure
// the image is left as it was and the message names the problem.
import_result_t import_picture(std::span<std::uint8_t> image, std::string_view name, const bitmap_t& picture);
// import_picture of a PNG or BMP file's bytes: the size its header declares must be the
// entry's before any pixel is decoded.
import_result_t import_picture_file(std::span<std::uint8_t> image, std::string_view name,
                                    std::span<const std::uint8_t> file);

// Picture files: an entry's picture is small, even as an uncompressed BMP with large headers.
constexpr qo::file_kind_t picture_file{"picture", std::uint64_t(16) << 20};

// The cartridge header's checksum (the sum of every image byte, the checksum
// and its complement counted as 0xFFFF and 0) and its complement at 0x7FDC.
std::uint16_t rom_checksum(std::span<const std::uint8_t> image);
void update_rom_checksum(std::span<std::uint8_t> image);

}  // namespace qo::gfx
