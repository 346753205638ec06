// Running the Windows build of the command-line tool under Wine, beside the Linux build.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace fixture {

// The Windows programs' folder (NAVERO_WINDOWS_BIN, set by the test command after the
// Windows build), or empty when these tests are not asked for.
inline std::string windows_bin() {
  const char* bin = std::getenv("NAVERO_WINDOWS_BIN");
  if (!bin || !*bin) return {};
  std::string folder = bin;
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Wine's own folder: WINEPREFIX as set, else "wine" beside the Windows build's bin folder,
// the one the build itself uses. Shared by every test, so Wine starts it once.
inline void use_build_wine_prefix(const std::string& bin) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix || !*prefix) ::setenv("WINEPREFIX", (bin + "../wine").c_str(), 1);
  ::setenv("WINEDEBUG", "-all", 1);
  ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);  // no offer to download .NET or HTML engines
}

// Standard error less Wine's own lines ("wine: ..."): a helper process of Wine's (its console
// host) sometimes crashes under load and says so on the program's standard error. A crash of the
// program itself still shows in its exit status, which the tests compare.
inline std::string without_wine_lines(const std::string& err) {
  std::string kept;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    if (err.compare(at, 6, "wine: ") != 0) kept.append(err, at, end - at);
    at = end;
  }
  return kept;
}

// Runs bin/<program> under Wine with the arguments.
inline run_result_t run_windows(const std::string& wine, const std::string& program,
                                const std::vector<std::string>& args) {
  std::vector<std::string> argv{wine, windows_bin() + program};
  argv.insert(argv.end(), args.begin(), args.end());
  run_result_t r = run_program(argv);
  r.err = without_wine_lines(r.err);
  return r;
}

}  // namespace fixture

// Skips the test unless the Windows build is asked for; there, a missing program or Wine
// is a failure. Sets `wine` to Wine's path.
#define NAVERO_NEED_WINDOWS_BUILD(wine)                                                             \
  std::string wine;                                                                                 \
  do {                                                                                              \
    std::string bin_ = fixture::windows_bin();                                                      \
    if (bin_.empty()) GTEST_SKIP() << "NAVERO_WINDOWS_BIN is not set (no Windows build to test)";   \
    wine = fixture::find_program("wine");                                                           \
    ASSERT_FALSE(wine.empty()) << "wine is not installed (Debian packages wine and wine64)";        \
    ASSERT_EQ(::access((bin_ + "navero.exe").c_str(), R_OK), 0) << bin_ << "navero.exe is missing"; \
    fixture::use_build_wine_prefix(bin_);                                                           \
  } while (0)
