// Fuzz: recovery files of the editor on arbitrary bytes; whatever decodes encodes back to the same bytes.
// After the magic, the image length and the CRC-32 are set to fit the input, so decoding gets past them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/recovery_file.h"
#include "foundation/system.h"

namespace {

constexpr std::size_t magic_bytes = 16, header_bytes = magic_bytes + 12;

void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(v >> (8 * k));
}

void fix_up(std::vector<std::uint8_t>& file) {
  if (file.size() < header_bytes) return;
  std::uint32_t path_size = file[16] | file[17] << 8 | file[18] << 16 | std::uint32_t(file[19]) << 24;
  const std::size_t rest = file.size() - header_bytes;
  if (path_size <= rest) put_u32(&file[20], std::uint32_t(rest - path_size));
  put_u32(&file[24], qo::crc32_update(0, file.data() + header_bytes, rest));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: bit 0 set keeps the bytes as they are (the checks themselves get fuzzed).
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (!(data[0] & 1)) fix_up(file);
  std::span<const std::uint8_t> bytes(file);
  auto r = navero_edit::decode_recovery(bytes);
  if (!r) return 0;
  auto back = navero_edit::encode_recovery(r->original, r->image);
  if (back.size() != bytes.size() || !std::equal(bytes.begin(), bytes.end(), back.begin())) __builtin_trap();
  return 0;
}
