// Fuzz: the LZW decoder on arbitrary streams, and encode/decode round trips of the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::vector<std::uint8_t> out;
  qo::lzw_decode(bytes, out, 1 << 22);
  auto packed = qo::lzw_encode(bytes);
  std::vector<std::uint8_t> back;
  if (!qo::lzw_decode(packed, back) || back.size() != size || !std::equal(back.begin(), back.end(), bytes.begin()))
    __builtin_trap();
  return 0;
}
