// System services: bits, CRC-32 against zlib, whole-file reads, safe writes, folders, timers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"
#include "tests/support/sandbox.h"

namespace {

TEST(system, read_bits) {
  const std::uint8_t two[] = {0x00, 0x78};
  EXPECT_EQ(qo::read_bits(two, 11, 15), 15u);
  const std::uint8_t one[] = {0xA5};
  EXPECT_EQ(qo::read_bits(one, 0, 7), 0xA5u);
  EXPECT_EQ(qo::read_bits(one, 1, 2), 2u);
  const std::uint8_t four[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(qo::read_bits(four, 0, 31), 0x12345678u);
}

TEST(system, crc32_matches_zlib) {
  EXPECT_EQ(qo::crc32("char", -1), 0x8CFE579Fu);
  EXPECT_EQ(qo::crc32("", -1), 0u);
  EXPECT_EQ(qo::crc32("x", 0), 0u);
  fixture::rng_t rng(42);
  std::vector<std::uint8_t> data(100000);
  for (auto& b : data) b = rng.byte();
  // Every length from 0 to 40 and offsets that break the 8-byte steps.
  for (std::size_t start : {0u, 1u, 3u, 7u}) {
    for (std::size_t n = 0; n < 40; ++n) {
      EXPECT_EQ(qo::crc32(data.data() + start, long(n)), ::crc32(0, data.data() + start, uInt(n)));
    }
  }
  EXPECT_EQ(qo::crc32(data.data(), long(data.size())), ::crc32(0, data.data(), uInt(data.size())));
  std::uint32_t part = qo::crc32_update(0, data.data(), 1000);
  EXPECT_EQ(qo::crc32_update(part, data.data() + 1000, 5000), ::crc32(0, data.data(), 6000));
}

class files : public ::testing::Test {
 protected:
  std::string dir = fixture::temp_folder("files");
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::size_t entries() const {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
  }
};

TEST_F(files, load_whole_file_with_zero_after) {
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(fixture::write_file(dir + "three", bytes));
  qo::filedata_t f;
  ASSERT_TRUE(qo::file_load(f, dir + "three"));
  EXPECT_EQ(f.size, 3u);
  EXPECT_EQ(f.data()[2], 3);
  EXPECT_EQ(f.data()[3], 0);
  EXPECT_EQ(f.name, dir + "three");
  EXPECT_EQ(qo::file_size(dir + "three"), 3u);

  ASSERT_TRUE(fixture::write_file(dir + "empty", {}));
  EXPECT_TRUE(qo::file_load(f, dir + "empty"));
  EXPECT_EQ(f.size, 0u);
  EXPECT_EQ(f.data(), nullptr);
  EXPECT_TRUE(f.name.empty());

  EXPECT_FALSE(qo::file_load(f, dir + "missing"));
  EXPECT_FALSE(qo::file_load(f, dir));  // a folder is not a file
  EXPECT_FALSE(qo::file_exists(dir + "missing"));
  EXPECT_FALSE(qo::file_exists(dir));
  EXPECT_EQ(qo::file_size(dir + "missing"), 0u);
}

TEST_F(files, safe_write_replaces_whole_file_and_keeps_backup) {
  std::string path = dir + "save.srm";
  const std::uint8_t first[] = {1, 1, 1, 1};
  const std::uint8_t second[] = {2, 2};
  ASSERT_TRUE(qo::safe_write(path, first));
  ::chmod(path.c_str(), 0600);
  qo::write_options_t opts;
  opts.durable = true;
  opts.keep_backup = true;
  ASSERT_TRUE(qo::safe_write(path, second, opts));
  EXPECT_EQ(fixture::read_file(path), std::string("\2\2"));
  EXPECT_EQ(fixture::read_file(path + ".bak"), std::string("\1\1\1\1"));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // permissions survive the rename
  EXPECT_EQ(entries(), 2u);             // no temporary file left behind
}

TEST_F(files, failed_write_leaves_target_alone) {
  qo::make_folders(dir + "sub/");
  auto r = qo::safe_write(dir + "sub", std::vector<std::uint8_t>{1});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  EXPECT_FALSE(qo::safe_write(dir + "nofolder/file", std::vector<std::uint8_t>{1}).ok);
  EXPECT_FALSE(qo::safe_write(dir, std::vector<std::uint8_t>{1}).ok);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "sub"));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(files, make_folders_creates_every_prefix) {
  qo::make_folders(dir + "a/b\\c/d");
  EXPECT_TRUE(std::filesystem::is_directory(dir + "a/b\\c"));
  EXPECT_FALSE(std::filesystem::exists(dir + "a/b\\c/d"));
}

// The folders come from HOME and the XDG variables, which point into the test's own folder.
TEST(system, folders_follow_home_and_xdg) {
  const std::string box = fixture::sandbox_folder();
  ASSERT_FALSE(box.empty());
  const std::string home = box + "home/";
  ::setenv("XDG_DATA_HOME", (box + "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (box + "cache").c_str(), 1);
  qo::set_machine_folder(box + "machine");
  struct {
    int kind;
    std::string folder;
  } cases[] = {{0, box + "data/"}, {1, box + "machine/"}, {2, home}};
  for (const auto& c : cases) {
    std::string f;
    ASSERT_TRUE(qo::system_folder(f, c.kind)) << c.kind;
    EXPECT_EQ(f, c.folder) << c.kind;
    EXPECT_TRUE(std::filesystem::is_directory(f)) << c.kind;  // created
  }
  std::string none;
  EXPECT_FALSE(qo::system_folder(none, 3));
  EXPECT_TRUE(none.empty());

  // The image cache: the machine's folder + "qo/navero/", the same text the second time.
  std::string a, b;
  ASSERT_TRUE(qo::data_folder(a));
  EXPECT_EQ(a, box + "machine/qo/navero/");
  EXPECT_TRUE(std::filesystem::is_directory(a));
  const auto made = std::filesystem::last_write_time(box + "machine/qo");
  ASSERT_TRUE(qo::data_folder(b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::filesystem::last_write_time(box + "machine/qo"), made);

  // A machine folder that cannot be made: the user's cache instead.
  ASSERT_TRUE(fixture::write_file(box + "file", std::vector<std::uint8_t>{1}));
  qo::set_machine_folder(box + "file/machine/");
  ASSERT_TRUE(qo::system_folder(a, 1));
  EXPECT_EQ(a, box + "cache/");
  // Unset or relative XDG folders count as missing: the defaults below HOME.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(box);  // where a relative folder would land
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_TRUE(qo::system_folder(a, 0));
  EXPECT_EQ(a, home + ".local/share/");
  EXPECT_TRUE(qo::system_folder(a, 1));
  EXPECT_EQ(a, home + ".cache/");
  EXPECT_FALSE(std::filesystem::exists(box + "relative"));
  std::filesystem::current_path(cwd);

  EXPECT_EQ(qo::program_folder().back(), '/');
  EXPECT_FALSE(qo::program_file().empty());
}

// Names from a ROM, a save or a database become one file name inside the export folder:
// separators and control characters turn into "_", a leading dot is guarded, the rest stays.
TEST(system, safe_file_names) {
  const struct {
    std::string name, file;
  } cases[] = {
      {"combat.Ogre", "combat.Ogre"},
      {"two words  here", "two words  here"},  // spaces are kept
      {"../etc/passwd", "_.._etc_passwd"},
      {"a\\b:c\n", "a_b_c_"},
      {std::string("nul\0in", 6), "nul_in"},
      {"unit\x1Fsep\x7F", "unit_sep_"},  // 0x1F and DEL are control characters
      {"\x01\t\r", "___"},
      {"caf\xC3\xA9 ~!", "caf\xC3\xA9 ~!"},  // bytes from 0x80 up stay (UTF-8)
      {".", "_."},
      {"..", "_.."},
      {".hidden", "_.hidden"},
      {"a.", "a."},
      {"/", "_"},
      {"", "_"},
  };
  for (const auto& c : cases) EXPECT_EQ(qo::safe_file_name(c.name), c.file) << "name \"" << c.name << "\"";
}

TEST(system, path_parts_keep_the_separator_with_the_folder) {
  const struct {
    const char* path;
    const char* folder;
    const char* file;
  } cases[] = {
      {"/a/b/game.sfc", "/a/b/", "game.sfc"},
      {"game.sfc", "", "game.sfc"},
      {"dir/", "dir/", ""},
      {"/game.srm", "/", "game.srm"},
      {"C:\\roms\\game.sfc", "C:\\roms\\", "game.sfc"},
      {"a\\b/c", "a\\b/", "c"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    qo::path_parts_t parts = qo::path_parts(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.file, c.file) << c.path;
    EXPECT_EQ(parts.folder + parts.file, c.path);
  }
}

TEST(system, output_capture_and_timers) {
  {
    qo::output_capture_t out;
    qo::print("%s %d\n", "x", 5);
    {
      qo::output_capture_t inner;
      qo::print("inner");
      EXPECT_EQ(inner.text(), "inner");
    }
    qo::print_text("y");
    EXPECT_EQ(out.text(), "x 5\ny");
  }
  qo::output_capture_t log(qo::output_capture_t::channel_t::log);
  qo::log("%d", 7);
  EXPECT_EQ(log.text(), "7");

  qo::interval_timer_t t;
  qo::timer_start(t, 0);
  EXPECT_TRUE(qo::timer_due(t));
  // The clock counts microseconds: 20 ms of sleep are at least 20000 of them.
  const std::int64_t hour = 3600ll * 1000000;
  qo::timer_start(t, hour);
  const std::int64_t started = t.start;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(qo::timer_due(t));
  EXPECT_GE(t.elapsed, 20000);
  EXPECT_LT(t.elapsed, hour);
  EXPECT_EQ(t.start, started);
  // Once due, the start moves on by exactly one interval.
  qo::timer_start(t, 1000);
  const std::int64_t first = t.start;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(qo::timer_due(t));
  EXPECT_GE(t.elapsed, 5000);
  EXPECT_EQ(t.start, first + 1000);
}

}  // namespace
