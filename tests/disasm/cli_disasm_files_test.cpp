// navero disasm and the files around it: the database it reads is never overwritten, files it
// cannot write fail the run, a --db file that is missing is an error.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture.h"
#include "tests/support/fixture_code.h"
#include "tests/support/run_program.h"

namespace {

// A database the parser cannot read to its end (a repeated key), with a second
// top-level section and an include line: a copy written from the parsed tree loses all three.
const std::string user_db =
    "navero {\n"
    "\tbios {\n"
    "\t\tfunc {\n"
    "\t\t\t9fd0 = vm_enter;\n"
    "\t\t\t9fd0 = vm_enter_again;\n"
    "\t\t\ta000 = after_the_stop;\n"
    "\t\t}\n"
    "\t}\n"
    "}\n"
    "notes { keep = me; }\n"
    "#include \"extra.db.txt\"\n";

TEST(cli_disasm_files, the_database_read_is_never_overwritten_by_its_copy) {
  struct case_t {
    const char* name;
    std::string (*out_folder)(const std::string& root);  // the DIR argument naming the db's folder
  } cases[] = {
      {"same path", [](const std::string& r) { return r + "db"; }},
      {"other spelling", [](const std::string& r) { return r + "db/../db/."; }},
      {"through a linked folder",
       [](const std::string& r) {
         std::filesystem::create_directory_symlink(r + "db", r + "alias");
         return r + "alias";
       }},
  };
  auto f = fixture::build_code_fixture(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string r = fixture::temp_folder("disasm-db");
    std::filesystem::create_directory(r + "db");
    ASSERT_TRUE(fixture::write_file(r + "game.sfc", f.rom));
    std::string db = r + "db/navero.db.txt";
    ASSERT_TRUE(fixture::write_file(db, {reinterpret_cast<const std::uint8_t*>(user_db.data()), user_db.size()}));
    auto result = fixture::run_navero({"disasm", r + "game.sfc", c.out_folder(r), "--db", db});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fixture::read_file(db), user_db);
    EXPECT_NE(result.err.find("navero.db.txt is the database this run reads"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("reading stopped at line 5"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(db + ".bak"));
    EXPECT_NE(fixture::read_file(r + "db/sysops.txt"), "") << "the rest of the run goes on";
  }
}

TEST(cli_disasm_files, files_that_cannot_be_written_fail_the_run) {
  const std::string r = fixture::temp_folder("disasm-blocked");
  ASSERT_TRUE(fixture::write_file(r + "game.sfc", fixture::build_rom(4)));
  std::filesystem::create_directory(r + "out");
  ASSERT_TRUE(fixture::write_file(r + "out/disasm", std::vector<std::uint8_t>{'x'}));  // where a folder belongs
  auto result = fixture::run_navero({"disasm", r + "game.sfc", r + "out"});
  EXPECT_EQ(result.status, 1);
  // The console lines stay those of a run; the failures are listed on standard error.
  EXPECT_NE(result.err.find("disassembly complete.\n\n"), std::string::npos);
  for (const char* name : {"disasm/vm_op.db.txt", "disasm/bios.code0.reset.asm", "disasm/endovl.asm"})
    EXPECT_NE(result.err.find(r + "out/" + name), std::string::npos) << name << "\n" << result.err;
  EXPECT_NE(result.err.find("were not written"), std::string::npos);
  EXPECT_EQ(fixture::read_file(r + "out/disasm"), "x");
  EXPECT_NE(fixture::read_file(r + "out/sysops.txt"), "") << "what can be written is written";
}

TEST(cli_disasm_files, a_missing_db_file_is_an_error) {
  const std::string r = fixture::temp_folder("disasm-nodb");
  ASSERT_TRUE(fixture::write_file(r + "game.sfc", fixture::build_rom(4)));
  auto result = fixture::run_navero({"disasm", r + "game.sfc", r + "out", "--db", r + "missing.db.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(r + "missing.db.txt"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(r + "out/sysops.txt"));
}

}  // namespace
