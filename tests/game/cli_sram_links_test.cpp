// navero sram fix through a symbolic link and on a hard-linked save: the real save is fixed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "game/sram.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Two cases make emu/game.srm lead to sync/real.srm, by a relative symbolic link or by a hard
// link; fix is run on emu/game.srm and the bytes at sync/real.srm must change, while the backup
// lands beside the link target in the first case and beside the given name in the second.
TEST(cli_sram_links, fix_reaches_the_real_save) {
  struct case_t {
    const char* name;
    void (*make_name)(const std::string& root);  // makes emu/game.srm lead to sync/real.srm
    const char* backup;                          // where the old bytes are kept
  } cases[] = {
      {"relative symbolic link",
       [](const std::string& r) { fs::create_symlink("../sync/real.srm", r + "emu/game.srm"); }, "sync/real.srm.bak"},
      {"hard link", [](const std::string& r) { fs::create_hard_link(r + "sync/real.srm", r + "emu/game.srm"); },
       "emu/game.srm.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case keeps the link of one case from meeting the files of the other.
    const std::string r = fixture::temp_folder("sram-links");
    fs::create_directory(r + "emu");
    fs::create_directory(r + "sync");
    auto stale = fixture::build_sram(5);
    stale[0xF18] ^= 0x01;
    ASSERT_TRUE(fixture::write_file(r + "sync/real.srm", stale));
    c.make_name(r);
    auto result = fixture::run_navero({"sram", "fix", r + "emu/game.srm"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string fixed = fixture::read_file(r + "sync/real.srm");
    ASSERT_EQ(fixed.size(), stale.size());
    // Slot 0 begins at the first byte of the file, so its computed sum can be compared with the
    // value stored there.
    auto* slot = reinterpret_cast<const std::uint8_t*>(fixed.data());
    EXPECT_EQ(navero_edit::slot_sum(slot), navero_edit::stored_checksum(slot)) << "the real save is fixed";
    // Reading through the emulator's name shows the fixed bytes, so the link still leads to the
    // real save after the write.
    EXPECT_EQ(fixture::read_file(r + "emu/game.srm"), fixed) << "the name the emulator uses shows it";
    struct stat st;
    // lstat does not follow links, so S_ISREG and a link count of 1 require the backup to be a
    // plain file of its own, not a link and not another name of the save.
    ASSERT_EQ(::lstat((r + c.backup).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(fixture::read_file(r + c.backup), std::string(stale.begin(), stale.end()));
  }
}

}  // namespace
