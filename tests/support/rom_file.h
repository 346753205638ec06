// A fixture ROM written to a fresh folder, for tests that run a program on a ROM file.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace fixture {

struct rom_file_t {
  rom_file_t(const std::string& tag, std::uint32_t seed)
      : folder(temp_folder(tag)), image(build_rom(seed)), path(folder + "game.sfc") {
    EXPECT_TRUE(write_file(path, image));
  }
  std::string folder;
  std::vector<std::uint8_t> image;
  std::string path;  // folder + "game.sfc"
};

}  // namespace fixture
