// Helpers of the game-data tests: loading fixture images and capturing console output.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/system.h"
#include "game/data.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture_game.h"

namespace navero_edit::testing {

// Loads an image as a ROM file named "fixture.sfc"; the load's own lines (and the
// catalogue's diagnostics on images without graphics) are dropped.
inline bool load_image(data_t& data, const std::vector<std::uint8_t>& image) {
  qo::output_capture_t quiet;
  qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
  return navero_edit::load_rom_data(data, fixture::as_file(image, "fixture.sfc"), "", "fixture.sfc");
}

inline bool load_sram_bytes(data_t& data, const std::vector<std::uint8_t>& sram) {
  qo::output_capture_t quiet;
  return data.take_sram_data(fixture::as_file(sram, "fixture.srm"), "fixture.srm");
}

// Runs f and returns what it printed on the console.
template <class F>
std::string console_of(F&& f) {
  qo::output_capture_t capture;
  f();
  return capture.text();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace navero_edit::testing
