// Fuzz: cleaning, parsing and writing database text held in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/db.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qo::db_t root("navero");
  root.parse(text);  // raw text, as a caller with its own text would
  qo::db_t cleaned("navero");
  cleaned.load_text(text);
  std::string printed = cleaned.to_text();
  qo::error_list_t errors;
  int out = 0;
  for (const auto& c : cleaned.children()) c->get_enum(out, text.substr(0, 64), errors);
  return 0;
}
