// navero export bitmaps with pictures whose file names collide: every picture gets its own file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"
#include "tests/support/run_program.h"

namespace {

TEST(CliExportNames, CollidingNamesGetANumberAndAreListed) {
  const std::string scratch = fixture::temp_folder("export-names");
  auto image = fixture::build_rom(31);
  // Monster records come first in the lookup, so these name the combat sprites 20 to 23:
  // two equal names, and two that become equal once "/" is replaced.
  const char* names[] = {"oni", "oni", "a/b", "a_b"};
  for (int i = 0; i < 4; ++i) {
    fixture::monster_rec_t m;
    m.name = names[i];
    m.sprite = std::uint16_t(20 + i);
    fixture::put_monster(image, i, m);
  }
  std::string rom = scratch + "game.sfc";
  ASSERT_TRUE(fixture::write_file(rom, image));
  auto r = fixture::run_navero({"export", "bitmaps", rom, scratch + "pics"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string dir = scratch + "pics/bitmaps/";
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 586u) << "one file per catalogue picture";
  for (const char* f : {"combat.oni.bmp", "combat.oni-2.bmp", "combat.a_b.bmp", "combat.a_b-2.bmp"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + f)) << f;
  EXPECT_NE(r.err.find("combat.oni: combat.oni-2.bmp"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("combat.a_b: combat.a_b-2.bmp"), std::string::npos) << r.err;
  EXPECT_EQ(fixture::read_file(dir + "combat.oni.bmp") == fixture::read_file(dir + "combat.oni-2.bmp"), false)
      << "the second picture did not overwrite the first";
}

}  // namespace
