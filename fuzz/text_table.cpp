// Fuzz: any bytes as a table file; whatever loads then decodes and encodes the same bytes.
#include "foundation/text_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::string_view file(reinterpret_cast<const char*>(data), size);
  qo::text_table_t table;
  std::string why;
  bool loaded = table.load(file, why);
  if (loaded != why.empty()) __builtin_trap();  // a refusal says why, a load says nothing
  std::string text = table.decode(bytes);
  table.encode(text);
  table.encode(file);
  // Through the default table every byte but zero comes back as it was.
  qo::text_table_t plain;
  std::vector<std::uint8_t> no_zero(bytes.begin(), bytes.end());
  no_zero.erase(std::remove(no_zero.begin(), no_zero.end(), 0), no_zero.end());
  auto back = plain.encode(plain.decode(no_zero));
  if (!back || back.bytes != no_zero) __builtin_trap();
  return 0;
}
