// Fuzz: BPS and IPS patches on arbitrary bytes, applied to a small fixed file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/patch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> source = [] {
    std::vector<std::uint8_t> s(4096);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::uint8_t(i * 13);
    return s;
  }();
  std::span<const std::uint8_t> patch(data, size);
  qo::apply_bps(source, patch);
  qo::apply_ips(source, patch);
  // A patch made between the source and the bytes must give the bytes back.
  auto made = qo::create_bps(source, patch);
  auto back = qo::apply_bps(source, made.bytes);
  if (!back.ok || back.bytes.size() != size || !std::equal(patch.begin(), patch.end(), back.bytes.begin())) {
    __builtin_trap();
  }
  return 0;
}
