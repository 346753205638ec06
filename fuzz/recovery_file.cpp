// Fuzz: recovery files of the editor on arbitrary bytes; whatever decodes encodes back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "editor/recovery_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto r = navero_edit::decode_recovery(bytes);
  if (!r) return 0;
  auto back = navero_edit::encode_recovery(r->original, r->image);
  if (back.size() != size || !std::equal(bytes.begin(), bytes.end(), back.begin())) __builtin_trap();
  return 0;
}
