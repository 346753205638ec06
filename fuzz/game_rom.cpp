// Any bytes as a ROM file (raw, or spread over an image with a valid header), then every
// report and both SRAM comparisons on whatever loads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/item_options.h"
#include "foundation/system.h"
#include "game/data.h"
#include "game/reports.h"
#include "game/sram_diff.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"

namespace {

// The first byte chooses: bit 0 spread the rest over a headed image, bit 1 add a
// copier header, bit 2 an SRAM of two full slots from the same bytes (else the raw bytes).
std::vector<std::uint8_t> rom_file(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  if (!(mode & 1)) return {data, data + size};
  std::vector<std::uint8_t> image(fixture::rom_bytes, 0);
  for (std::size_t i = 0; size && i < image.size(); ++i) image[i] = data[i % size];
  fixture::write_header(image);
  return mode & 2 ? fixture::with_copier_header(image) : image;
}

std::vector<std::uint8_t> sram_file(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  if (!(mode & 4)) return {data, data + size};
  std::vector<std::uint8_t> sram(8192 + (mode >> 4), 0);
  for (std::size_t i = 0; size && i < sram.size(); ++i) sram[i] = data[(i * 7) % size];
  return sram;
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
  navero_edit::load_rom_data(owner, fixture::as_file(rom_file(mode, data, size), "fuzz.sfc"), "", "fuzz.sfc");
  (void)navero_edit::item_option_text(navero_edit::build_item_list(owner.image()));
  owner.take_sram_data(fixture::as_file(sram_file(mode, data, size), "fuzz.srm"), "fuzz.srm");
  static const char* const filters[] = {nullptr,        "type=helmet;", "type=charm;", "class=mage;",
                                        "class=ninja;", "type=weapon;class=warrior;", "type=;x"};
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
