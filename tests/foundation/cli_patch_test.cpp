// navero patch create|apply from the outside: both formats, a patch for another ROM, usage errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

TEST(CliPatch, CreateAndApplyBothFormats) {
  std::string dir = fixture::temp_folder("cli-patch");
  auto original = fixture::build_rom(3);
  auto modified = original;
  for (std::size_t i = 0; i < modified.size(); i += 4099) modified[i] ^= 0x5A;
  ASSERT_TRUE(fixture::write_file(dir + "a.sfc", original));
  ASSERT_TRUE(fixture::write_file(dir + "b.sfc", modified));
  for (const char* ext : {".bps", ".IPS"}) {
    SCOPED_TRACE(ext);
    std::string patch = dir + "p" + ext, out = dir + "out" + ext + ".sfc";
    auto made = fixture::run_navero({"patch", "create", dir + "a.sfc", dir + "b.sfc", patch});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "created " + patch + " (" + std::to_string(fixture::read_bytes(patch).size()) + " bytes)\n");
    auto applied = fixture::run_navero({"patch", "apply", dir + "a.sfc", patch, out});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(fixture::read_bytes(out) == modified);
  }
}

TEST(CliPatch, RefusalsWriteNothing) {
  std::string dir = fixture::temp_folder("cli-patch-refusals");
  auto original = fixture::build_rom(3);
  auto modified = original;
  modified[77] ^= 1;
  auto other = original;
  other[5] ^= 1;
  ASSERT_TRUE(fixture::write_file(dir + "a.sfc", original));
  ASSERT_TRUE(fixture::write_file(dir + "b.sfc", modified));
  ASSERT_TRUE(fixture::write_file(dir + "c.sfc", other));
  ASSERT_EQ(fixture::run_navero({"patch", "create", dir + "a.sfc", dir + "b.sfc", dir + "p.bps"}).status, 0);
  struct case_t {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const case_t cases[] = {
      {{"patch", "apply", dir + "c.sfc", dir + "p.bps", dir + "out.sfc"}, 1, "this patch is for a ROM with CRC32 "},
      {{"patch", "apply", dir + "a.sfc", dir + "b.sfc", dir + "out.sfc"}, 1, "not a BPS or IPS patch"},
      {{"patch", "apply", dir + "a.sfc", dir + "p.bps", dir + "a.sfc"}, 2, "OUT must be a new file"},
      {{"patch", "create", dir + "a.sfc", dir + "b.sfc", dir + "out.txt"}, 2, "must end in .bps or .ips"},
      {{"patch", "apply", dir + "missing.sfc", dir + "p.bps", dir + "out.sfc"}, 1, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(qo::file_exists(dir + "out.sfc"));
    EXPECT_FALSE(qo::file_exists(dir + "out.txt"));
  }
  EXPECT_TRUE(fixture::read_bytes(dir + "a.sfc") == original);
}

TEST(CliPatch, APatchWhoseActionsWereChangedIsRefusedByItsTargetCrc) {
  std::string dir = fixture::temp_folder("cli-patch-target");
  auto original = fixture::build_rom(3);
  auto modified = original;
  const std::uint8_t marker[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x5A, 0xA5};
  std::copy(std::begin(marker), std::end(marker), modified.begin() + 0x4000);
  ASSERT_NE(std::vector<std::uint8_t>(original.begin() + 0x4000, original.begin() + 0x4006),
            std::vector<std::uint8_t>(std::begin(marker), std::end(marker)));
  ASSERT_TRUE(fixture::write_file(dir + "a.sfc", original));
  ASSERT_TRUE(fixture::write_file(dir + "b.sfc", modified));
  ASSERT_EQ(fixture::run_navero({"patch", "create", dir + "a.sfc", dir + "b.sfc", dir + "p.bps"}).status, 0);
  // The new bytes are carried in the patch as they are: one changed there, and the patch's own
  // checksum made right again, gives a patch that applies cleanly to a wrong result.
  auto patch = fixture::read_bytes(dir + "p.bps");
  auto at = std::search(patch.begin(), patch.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(at, patch.end());
  at[2] ^= 0x01;
  const std::size_t body = patch.size() - 4;
  const std::uint32_t crc = qo::crc32_update(0, patch.data(), body);
  for (int i = 0; i < 4; ++i) patch[body + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
  ASSERT_TRUE(fixture::write_file(dir + "bad.bps", patch));

  auto r = fixture::run_navero({"patch", "apply", dir + "a.sfc", dir + "bad.bps", dir + "out.sfc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the patched ROM has CRC32"), std::string::npos) << r.err;
  EXPECT_FALSE(qo::file_exists(dir + "out.sfc"));
}

}  // namespace
