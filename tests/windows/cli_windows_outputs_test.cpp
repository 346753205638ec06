// The Windows build of navero, run under Wine, prints and writes exactly what the Linux build
// does on the fixture cartridge: reports, save check and fix, exports, disassembly, labels,
// patches, text export, and the refusals of inputs that are no regular file or too large.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/windows/windows_program.h"

namespace {

namespace fs = std::filesystem;

// Every file below folder (relative name -> bytes).
std::map<std::string, std::string> files_below(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = fixture::read_file(e.path().string());
  }
  return files;
}

// The inputs every case starts from: the cartridge, a changed copy, a save, a save whose
// checksums are stale, patches between the two cartridges, and a file far too large for a ROM.
void lay_inputs(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir + "out");
  std::vector<std::uint8_t> rom = fixture::build_rom(21);
  ASSERT_TRUE(fixture::write_file(dir + "game.sfc", rom));
  std::vector<std::uint8_t> changed = rom;
  for (std::size_t at : {0x1234u, 0x40000u, 0x40001u, 0xFFFF0u}) changed[at] ^= 0x5A;
  ASSERT_TRUE(fixture::write_file(dir + "b.sfc", changed));
  std::vector<std::uint8_t> sram = fixture::build_sram(21);
  ASSERT_TRUE(fixture::write_file(dir + "game.srm", sram));
  sram[0x10] ^= 0xFF;
  ASSERT_TRUE(fixture::write_file(dir + "stale.srm", sram));
  for (const char* patch : {"p.bps", "p.ips"}) {
    auto made = fixture::run_navero({"patch", "create", dir + "game.sfc", dir + "b.sfc", dir + patch});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  ASSERT_TRUE(fixture::write_file(dir + "huge.sfc", rom));
  fs::resize_file(dir + "huge.sfc", std::uintmax_t(64) << 20);  // sparse: no 64 MiB written
}

std::vector<std::string> with_folder(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> out;
  for (std::string a : args) {
    for (std::size_t at; (at = a.find("{}")) != std::string::npos;) a.replace(at, 2, dir);
    out.push_back(a);
  }
  return out;
}

TEST(windows_cli, outputs_equal_the_linux_builds) {
  NAVERO_NEED_WINDOWS_BUILD(wine);
  const std::string dir = fixture::temp_folder("wincli") + "case/";
  struct {
    std::vector<std::string> args;
    int status;  // the Linux build's, which the Windows build must give too
  } cases[] = {
      {{"report", "{}game.sfc", "1"}, 0},
      {{"report", "{}game.sfc", "10", "class=mage;"}, 0},
      {{"report", "{}game.sfc", "3", "--sram", "{}game.srm", "--slot", "1"}, 0},
      {{"report", "{}game.sfc", "66"}, 0},
      {{"sram", "check", "{}game.srm"}, 0},
      {{"sram", "check", "{}stale.srm"}, 1},
      {{"sram", "fix", "{}stale.srm"}, 0},
      {{"sram", "dump", "{}game.srm", "--slot", "1", "--rom", "{}game.sfc", "--json"}, 0},
      {{"sram", "diff", "{}game.srm", "{}stale.srm"}, 1},
      {{"export", "bitmaps", "{}game.sfc", "{}out", "--format", "bmp"}, 0},
      {{"export", "bitmaps", "{}game.sfc", "{}out", "--format", "png"}, 0},
      {{"export", "rom", "{}game.sfc", "{}out"}, 0},
      {{"disasm", "{}game.sfc", "{}out/listing-\u00e9"}, 0},  // a name beyond ASCII
      {{"labels", "{}game.sfc", "{}out/game.mlb"}, 0},
      {{"labels", "{}game.sfc", "{}out/game.sym", "--format", "sym"}, 0},
      {{"patch", "create", "{}game.sfc", "{}b.sfc", "{}out/made.bps"}, 0},
      {{"patch", "create", "{}game.sfc", "{}b.sfc", "{}out/made.ips"}, 0},
      {{"patch", "apply", "{}game.sfc", "{}p.bps", "{}out/patched.sfc"}, 0},
      {{"patch", "apply", "{}game.sfc", "{}p.ips", "{}out/patched.sfc"}, 0},
      {{"gfx", "decompress", "{}game.sfc", "$15:CC67", "{}out/stream.bin"}, 0},
      {{"text", "export", "{}game.sfc", "{}out/game.po"}, 0},
      {{"report", "{}huge.sfc", "1"}, 1},
      {{"report", "{}out", "1"}, 1},
      {{"patch", "apply", "{}huge.sfc", "{}p.bps", "{}out/patched.sfc"}, 1},
      {{"sram", "check", "{}out"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = with_folder(c.args, dir);
    std::string what = c.args[0] + " " + c.args[1] + " " + c.args[2];

    lay_inputs(dir);
    fixture::run_result_t linux_run = fixture::run_navero(args);
    ASSERT_EQ(linux_run.status, c.status) << what << ": " << linux_run.err;
    auto linux_files = files_below(dir);

    lay_inputs(dir);
    fixture::run_result_t windows_run = fixture::run_windows(wine, "navero.exe", args);
    EXPECT_EQ(windows_run.status, c.status) << what << ": " << windows_run.err;
    EXPECT_EQ(windows_run.out, linux_run.out) << what;
    EXPECT_EQ(windows_run.err, linux_run.err) << what;
    auto windows_files = files_below(dir);
    EXPECT_EQ(windows_files.size(), linux_files.size()) << what;
    for (const auto& [name, bytes] : linux_files) {
      auto found = windows_files.find(name);
      if (found == windows_files.end()) {
        ADD_FAILURE() << what << ": the Windows build did not write " << name;
      } else {
        EXPECT_TRUE(found->second == bytes) << what << ": " << name << " differs";
      }
    }
  }
}

// The Windows build has no PO parser: reading a catalogue fails with a message that says
// so, and nothing is written.
TEST(windows_cli, text_import_and_room_refuse_with_a_reason) {
  NAVERO_NEED_WINDOWS_BUILD(wine);
  const std::string dir = fixture::temp_folder("wintext") + "case/";
  lay_inputs(dir);
  fixture::run_result_t exported = fixture::run_navero({"text", "export", dir + "game.sfc", dir + "game.po"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<std::vector<std::string>> cases = {
      {"text", "import", dir + "game.sfc", dir + "game.po", dir + "out/new.sfc"},
      {"text", "room", dir + "game.sfc", dir + "game.po"},
  };
  for (const auto& args : cases) {
    fixture::run_result_t run = fixture::run_windows(wine, "navero.exe", args);
    EXPECT_EQ(run.status, 1) << args[1] << ": " << run.err;
    EXPECT_NE(run.err.find(dir + "game.po: PO catalogues cannot be read by the Windows build"), std::string::npos)
        << args[1] << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << args[1] << ": " << run.out;
  }
  EXPECT_FALSE(fs::exists(dir + "out/new.sfc"));
}

}  // namespace
