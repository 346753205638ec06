// Fuzz: picture import into the synthetic cartridge, past the file reading: pictures of an
// entry's own size (so they pass the size check) with pixels from the input, as palette
// indices or colours, go through the colour mapping, the tile and stream writers and the
// check against a fresh catalogue. Mode 3 hands the input as a file to import_picture_file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/picture_import.h"
#include "tests/support/fixture.h"

namespace {

struct cartridge_t {
  std::vector<std::uint8_t> image = fixture::build_rom(1);
  navero_edit::bitmaps_t catalogue;
  cartridge_t() {
    qo::output_capture_t quiet;
    catalogue.build(image);
  }
};

// The entry's size; pixels from data (repeated), indices below 2 × the palette so some miss it.
qo::bitmap_t picture_for(const qo::bitmap_t& entry, int mode, const std::uint8_t* data, std::size_t size) {
  qo::bitmap_t p;
  const bool indexed = mode == 0;
  if (!p.size(entry.width, entry.height, indexed ? 1 : 4)) return p;
  const std::size_t colours = entry.palette.empty() ? 1 : entry.palette.size();
  for (std::int32_t y = 0; y < p.height; ++y) {
    for (std::int32_t x = 0; x < p.width; ++x) {
      std::size_t i = std::size_t(y) * std::size_t(p.width) + std::size_t(x);
      std::uint8_t v = size ? data[i % size] : 0;
      if (indexed) {
        p.row(y)[x] = std::uint8_t(v % (2 * colours));
      } else {
        // Mostly the entry's colours, now and then one of its own or a transparent pixel.
        std::uint32_t c = entry.palette.empty() ? 0 : entry.palette[v % colours];
        if (v == 0xFF) c = 0xFF000000u | std::uint32_t(v) * 0x010203u;
        if (v == 0xFE) c = 0;
        p.row32(y)[x] = c;
      }
    }
  }
  if (indexed) p.palette = entry.palette;
  return p;
}

const cartridge_t* cartridge = nullptr;

}  // namespace

// The cartridge is built before the first input: its compressed streams take a while.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cartridge = new cartridge_t;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cartridge_t& cart = *cartridge;
  if (size < 3 || cart.catalogue.count == 0) return 0;
  const int mode = data[0] & 3;
  const std::int32_t entry = std::int32_t((data[1] | data[2] << 8) % unsigned(cart.catalogue.count));
  data += 3;
  size -= 3;
  const qo::bitmap_t* e = cart.catalogue.at(entry);
  if (!e || !e->name()) return 0;
  std::vector<std::uint8_t> image = cart.image;
  qo::output_capture_t quiet;
  qo::gfx::import_result_t r;
  if (mode == 3) {
    r = qo::gfx::import_picture_file(image, e->name(), {data, size});
  } else {
    r = qo::gfx::import_picture(image, e->name(), picture_for(*e, mode, data, size));
  }
  // A refused import leaves the image as it was.
  if (!r && image != cart.image) __builtin_trap();
  return 0;
}
