// File stamps: what counts as a change made on disk by another program since a load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <functional>

#include "foundation/file_stamp.h"
#include "foundation/filedata.h"
#include "foundation/hash.h"
#include "tests/support/fixture.h"

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Published FNV-1a 64-bit values: the stamps and the recovery file names depend on them.
TEST(file_stamp, fnv1a_known_values) {
  const struct {
    const char* text;
    std::uint64_t hash;
  } cases[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qo::fnv1a(std::string_view(c.text)), c.hash) << c.text;
    std::string_view text(c.text);
    EXPECT_EQ(qo::fnv1a(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), c.hash);
  }
}

TEST(file_stamp, tells_changed_files_from_unchanged_ones) {
  struct case_t {
    const char* name;
    std::function<void(const std::string& path)> meanwhile;  // what another program does
    bool changed;
  } cases[] = {
      {"untouched", [](const std::string&) {}, false},
      {"rewritten with the same bytes, new time",
       [](const std::string& p) {
         fixture::write_file(p, bytes_of("save v1"));
         struct utimbuf later {
           1000000000, 1000000000
         };
         ::utime(p.c_str(), &later);
       },
       false},
      {"same size, other bytes", [](const std::string& p) { fixture::write_file(p, bytes_of("save v2")); }, true},
      {"same size, other bytes, old time kept",
       [](const std::string& p) {
         struct stat st;
         ::stat(p.c_str(), &st);
         fixture::write_file(p, bytes_of("save v3"));
         struct timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, p.c_str(), times, 0);
       },
       true},
      {"grown", [](const std::string& p) { fixture::write_file(p, bytes_of("save v1 and more")); }, true},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string scratch = fixture::temp_folder("stamp");
    std::string p = scratch + "game.srm";
    ASSERT_TRUE(fixture::write_file(p, bytes_of("save v1")));
    qo::filedata_t loaded;
    ASSERT_TRUE(qo::file_load(loaded, p));
    qo::file_stamp_t stamp = qo::take_file_stamp(p, loaded.bytes());
    EXPECT_EQ(stamp.size, 7u);
    c.meanwhile(p);
    EXPECT_EQ(qo::file_changed_since(stamp, p), c.changed);
  }
}

TEST(file_stamp, a_stamp_of_other_bytes_than_the_file_holds_is_a_change) {
  const std::string scratch = fixture::temp_folder("stamp2");
  std::string p = scratch + "game.srm";
  ASSERT_TRUE(fixture::write_file(p, bytes_of("on disk")));
  auto other = bytes_of("in mem!");
  EXPECT_TRUE(qo::file_changed_since(qo::take_file_stamp(p, other), p));
  EXPECT_FALSE(qo::file_changed_since(qo::file_stamp_t{}, p)) << "nothing loaded, nothing to compare";
}

}  // namespace
