// Fuzz: the xarc archive reader, then font loading from whatever folder it produced.
#include <cstddef>
#include <cstdint>

#include "foundation/archive.h"
#include "foundation/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qo::archive_folder_t root;
  if (!qo::read_archive({data, size}, root)) return 0;
  for (const auto& f : root.files) {
    if (!f.data.empty() && (f.data.data() < data || f.data.data() + f.data.size() > data + size)) __builtin_trap();
  }
  qo::font_t font;
  qo::load_font(font, root);
  return 0;
}
