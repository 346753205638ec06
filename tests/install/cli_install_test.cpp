// The install rules and the Debian package: what lands where, and that the installed
// programs run from their prefix with the installed, read-only database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Two parent_path steps climb from the built program to the folder above its own, e.g.
// <build>/bin/navero gives <build>; both cmake --install and the CPackConfig.cmake lookup below
// use that folder.
std::string build_dir() { return fs::path(fixture::bin_path("navero")).parent_path().parent_path().string(); }

// Debian package of each outside program the checks run.
const char* package_of(const std::string& name) {
  // Every name not matched here falls through to cmake, which also covers cpack; bash is named on
  // its own.
  if (name == "desktop-file-validate") return "desktop-file-utils";
  if (name == "man") return "man-db";
  if (name == "dpkg-deb") return "dpkg";
  return name == "bash" ? "bash" : "cmake";
}

// Runs an outside program; where it is missing the test stops (a failure where tools are
// required, a skip elsewhere).
#define RUN_TOOL(result, name, ...)                                                        \
  fixture::run_result_t result;                                                            \
  {                                                                                        \
    std::string path_ = fixture::need_program(name, package_of(name));                     \
    if (path_.empty()) GTEST_SKIP() << name << " is not installed";                        \
    std::vector<std::string> argv_{path_};                                                 \
    for (const std::string& a : std::vector<std::string>(__VA_ARGS__)) argv_.push_back(a); \
    result = fixture::run_program(argv_);                                                  \
  }

// Every file below a folder with its content, to see that a run changed nothing there.
std::string snapshot(const fs::path& dir) {
  std::string all;
  // Only regular files enter the text, so a run that adds or removes only an empty folder leaves
  // the snapshot unchanged.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) all += e.path().string() + "\n" + fixture::read_file(e.path().string());
  return all;
}

class install_test : public ::testing::Test {
 protected:
  void SetUp() override { folder = fixture::temp_folder("install"); }
  // Removing the whole temporary folder also clears the install prefix, the disassembly output and
  // the package folder that the tests place under it.
  void TearDown() override { fs::remove_all(folder); }
  std::string folder;
};

TEST_F(install_test, prefix_holds_programs_data_desktop_entry_manuals_and_completion) {
  const std::string prefix = folder + "prefix";
  // Installing into a prefix inside the temporary folder keeps the build's install rules from
  // touching the system.
  RUN_TOOL(r, "cmake", {"--install", build_dir(), "--prefix", prefix});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* file :
       {"bin/navero", "bin/navero-editor", "share/navero/disasm_map/navero.db.txt",
        "share/applications/navero-editor.desktop", "share/mime/packages/navero-editor.xml",
        "share/icons/hicolor/48x48/apps/navero-editor.png", "share/icons/hicolor/256x256/apps/navero-editor.png",
        "share/man/man1/navero.1.gz", "share/man/man1/navero-editor.1.gz", "share/bash-completion/completions/navero"})
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
  // The first eight bytes must be the PNG signature, so the icon is a real PNG file and not just
  // any file with that name.
  EXPECT_EQ(fixture::read_file(prefix + "/share/icons/hicolor/48x48/apps/navero-editor.png").substr(0, 8),
            std::string("\x89PNG\r\n\x1a\n", 8));

  // The installed programs.
  auto version = fixture::run_program({prefix + "/bin/navero", "--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with start 0 can only match at position 0, so this is a test that the output starts with
  // the text.
  EXPECT_EQ(version.out.rfind("navero ", 0), 0u) << version.out;
  auto help = fixture::run_program({prefix + "/bin/navero-editor", "--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_NE(help.out.find("usage: navero-editor"), std::string::npos) << help.out;

  const std::string rom = folder + "game.sfc";
  ASSERT_TRUE(fixture::write_file(rom, fixture::build_rom(5)));
  auto report = fixture::run_program({prefix + "/bin/navero", "report", rom, "1"});
  EXPECT_EQ(report.status, 0) << report.err;
  // The installed program must print exactly what the build-tree program prints for the same ROM
  // and argument.
  EXPECT_EQ(report.out, fixture::run_navero({"report", rom, "1"}).out);

  // The disassembly finds the installed database (hardware register names) and leaves
  // the installed tree as it was.
  const fs::path share = prefix + "/share/navero";
  // Taken before the disassembly and compared after it, so any file the run writes or changes
  // under the installed data fails the test.
  const std::string before = snapshot(share);
  auto disasm = fixture::run_program({prefix + "/bin/navero", "disasm", rom, folder + "out"});
  ASSERT_EQ(disasm.status, 0) << disasm.err;
  // The output folder gets its own copy of the database; that register line in it shows that the
  // installed database was the one found.
  EXPECT_NE(fixture::read_file(folder + "out/navero.db.txt").find("2100 = INIDISP;"), std::string::npos);
  std::string listings;
  // One mention of the prefix in any of the three listings is enough, so the listings are joined
  // before the search.
  for (const char* region : {"bios.code1", "bios.code5", "bios.code9"})
    listings += fixture::read_file(folder + "out/disasm/" + region + ".asm");
  EXPECT_NE(listings.find("snes."), std::string::npos);
  EXPECT_EQ(snapshot(share), before);

  RUN_TOOL(validate, "desktop-file-validate", {prefix + "/share/applications/navero-editor.desktop"});
  EXPECT_EQ(validate.status, 0);
  // Both streams must be empty, so a warning fails the test even when the validator exits with 0.
  EXPECT_EQ(validate.out + validate.err, "");

  for (const char* page : {"navero.1.gz", "navero-editor.1.gz"}) {
    // man -l formats the local file, and --warnings sends formatting problems to stderr, which
    // must stay empty.
    RUN_TOOL(man, "man", {"--warnings", "-l", prefix + "/share/man/man1/" + page});
    EXPECT_EQ(man.status, 0) << page;
    EXPECT_EQ(man.err, "") << page;
    EXPECT_NE(man.out.find("SYNOPSIS"), std::string::npos) << page;
  }
}

TEST_F(install_test, debian_package_lists_the_files_and_depends_on_sdl) {
  RUN_TOOL(r, "cpack", {"-G", "DEB", "--config", build_dir() + "/CPackConfig.cmake", "-B", folder + "pkg"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string deb;
  // If the folder holds more than one .deb, the last one the iterator yields is the one checked.
  for (const auto& e : fs::directory_iterator(folder + "pkg"))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << r.out;

  RUN_TOOL(contents, "dpkg-deb", {"-c", deb});
  ASSERT_EQ(contents.status, 0) << contents.err;
  for (const char* file :
       {"./usr/bin/navero", "./usr/bin/navero-editor", "./usr/share/navero/disasm_map/navero.db.txt",
        "./usr/share/applications/navero-editor.desktop", "./usr/share/man/man1/navero.1.gz",
        "./usr/share/man/man1/navero-editor.1.gz", "./usr/share/icons/hicolor/48x48/apps/navero-editor.png",
        "./usr/share/bash-completion/completions/navero"})
    EXPECT_NE(contents.out.find(std::string(file) + "\n"), std::string::npos) << file;

  // dpkg-deb -f prints only the named control field of the package.
  RUN_TOOL(depends, "dpkg-deb", {"-f", deb, "Depends"});
  EXPECT_NE(depends.out.find("libsdl2-2.0-0"), std::string::npos) << depends.out;
  RUN_TOOL(description, "dpkg-deb", {"-f", deb, "Description"});
  EXPECT_NE(description.out.find("No game data is included."), std::string::npos) << description.out;
}

TEST(bash_completion, completes_commands_subcommands_and_options) {
  // Runs the completion function as bash would, against the built navero.
  const std::string script = std::string(NAVERO_SOURCE_DIR) + "/resources/completion/navero";
  // Arguments of bash -c: $1 the script, $2 the program, then the words after it.
  const std::string bash = fixture::need_program("bash", "bash");
  // This is a plain test with no fixture, so it skips on its own when bash is missing.
  if (bash.empty()) GTEST_SKIP() << "bash is not installed";
  auto complete = [&](std::vector<std::string> words) {
    std::vector<std::string> args{bash,
                                  "-c",
                                  "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _navero; "
                                  "printf '%s\\n' \"${COMPREPLY[@]}\"",
                                  "bash",
                                  script,
                                  fixture::bin_path("navero")};
    args.insert(args.end(), words.begin(), words.end());
    return fixture::run_program(args).out;
  };
  EXPECT_NE(complete({""}).find("report\n"), std::string::npos);
  // Exact equality shows that only these two commands start with "sr", one per line.
  EXPECT_EQ(complete({"sr"}), "sram\nsram-test\n");
  const std::string sram = complete({"sram", ""});
  EXPECT_NE(sram.find("check\n"), std::string::npos) << sram;
  EXPECT_NE(sram.find("fix\n"), std::string::npos) << sram;
  EXPECT_NE(sram.find("dump\n"), std::string::npos) << sram;
  EXPECT_EQ(complete({"patch", ""}), "apply\ncreate\n");
  EXPECT_EQ(complete({"export", "bitmaps", "rom", "dir", "--format", ""}), "bmp\npng\n");
  EXPECT_EQ(complete({"report", "rom", "1", "--s"}), "--slot\n--sram\n");
  EXPECT_EQ(complete({"report", "rom", "1", "--slot", ""}), "0\n1\n2\n");
}

}  // namespace
