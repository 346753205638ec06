// Any bytes as a ROM file (raw, or spread over an image with a valid header), then every
// report and both SRAM comparisons on whatever loads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/item_options.h"
#include "foundation/system.h"
#include "game/data.h"
#include "game/reports.h"
#include "game/sram_diff.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture.h"

namespace {

// The bytes of a valid header (title and size code), taken once from the fixture's writer.
constexpr std::size_t header_from = 0x7FC0, header_to = 0x7FD9;
const std::vector<std::uint8_t>& header_block() {
  static const std::vector<std::uint8_t> block = [] {
    std::vector<std::uint8_t> image(header_to, 0);
    fixture::write_header(image);
    return image;
  }();
  return block;
}

// count bytes at out: data repeated (copied once, then the copy doubled: no byte loop).
void repeat(std::uint8_t* out, std::size_t count, const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::size_t filled = std::min(size, count);
  std::memcpy(out, data, filled);
  while (filled < count) {
    std::size_t n = std::min(filled, count - filled);
    std::memcpy(out + filled, out, n);
    filled += n;
  }
}

qo::filedata_t file_of(std::size_t size, const char* name) {
  qo::filedata_t f;
  if (size == 0) return f;
  f.allocate(std::uint32_t(size));
  f.name = name;
  return f;
}

// The first byte chooses: bit 0 spread the rest over a headed image, bit 1 add a
// copier header, bit 2 an SRAM of two full slots from the same bytes (else the raw bytes).
// Each file is made in place, in the one buffer the owner then takes.
qo::filedata_t rom_file(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  if (!(mode & 1)) {
    qo::filedata_t f = file_of(size, "fuzz.sfc");
    if (size) std::memcpy(f.data(), data, size);
    return f;
  }
  const std::size_t at = mode & 2 ? 512 : 0;
  qo::filedata_t f = file_of(at + fixture::rom_bytes, "fuzz.sfc");
  std::uint8_t* image = f.data() + at;
  repeat(image, fixture::rom_bytes, data, size);
  const auto& header = header_block();
  std::memcpy(image + header_from, header.data() + header_from, header_to - header_from);
  return f;
}

qo::filedata_t sram_file(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  if (!(mode & 4)) {
    qo::filedata_t f = file_of(size, "fuzz.srm");
    if (size) std::memcpy(f.data(), data, size);
    return f;
  }
  qo::filedata_t f = file_of(8192 + (mode >> 4), "fuzz.srm");
  // Every seventh byte of the input, as the save's bytes.
  for (std::size_t i = 0; size && i < f.size; ++i) f.data()[i] = data[(i * 7) % size];
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint8_t mode = data[0];
  ++data;
  --size;
  qo::output_capture_t capture;
  qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
  // One owner for the whole run, as in the editor: the picture catalogue is built by the
  // first valid image only, so the runs spend their time on the reports.
  static navero_edit::data_t owner;
  owner.slot = 0;
  navero_edit::load_rom_data(owner, rom_file(mode, data, size), "", "fuzz.sfc");
  (void)navero_edit::item_option_text(navero_edit::build_item_list(owner.image()));
  owner.take_sram_data(sram_file(mode, data, size), "fuzz.srm");
  static const char* const filters[] = {
      nullptr, "type=helmet;", "type=charm;", "class=mage;", "class=ninja;", "type=weapon;class=warrior;", "type=;x"};
  for (int n = -1; n <= 67; ++n) {
    navero_edit::print_report(owner, n, nullptr);
    capture.clear();
  }
  for (const char* f : filters) {
    navero_edit::print_report(owner, 10, f);
    capture.clear();
  }
  for (int slot = 0; slot < 3; ++slot) {
    owner.slot = slot;
    navero_edit::print_report(owner, 3, nullptr);
    capture.clear();
  }
  for (int test = 0; test < 4; ++test) {
    navero_edit::run_sram_test(owner, test, "fuzz");
    capture.clear();
  }
  return 0;
}
