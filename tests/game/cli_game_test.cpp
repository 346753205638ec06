// navero report, sram-test, sram check and sram fix, with good and bad files.
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>

#include "game/data.h"
#include "game/reports.h"
#include "game/sram.h"
#include "game/sram_diff.h"
#include "tests/game/game_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/run_program.h"

namespace navero_edit {
namespace {

// Collects every name readdir returns for the folder, "." and ".." included, so two listings taken
// before and after a run compare equal only if no file was created or removed; a folder that
// cannot be opened gives an empty set.
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Each test gets a fresh folder holding a good ROM and SRAM from the fixture builders, plus two
// bad inputs: short.sfc, the first 0x7000 bytes of that ROM, and five.srm, five bytes of 1, which
// the tests expect to be refused as incompatible and too short.
struct files_t {
  std::string dir = fixture::temp_folder("cligame");
  std::vector<std::uint8_t> rom = fixture::build_rom(21);
  std::vector<std::uint8_t> sram = fixture::build_sram(21);
  std::string rom_path = dir + "game.sfc", sram_path = dir + "game.srm";
  files_t() {
    EXPECT_TRUE(fixture::write_file(rom_path, rom));
    EXPECT_TRUE(fixture::write_file(sram_path, sram));
    EXPECT_TRUE(fixture::write_file(dir + "short.sfc", std::vector<std::uint8_t>(rom.begin(), rom.begin() + 0x7000)));
    EXPECT_TRUE(fixture::write_file(dir + "five.srm", std::vector<std::uint8_t>(5, 1)));
  }
  // What the same operation prints in this process.
  std::string in_process(int report, const char* filter, int slot, bool with_sram) {
    // Loads the same ROM and SRAM bytes in this process and captures what print_report writes, so
    // the command's standard output can be compared byte for byte; filter may be nullptr, as in
    // the cases that pass none.
    data_t data;
    EXPECT_TRUE(testing::load_image(data, rom));
    if (with_sram) {
      EXPECT_TRUE(testing::load_sram_bytes(data, sram));
    }
    data.slot = slot;
    return testing::console_of([&] { print_report(data, report, filter); });
  }
};

// The size test comes first so that compare never gets an offset below zero when tail is longer
// than s; an empty tail always matches.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Each case runs the program and requires exit 0 and a standard output equal to the in-process
// report; the two report 3 cases give --sram and --slot in both orders, so option order must not
// matter.
TEST(cli_report, prints_only_the_report_on_standard_output) {
  files_t f;
  struct {
    std::vector<std::string> args;
    int report;
    const char* filter;
    int slot;
    bool sram;
  } cases[] = {
      {{"report", f.rom_path, "1"}, 1, nullptr, 0, false},
      {{"report", f.rom_path, "10", "class=mage;"}, 10, "class=mage;", 0, false},
      {{"report", f.rom_path, "3", "--sram", f.sram_path, "--slot", "1"}, 3, nullptr, 1, true},
      {{"report", f.rom_path, "3", "--slot", "2", "--sram", f.sram_path}, 3, nullptr, 2, true},
      {{"report", f.rom_path, "66"}, 66, nullptr, 0, false},
  };
  for (const auto& c : cases) {
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, f.in_process(c.report, c.filter, c.slot, c.sram)) << c.report;
    // The load's progress is for the user, not for a script reading the result.
    EXPECT_EQ(r.err.rfind("loading bitmaps...\n", 0), 0u) << r.err;
    // Standard error must start with the first load line and end with the list-building lines, so
    // all load progress goes there and nothing is written to it after the lists are built.
    EXPECT_TRUE(ends_with(r.err, "building lists...\n\titem list\n\n")) << r.err;
  }
}

// Status 1 is a failed load or print and status 2 a usage error; standard output must match
// exactly, and only report 3 without SRAM prints its refusal there.
TEST(cli_report, failures) {
  files_t f;
  auto before = listing(f.dir);
  // The exact list of valid report numbers that every unknown-number error must quote.
  const std::string numbers = "the reports are 0-14, 27, 40, 50-55, 65, 66";
  struct {
    std::vector<std::string> args;
    int status;
    std::string out;       // all of standard output
    std::string err_part;  // in standard error
  } cases[] = {
      {{"report", f.dir + "short.sfc", "1"}, 1, "", f.dir + "short.sfc is not a compatible ROM!\n"},
      {{"report", f.dir + "missing.sfc", "1"}, 1, "", "cannot read ROM file"},
      {{"report", f.rom_path, "3"}, 1, "can't print: no SRAM data loaded\n\n", "report 3 was not printed"},
      {{"report", f.rom_path, "1", "--sram", f.dir + "five.srm"}, 1, "", " is too short to be a save file\n"},
      {{"report", f.rom_path, "1", "--sram", f.dir + "missing.srm"},
       1,
       "",
       "cannot read SRAM file " + f.dir + "missing.srm"},
      // A number that names no report is a usage error that lists the ones there are, before any load.
      {{"report", f.rom_path, "999"}, 2, "", "there is no report 999; " + numbers},
      {{"report", f.rom_path, "15"}, 2, "", "there is no report 15; " + numbers},
      {{"report", f.rom_path, "-1"}, 2, "", "there is no report -1; " + numbers},
      {{"report", f.rom_path}, 2, "", "usage:"},
      {{"report", f.rom_path, "one"}, 2, "", "usage:"},
      {{"report", f.rom_path, "1", "--slot", "3"}, 2, "", "--slot takes 0, 1 or 2"},
      {{"report", f.rom_path, "1", "--bogus", "x"}, 2, "", "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    auto r = fixture::run_navero(c.args);
    // c.args[2] is the report number in most cases or "--sram" style text otherwise, enough to
    // tell the failing case apart.
    EXPECT_EQ(r.status, c.status) << c.args[2] << " " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[2];
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    // A usage error must be caught while parsing, before any ROM load writes its progress.
    if (c.status == 2) {
      EXPECT_EQ(r.err.find("loading bitmaps"), std::string::npos) << "no load after a usage error";
    }
  }
  // One comparison after all cases proves that none of the failing runs created or removed a file
  // in the folder.
  EXPECT_EQ(listing(f.dir), before) << "nothing written";
}

// sram-test 0 runs on SRAM alone; the same data_t then also gets the ROM, so the expected output
// for test 1 matches a run given --rom.
TEST(cli_sram, tests_and_checks) {
  files_t f;
  data_t data;
  ASSERT_TRUE(testing::load_sram_bytes(data, f.sram));
  std::string full = testing::console_of([&] { run_sram_test(data, 0); });
  auto r = fixture::run_navero({"sram-test", f.sram_path, "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, full);

  ASSERT_TRUE(testing::load_image(data, f.rom));
  std::string named = testing::console_of([&] { run_sram_test(data, 1); });
  r = fixture::run_navero({"sram-test", f.sram_path, "1", "--rom", f.rom_path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, named);

  // An unknown test number with an extra argument ends with status 1 and a message on standard
  // output quoting both.
  r = fixture::run_navero({"sram-test", f.sram_path, "7", "why"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "no implementation for test: 7, \"why\"\n\n");

  r = fixture::run_navero({"sram", "check", f.sram_path});
  EXPECT_EQ(r.status, 0);
  // Slot 0 starts at byte 0 and slot 1 at byte 4096; in the good file the stored value equals the
  // computed one, so each is printed twice.
  unsigned s0 = slot_sum(f.sram.data()), s1 = slot_sum(f.sram.data() + 4096);
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "slot 0: stored 0x%04x, computed 0x%04x, ok\nslot 1: stored 0x%04x, computed 0x%04x, ok\n", s0, s0, s1,
                s1);
  EXPECT_EQ(r.out, expected);

  auto stale = f.sram;
  // One bit of slot 1 changes so its stored and computed values differ; check must then exit 1 and
  // print a mismatch line for slot 1.
  stale[4096 + 0xF19] ^= 0x10;
  ASSERT_TRUE(fixture::write_file(f.dir + "stale.srm", stale));
  r = fixture::run_navero({"sram", "check", f.dir + "stale.srm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("slot 1: stored 0x"), std::string::npos);
  EXPECT_NE(r.out.find("mismatch"), std::string::npos);
}

TEST(cli_sram, fix_writes_fresh_checksums_and_a_backup) {
  files_t f;
  auto stale = f.sram;
  // fix puts back exactly this byte's old value, which shows the byte belongs to slot 0's stored
  // checksum rather than to the data the sum covers.
  stale[0xF18] ^= 0x01;
  stale.push_back(0xEE);  // a byte past both slots stays
  ASSERT_TRUE(fixture::write_file(f.dir + "stale.srm", stale));
  auto r = fixture::run_navero({"sram", "fix", f.dir + "stale.srm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::string fixed = fixture::read_file(f.dir + "stale.srm");
  ASSERT_EQ(fixed.size(), stale.size());
  // The expected file is the stale one with the flip undone, i.e. the good SRAM followed by the
  // extra 0xEE byte, so fix touches only checksum bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(fixed.begin(), fixed.end()), [&] {
    auto v = stale;
    v[0xF18] ^= 0x01;
    return v;
  }());
  // The backup keeps the file as it was before fix, extra byte included.
  EXPECT_EQ(fixture::read_file(f.dir + "stale.srm.bak"), std::string(stale.begin(), stale.end()));
  r = fixture::run_navero({"sram", "check", f.dir + "stale.srm"});
  EXPECT_EQ(r.status, 0);
}

TEST(cli_sram, fix_that_cannot_write) {
  files_t f;
  auto stale = f.sram;
  stale[0xF18] ^= 0x01;
  ASSERT_TRUE(fixture::write_file(f.dir + "stale.srm", stale));
  auto before = listing(f.dir);
  fixture::run_result_t r;
  {
    // The limit lives in this block only, so the assertions below read files without it.
    fixture::file_size_limit_t full(4096);  // no room for the 8192 bytes
    r = fixture::run_navero({"sram", "fix", f.dir + "stale.srm"});
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write " + f.dir + "stale.srm"), std::string::npos) << r.err;
  // The failed fix leaves the save as it was, and the folder listing shows that no backup or
  // temporary file is left behind.
  EXPECT_EQ(fixture::read_file(f.dir + "stale.srm"), std::string(stale.begin(), stale.end()));
  EXPECT_EQ(listing(f.dir), before) << "no backup, no temporary file";
}

// Load failures exit 1 and usage errors exit 2, each with something on standard error and nothing
// written.
TEST(cli_sram, bad_files) {
  files_t f;
  auto before = listing(f.dir);
  std::string five = fixture::read_file(f.dir + "five.srm");
  struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"sram", "fix", f.dir + "five.srm"}, 1},
      {{"sram", "check", f.dir + "five.srm"}, 1},
      {{"sram-test", f.dir + "five.srm", "0"}, 1},
      {{"sram", "fix", f.dir + "missing.srm"}, 1},
      {{"sram", "check", f.dir + "missing.srm"}, 1},
      {{"sram-test", f.dir + "missing.srm", "1"}, 1},
      {{"sram-test", f.sram_path, "0", "--rom", f.dir + "short.sfc"}, 1},
      {{"sram", "mend", f.sram_path}, 2},
      {{"sram", "fix"}, 2},
      {{"sram-test", f.sram_path}, 2},
  };
  for (const auto& c : cases) {
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_NE(r.err, "");
    // The "too short" text is checked only where five.srm is the last argument, which holds for
    // fix and check but not for the sram-test case ending in "0".
    if (c.args.back().find("five") != std::string::npos) {
      EXPECT_NE(r.err.find("too short"), std::string::npos);
    }
  }
  EXPECT_EQ(listing(f.dir), before) << "nothing written";
  // The refused fix must leave the five-byte file unchanged.
  EXPECT_EQ(fixture::read_file(f.dir + "five.srm"), five);
}

}  // namespace
}  // namespace navero_edit
