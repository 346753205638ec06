// The safe-write path of the Windows build, under Wine: a save is replaced whole, its old
// bytes kept as a real .bak copy, links lead to the file they name, and a read-only file is
// refused and left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/fixture.h"
#include "tests/windows/windows_program.h"

namespace {

namespace fs = std::filesystem;

struct save_folder_t {
  std::string dir = fixture::temp_folder("winsave");
  std::vector<std::uint8_t> good = fixture::build_sram(21);
  std::vector<std::uint8_t> stale = good;
  save_folder_t() {
    stale[0x10] ^= 0xFF;  // stored checksums no longer match
  }
  // Names in the folder that look like a left-over temporary file.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name.find(".tmp") != std::string::npos) found.push_back(name);
    }
    return found;
  }
};

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Whether the file holds exactly the bytes (said briefly: the bytes are binary).
testing::AssertionResult holds(const std::string& path, const std::string& bytes) {
  if (!fs::exists(path)) return testing::AssertionFailure() << path << " does not exist";
  std::string now = fixture::read_file(path);
  if (now == bytes) return testing::AssertionSuccess();
  return testing::AssertionFailure() << path << " holds other bytes (" << now.size() << " bytes, expected "
                                     << bytes.size() << ")";
}

// What the Linux build writes when it fixes the stale save: the reference for the new bytes.
std::string fixed_by_linux(const save_folder_t& f) {
  std::string path = f.dir + "reference.srm";
  EXPECT_TRUE(fixture::write_file(path, f.stale));
  EXPECT_EQ(fixture::run_navero({"sram", "fix", path}).status, 0);
  std::string bytes = fixture::read_file(path);
  fs::remove(path);
  fs::remove(path + ".bak");
  return bytes;
}

TEST(windows_safe_write, replaces_the_file_and_keeps_a_real_backup) {
  NAVERO_NEED_WINDOWS_BUILD(wine);
  save_folder_t f;
  std::string expected = fixed_by_linux(f);
  std::string path = f.dir + "game.srm";
  ASSERT_TRUE(fixture::write_file(path, f.stale));
  // An older backup is replaced too.
  ASSERT_TRUE(fixture::write_file(path + ".bak", std::vector<std::uint8_t>(16, 7)));

  auto r = fixture::run_windows(wine, "navero.exe", {"sram", "fix", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(holds(path, expected));
  EXPECT_TRUE(holds(path + ".bak", text(f.stale)));
  struct stat live {
  }, backup{};
  ASSERT_EQ(::stat(path.c_str(), &live), 0);
  ASSERT_EQ(::stat((path + ".bak").c_str(), &backup), 0);
  EXPECT_NE(live.st_ino, backup.st_ino) << "the backup must be a copy, not another name of the file";
  EXPECT_EQ(live.st_nlink, 1u);
  EXPECT_TRUE(f.temporaries().empty()) << f.temporaries().front();

  // Fixing a save that is already right writes the same bytes again.
  r = fixture::run_windows(wine, "navero.exe", {"sram", "fix", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(holds(path, expected));
  EXPECT_TRUE(holds(path + ".bak", expected));
}

TEST(windows_safe_write, a_read_only_file_is_refused_and_left_as_it_was) {
  NAVERO_NEED_WINDOWS_BUILD(wine);
  save_folder_t f;
  std::string path = f.dir + "locked.srm";
  ASSERT_TRUE(fixture::write_file(path, f.stale));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // Wine shows it as FILE_ATTRIBUTE_READONLY

  auto r = fixture::run_windows(wine, "navero.exe", {"sram", "fix", path});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_TRUE(holds(path, text(f.stale)));
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_TRUE(f.temporaries().empty()) << f.temporaries().front();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(windows_safe_write, links_lead_to_the_file_they_name) {
  NAVERO_NEED_WINDOWS_BUILD(wine);
  save_folder_t f;
  std::string expected = fixed_by_linux(f);
  fs::create_directories(f.dir + "real");
  std::string target = f.dir + "real/game.srm";
  ASSERT_TRUE(fixture::write_file(target, f.stale));
  ASSERT_EQ(::symlink("real/game.srm", (f.dir + "link.srm").c_str()), 0);
  std::string second = f.dir + "second.srm";
  std::string hard_target = f.dir + "real/hard.srm";
  ASSERT_TRUE(fixture::write_file(hard_target, f.stale));
  ASSERT_EQ(::link(hard_target.c_str(), second.c_str()), 0);

  auto r = fixture::run_windows(wine, "navero.exe", {"sram", "fix", f.dir + "link.srm"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(f.dir + "link.srm")) << "the link itself must stay a link";
  EXPECT_TRUE(holds(target, expected));
  EXPECT_TRUE(holds(target + ".bak", text(f.stale)));

  // Both names of a hard-linked file keep showing one file.
  r = fixture::run_windows(wine, "navero.exe", {"sram", "fix", second});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(holds(second, expected));
  EXPECT_TRUE(holds(hard_target, expected));
  EXPECT_TRUE(holds(second + ".bak", text(f.stale)));
  EXPECT_TRUE(f.temporaries().empty()) << f.temporaries().front();
}

}  // namespace
