// Registers a test event listener (from a static initialiser: the support objects are linked
// into every test program) that gives each test its own folder and environment.
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/system.h"
#include "tests/support/fixture.h"

namespace fixture {
namespace {

// Variables the product or the tools read for the user's folders and temporary files.
constexpr const char* redirected[] = {"HOME",           "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                      "XDG_STATE_HOME", "TMPDIR"};

// State of the one running test: OnTestStart fills it and OnTestEnd empties it.
struct sandbox_t {
  std::string folder;
  std::vector<std::string> extra;  // folders made elsewhere for this test
  // saved[k] is what redirected[k] held before the test, or nullopt if it was unset, so OnTestEnd
  // can restore or unset it.
  std::vector<std::optional<std::string>> saved;
};

// A function-local static is built on first use, so it does not depend on the order in which
// `registered` is initialised.
sandbox_t& current() {
  static sandbox_t s;
  return s;
}

// The runner's temporary folder (TEST_TMPDIR, then TMPDIR, then /tmp).
std::string base_folder() {
  for (const char* name : {"TEST_TMPDIR", "TMPDIR"}) {
    const char* v = std::getenv(name);
    // A set but empty variable is skipped.
    if (v && *v) return v;
  }
  return "/tmp";
}

// mkdtemp replaces the trailing XXXXXX in place and needs a writable, NUL-terminated buffer. The
// result gets a "/" appended, or is empty on failure.
std::string make_temp(const std::string& pattern) {
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return std::string(buf.data()) + "/";
}

class listener_t : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    sandbox_t& s = current();
    s.folder = make_temp(base_folder() + "/navero-test-XXXXXX");
    // On failure the environment is left untouched and saved stays empty; OnTestEnd then returns
    // at once.
    if (s.folder.empty()) {
      ADD_FAILURE() << "cannot create a temporary folder below " << base_folder();
      return;
    }
    // values[k] pairs with redirected[k] in the same order, e.g. XDG_CACHE_HOME becomes
    // <folder>home/.cache.
    const std::string values[] = {s.folder + "home",         s.folder + "home/.local/share", s.folder + "home/.cache",
                                  s.folder + "home/.config", s.folder + "home/.local/state", s.folder + "tmp"};
    s.saved.clear();
    for (std::size_t k = 0; k < std::size(redirected); ++k) {
      const char* old = std::getenv(redirected[k]);
      s.saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
      // The folder is created before setenv, so each variable names a folder that exists.
      std::filesystem::create_directories(values[k]);
      ::setenv(redirected[k], values[k].c_str(), 1);
    }
    qo::set_machine_folder(s.folder + "machine/");
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    sandbox_t& s = current();
    if (s.folder.empty()) return;
    for (std::size_t k = 0; k < s.saved.size(); ++k) {
      if (s.saved[k]) ::setenv(redirected[k], s.saved[k]->c_str(), 1);
      else ::unsetenv(redirected[k]);
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing.
    for (const std::string& f : s.extra) std::filesystem::remove_all(f, ignored);
    std::filesystem::remove_all(s.folder, ignored);
    // The reset makes sandbox_folder() empty between tests and keeps extra from carrying over.
    s = sandbox_t{};
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new listener_t);
  return true;
}();

}  // namespace

const std::string& sandbox_folder() { return current().folder; }

std::string program_temp_folder(const std::string& tag) {
  std::string folder = temp_folder(tag);
  struct statvfs st;
  // The temp_folder result is returned unchanged when it is empty, when statvfs fails, or when its
  // file system allows execution.
  if (folder.empty() || ::statvfs(folder.c_str(), &st) != 0 || !(st.f_flag & ST_NOEXEC)) return folder;
  // remove, not remove_all: the folder was just made and is still empty.
  std::filesystem::remove(folder);
  folder = make_temp(std::string(NAVERO_BIN_DIR) + "/../navero-" + tag + "-XXXXXX");
  // Recorded in extra so OnTestEnd removes it with the test's folder.
  if (!folder.empty()) current().extra.push_back(folder);
  return folder;
}

}  // namespace fixture
