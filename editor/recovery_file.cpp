// The recovery file's format: magic, path length, image length, CRC-32 over path and image
// (little-endian 32-bit words), the path, the image.
#include "editor/recovery_file.h"

#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/system.h"
#include "game/data.h"

namespace navero_edit {

namespace {

constexpr char magic[16] = {'N', 'A', 'V', 'E', 'R', 'O', ' ', 'R', 'E', 'C', 'O', 'V', 'E', 'R', 'Y', '\n'};
// Magic plus three 32-bit words: 16 + 12 = 28 bytes.
constexpr std::size_t header_bytes = sizeof magic + 12;
constexpr std::size_t max_path_bytes = 4096;
constexpr std::size_t max_image_bytes = 0x20000;  // the largest save file the editor opens

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Least significant byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace

// 28 + 4096 + 0x20000 = 135196 bytes, the largest file decode can accept, used to cap how much is
// loaded.
std::size_t max_recovery_file_bytes() { return header_bytes + max_path_bytes + max_image_bytes; }

std::vector<std::uint8_t> encode_recovery(const std::string& real_path, std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> out(magic, magic + sizeof magic);
  put32(out, std::uint32_t(real_path.size()));
  put32(out, std::uint32_t(image.size()));
  // The CRC runs over the path and then the image, the same order decode checks.
  std::uint32_t crc = qo::crc32_update(0, real_path.data(), real_path.size());
  crc = qo::crc32_update(crc, image.data(), image.size());
  put32(out, crc);
  out.insert(out.end(), real_path.begin(), real_path.end());
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::optional<recovered_t> decode_recovery(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < header_bytes || std::memcmp(bytes.data(), magic, sizeof magic) != 0) return std::nullopt;
  qo::byte_reader_t header(bytes, sizeof magic);
  // The size check above guarantees these three words are present.
  const std::uint32_t path_size = *header.u32(), image_size = *header.u32(), stored_crc = *header.u32();
  // An empty path is rejected as well as one longer than 4096 bytes.
  if (path_size == 0 || path_size > max_path_bytes) return std::nullopt;
  if (image_size < sram_min_bytes || image_size > max_image_bytes) return std::nullopt;
  // The file must end exactly after the image; trailing or missing bytes mark it as damaged. The
  // subtraction cannot wrap because the header was checked first.
  if (bytes.size() - header_bytes != std::size_t(path_size) + image_size) return std::nullopt;
  const std::uint8_t* path = bytes.data() + header_bytes;
  std::uint32_t crc = qo::crc32_update(0, path, path_size);
  crc = qo::crc32_update(crc, path + path_size, image_size);
  // A mismatch in either the path or the image rejects the whole copy.
  if (crc != stored_crc) return std::nullopt;
  recovered_t r;
  r.original.assign(reinterpret_cast<const char*>(path), path_size);
  r.image.assign(path + path_size, path + path_size + image_size);
  return r;
}

}  // namespace navero_edit
