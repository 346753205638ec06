// Loading the SRAM and the ROM when the file cannot be read whole: nothing is taken as loaded.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "foundation/file_syscalls.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture.h"

namespace {

// The first read gives part of the file, the next one fails as a bad medium would.
ssize_t read_part_then_fail(int fd, void* buf, size_t n) {
  static int calls = 0;
  if (calls++ % 2 == 0) return ::read(fd, buf, std::min<size_t>(n, 1000));
  errno = EIO;
  return -1;
}

TEST(load_faults, a_short_read_is_a_failed_load_with_a_message) {
  const std::string dir = fixture::temp_folder("loadfault");
  ASSERT_TRUE(fixture::write_file(dir + "game.srm", fixture::build_sram(3)));
  ASSERT_TRUE(fixture::write_file(dir + "game.sfc", fixture::build_rom(3)));
  struct case_t {
    const char* file;
    bool (*load)(navero_edit::data_t&, const std::string&, const std::string&);
    bool (*loaded)(const navero_edit::data_t&);
  } cases[] = {
      {"game.srm", [](navero_edit::data_t& d, const std::string& f, const std::string& n) { return d.load_sram(f, n); },
       [](const navero_edit::data_t& d) { return d.sram != nullptr; }},
      {"game.sfc",
       [](navero_edit::data_t& d, const std::string& f, const std::string& n) {
         return navero_edit::load_rom(d, f, n);
       },
       [](const navero_edit::data_t& d) { return d.rom_loaded(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    navero_edit::data_t data;
    qo::output_capture_t console;
    qo::file_syscalls().read = read_part_then_fail;
    bool ok = c.load(data, dir, c.file);
    qo::file_syscalls() = qo::default_file_syscalls();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(c.loaded(data));
    EXPECT_NE(console.text().find("cannot read " + dir + c.file + ": Input/output error"), std::string::npos)
        << console.text();
    // The same file loads when the medium reads again.
    EXPECT_TRUE(c.load(data, dir, c.file));
  }
}

}  // namespace
