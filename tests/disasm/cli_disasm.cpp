// navero disasm: usage, refused ROMs, the default database next to the binaries, --db.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/fixture_code.h"
#include "tests/support/run_program.h"

namespace {

// Every test writes its ROM to game.sfc in its own temporary folder.
std::string write_rom(const std::string& folder, const std::vector<std::uint8_t>& image) {
  std::string path = folder + "game.sfc";
  fixture::write_file(path, image);
  return path;
}

// Status 2 marks a usage error: missing arguments, a third positional argument, or --db with no
// value, which the message names.
TEST(cli_disasm, usage_errors) {
  EXPECT_EQ(fixture::run_navero({"disasm"}).status, 2);
  EXPECT_EQ(fixture::run_navero({"disasm", "only-rom"}).status, 2);
  EXPECT_EQ(fixture::run_navero({"disasm", "a", "b", "c"}).status, 2);
  auto r = fixture::run_navero({"disasm", "a", "b", "--db"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--db"), std::string::npos);
}

TEST(cli_disasm, refuses_a_rom_that_is_not_the_game) {
  std::string folder = fixture::temp_folder("cli-disasm-bad");
  // One MiB of zeros is not accepted as the game. The run exits with status 1, writes nothing on
  // standard output and no sysops.txt content, and the error begins with the ROM's path.
  std::vector<std::uint8_t> image(0x100000, 0);
  std::string rom = write_rom(folder, image);
  auto r = fixture::run_navero({"disasm", rom, folder + "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind(rom + " is not a compatible ROM!\n", 0), 0u) << r.err;
  EXPECT_EQ(fixture::read_file(folder + "out/sysops.txt"), "");
}

TEST(cli_disasm, output_folder_that_cannot_be_made_fails) {
  std::string folder = fixture::temp_folder("cli-disasm-folder");
  std::string rom = write_rom(folder, fixture::build_rom(4));
  // A plain file stands where the folder taken must be, so taken/out cannot be made, and the file
  // keeps its content.
  fixture::write_file(folder + "taken", std::vector<std::uint8_t>{'x'});
  auto r = fixture::run_navero({"disasm", rom, folder + "taken/out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot create the folder"), std::string::npos);
  EXPECT_EQ(fixture::read_file(folder + "taken"), "x");
}

TEST(cli_disasm, default_database_names_hardware_registers) {
  std::string folder = fixture::temp_folder("cli-disasm");
  // The ROM is given with a copier header and still loads.
  std::string rom = write_rom(folder, fixture::with_copier_header(fixture::build_rom(3)));
  auto r = fixture::run_navero({"disasm", rom, folder + "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The run's progress is on standard error; it writes files, no result text.
  EXPECT_NE(r.err.find("loading disassembler configuration\npopulating maps\n"), std::string::npos);
  EXPECT_NE(r.err.find("disassembly complete.\n\n"), std::string::npos);
  EXPECT_EQ(r.out, "");
  // Without --db, the database copied into the output folder names the hardware registers.
  std::string copy = fixture::read_file(folder + "out/navero.db.txt");
  EXPECT_NE(copy.find("2100 = INIDISP;"), std::string::npos);
  EXPECT_NE(copy.find("420b = MDMAEN;"), std::string::npos);
  EXPECT_NE(copy.find("4300 = DMAP0;"), std::string::npos);
  std::string all;
  for (const char* region : {"bios.code1", "bios.code5", "bios.code9"})
    all += fixture::read_file(folder + "out/disasm/" + region + ".asm");
  EXPECT_NE(all.find("snes."), std::string::npos);
}

TEST(cli_disasm, db_option_chooses_the_configuration) {
  std::string folder = fixture::temp_folder("cli-disasm-db");
  // The fixture supplies a ROM together with database text written for it; the output folder is
  // given with a trailing slash.
  auto f = fixture::build_code_fixture(5);
  std::string rom = write_rom(folder, f.rom);
  fixture::write_file(folder + "my.db.txt",
                      {reinterpret_cast<const std::uint8_t*>(f.db_text.data()), f.db_text.size()});
  auto r = fixture::run_navero({"disasm", rom, folder + "out/", "--db", folder + "my.db.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The comment comes from the database given with --db.
  EXPECT_NE(fixture::read_file(folder + "out/disasm/bios.code0.reset.asm").find("; reset vector entry\n"),
            std::string::npos);
  // The copy is of the chosen database, so the default register names are absent.
  EXPECT_EQ(fixture::read_file(folder + "out/navero.db.txt").find("INIDISP"), std::string::npos);
}

}  // namespace
