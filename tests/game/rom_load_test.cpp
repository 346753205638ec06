// Loading a ROM: copier header by size, validation, initial save block, one-time builds.
#include <gtest/gtest.h>

#include <cstring>

#include "game/data.h"
#include "game/rom_image.h"
#include "graphics/catalogue.h"
#include "graphics/rom_files.h"
#include "tests/game/game_test_support.h"

namespace navero_edit {
namespace {

using testing::console_of;

std::vector<std::uint8_t> with_title(std::vector<std::uint8_t> image, std::string_view title) {
  // The 21-byte title at 0x7FC0 is overwritten and padded with spaces.
  for (std::size_t k = 0; k < 21; ++k) image[0x7FC0 + k] = k < title.size() ? std::uint8_t(title[k]) : ' ';
  return image;
}

std::vector<std::uint8_t> with_size_code(std::vector<std::uint8_t> image, std::uint8_t code) {
  image[0x7FD7] = code;
  return image;
}

TEST(rom_load, validation_cases) {
  const auto game = fixture::build_rom(3);
  // Only a size of exactly 0x100200 marks a copier header, so at 0x180200 no header is skipped.
  // The game is found at offset 0, and the copy shifted by 512 bytes fails.
  std::vector<std::uint8_t> odd_size(0x180200, 0);  // no copier header by its size
  std::copy(game.begin(), game.end(), odd_size.begin());
  std::vector<std::uint8_t> odd_size_shifted(0x180200, 0);
  std::copy(game.begin(), game.end(), odd_size_shifted.begin() + 512);
  std::vector<std::uint8_t> short_file(game.begin(), game.begin() + 0x7FD0);
  // A zero byte ends the title before "NAVERO" is reached, while text before the name is accepted.
  std::string zero_first = std::string("AB") + '\0' + "NAVERO";
  struct case_t {
    const char* what;
    std::vector<std::uint8_t> file;
    bool valid;
  } cases[] = {
      {"1 MiB without header", game, true},
      {"1 MiB with a copier header", fixture::with_copier_header(game), true},
      {"0x180200 bytes, game at 0", odd_size, true},
      {"0x180200 bytes, game after 512 bytes", odd_size_shifted, false},
      {"title with text before the name", with_title(game, "THE NAVERO SAGA"), true},
      {"title with a zero byte before the name", with_title(game, zero_first), false},
      {"title without the name", with_title(game, "NAVER0"), false},
      {"size code 42", with_size_code(game, 42), true},
      {"size code 11", with_size_code(game, 11), false},
      {"size code 9", with_size_code(game, 9), false},
      {"shorter than the header", short_file, false},
      {"empty file", {}, false},
  };
  for (const auto& c : cases) {
    data_t data;
    std::string out =
        console_of([&] { navero_edit::load_rom_data(data, fixture::as_file(c.file, "x.sfc"), "dir/", "x.sfc"); });
    EXPECT_EQ(data.rom_loaded(), c.valid) << c.what;
    // changed is set by every load attempt, whether it succeeds or fails.
    EXPECT_TRUE(data.changed) << c.what;
    if (c.valid) {
      EXPECT_EQ(data.rom_size, 0x100000) << c.what;
      EXPECT_EQ(data.rom_path, "dir/") << c.what;
      EXPECT_EQ(data.rom_file, "x.sfc") << c.what;
      // The loaded ROM buffer must start on a 1 MiB boundary.
      EXPECT_EQ(std::uintptr_t(data.rom) % 0x100000, 0u) << c.what;
      // Only a 0x100200-byte file has its first 512 bytes skipped before the 1 MiB copy.
      std::size_t skip = c.file.size() == 0x100200 ? 512 : 0;
      EXPECT_EQ(std::memcmp(data.rom, c.file.data() + skip, 0x100000), 0) << c.what;
      EXPECT_EQ(std::memcmp(data.init_save.data(), game.data() + 0xEFEE, 4096), 0) << c.what;
      EXPECT_EQ(data.rom_file_data.size, c.file.size()) << c.what;
    } else {
      // The empty file's message starts with an empty name, while the other failures name "x.sfc".
      std::string name = c.file.empty() ? "" : "x.sfc";
      EXPECT_EQ(out, name + " is not a compatible ROM!\n") << c.what;
      EXPECT_EQ(data.rom, nullptr) << c.what;
      EXPECT_EQ(data.rom_size, 0) << c.what;
      EXPECT_FALSE(data.rom_valid) << c.what;
      EXPECT_EQ(data.rom_file_data.size, 0u) << c.what;
      EXPECT_TRUE(data.rom_path.empty()) << c.what;
    }
  }
}

TEST(rom_load, console_lines_first_and_second_load) {
  data_t data;
  auto game = fixture::build_rom(4);
  std::string first = console_of([&] { navero_edit::load_rom_data(data, fixture::as_file(game), "", "a.sfc"); });
  ASSERT_TRUE(data.rom_loaded());
  // The first load must start with the bitmap line and end with the list build and its blank line.
  EXPECT_EQ(first.rfind("loading bitmaps...\n", 0), 0u) << first;
  const std::string lists = "building lists...\n\titem list\n\n";
  ASSERT_GE(first.size(), lists.size());
  EXPECT_EQ(first.substr(first.size() - lists.size()), lists);
  EXPECT_TRUE(data.item_list_built);

  ASSERT_NE(data.catalogue, nullptr);
  // The catalogue built by the first load holds 586 entries and is kept by later loads.
  EXPECT_EQ(data.catalogue->count, 586);  // built by the first load

  // Both builds are done: a second load prints nothing and keeps the catalogue.
  std::string second = console_of([&] { navero_edit::load_rom_data(data, fixture::as_file(game), "", "a.sfc"); });
  EXPECT_TRUE(data.rom_loaded());
  EXPECT_EQ(second, "");
  EXPECT_EQ(data.catalogue->count, 586);
}

TEST(rom_load, failed_load_after_a_good_one_keeps_the_builds) {
  data_t data;
  auto game = fixture::build_rom(5);
  ASSERT_TRUE(testing::load_image(data, game));
  auto list = data.item_list;
  auto init = data.init_save;
  data.changed = false;
  std::string out = console_of(
      [&] { navero_edit::load_rom_data(data, fixture::as_file(with_size_code(game, 0), "b.sfc"), "", "b.sfc"); });
  EXPECT_EQ(out, "b.sfc is not a compatible ROM!\n");
  EXPECT_FALSE(data.rom_loaded());
  EXPECT_TRUE(data.changed);
  EXPECT_TRUE(data.item_list_built);
  EXPECT_EQ(data.item_list, list);
  EXPECT_EQ(data.init_save, init);
  EXPECT_TRUE(data.image().empty());
}

TEST(rom_load, from_files_on_disk) {
  std::string dir = fixture::temp_folder("romload");
  ASSERT_FALSE(dir.empty());
  auto game = fixture::build_rom(6);
  ASSERT_TRUE(fixture::write_file(dir + "game.smc", fixture::with_copier_header(game)));
  data_t data;
  // The 512-byte copier header is counted in the file data size but skipped in the image.
  console_of([&] { EXPECT_TRUE(navero_edit::load_rom(data, dir, "game.smc")); });
  EXPECT_EQ(data.rom_path, dir);
  EXPECT_EQ(data.rom_file, "game.smc");
  EXPECT_EQ(data.rom_file_data.size, game.size() + 512);

  std::string out = console_of([&] { EXPECT_FALSE(navero_edit::load_rom(data, dir, "missing.sfc")); });
  // A missing file fails with an empty name in the message and keeps the previous rom_file.
  EXPECT_EQ(out, " is not a compatible ROM!\n");
  EXPECT_EQ(data.rom_file, "game.smc");
}

TEST(rom_load, construction_loads_named_files) {
  std::string dir = fixture::temp_folder("romctor");
  auto game = fixture::build_rom(7);
  ASSERT_TRUE(fixture::write_file(dir + "g.sfc", game));
  ASSERT_TRUE(fixture::write_file(dir + "g.srm", fixture::build_sram(7)));
  // The fields are, in order: ROM folder, ROM file, SRAM folder, SRAM file.
  initial_files_t files{dir, "g.sfc", dir, "g.srm"};
  qo::output_capture_t quiet;
  data_t data;
  load_initial_files(data, files);
  EXPECT_TRUE(data.rom_loaded());
  EXPECT_TRUE(data.item_list_built);
  ASSERT_NE(data.sram, nullptr);
  // The loaded SRAM file is 8192 bytes, two 4096-byte slots.
  EXPECT_EQ(data.sram_file_data.size, 8192u);
}

TEST(rom_load, address_mapping) {
  // The pinned values agree with 32 KiB banks mapped from 0x8000: bank 3 at 0x8000 gives 3 *
  // 0x8000 = 0x18000, and bank 0x1F at 0xFFFF gives 0xF8000 + 0x7FFF = 0xFFFFF.
  EXPECT_EQ(image_offset(3, 0x8000), 0x18000);
  EXPECT_EQ(image_offset(0x1F, 0xFFFF), 0xFFFFF);
  EXPECT_EQ(bank_of(0xFFFFF), 0x1Fu);
  EXPECT_EQ(address_of(0x18000), 0x8000u);
  // Going back, 0xEFEE keeps its low 15 bits with 0x8000 set, which gives 0xEFEE again.
  EXPECT_EQ(address_of(0xEFEE), 0xEFEEu);
}

}  // namespace
}  // namespace navero_edit
