// navero-editor --demo and --scale in a real window: the synthetic cartridge and save written
// to the cache folder and opened under a title that says "demo"; a scale too large for the
// screen's work area becomes the largest that fits, said on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/smoke/editor_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;

// Fixture for the demo and scale tests: it points XDG_CACHE_HOME and XDG_STATE_HOME into the
// test's own folder, so the demo files land where the test reads them back.
class demo_smoke : public editor_session_t {
 public:
  demo_smoke() : editor_session_t("smoke-demo") {}
  void SetUp() override {
    editor_session_t::SetUp();
    // When the base setup failed or skipped the test, the environment is left as it was.
    if (HasFatalFailure() || IsSkipped()) return;
    ::setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder + "state").c_str(), 1);
  }
  // The variables are unset before the base teardown, so a later test in the same process does not
  // inherit this test's folders.
  void TearDown() override {
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_STATE_HOME");
    editor_session_t::TearDown();
  }
  // A fatal assertion here returns only from this helper, so the calling test keeps running after
  // a failed close.
  void close_and_expect_success(unsigned long window) {
    ASSERT_TRUE(session.close(window));
    std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
    ASSERT_TRUE(status) << "the editor kept running after its window was closed";
    EXPECT_EQ(*status, 0);
  }
};

TEST_F(demo_smoke, demo_writes_the_synthetic_files_and_says_demo_in_the_title) {
  // The title is matched as a pattern, so its dots and parentheses are escaped.
  const unsigned long window = start_editor({"--demo"}, "demo\\.srm - Navero Editor \\(demo\\)");
  ASSERT_NE(window, 0u) << errors();
  // The written files must equal byte for byte what the fixture builds with argument 1.
  const std::vector<std::uint8_t> rom = fixture::build_rom(1), sram = fixture::build_sram(1);
  EXPECT_EQ(fixture::read_bytes(folder + "cache/navero/demo.sfc"), rom);
  EXPECT_EQ(fixture::read_bytes(folder + "cache/navero/demo.srm"), sram);
  close_and_expect_success(window);
}

// With 16 the warning must appear on standard error; with 1 it must not. In both cases the window
// must lie wholly inside the display.
TEST_F(demo_smoke, a_scale_too_large_for_the_work_area_becomes_the_largest_that_fits) {
  struct {
    const char* scale;
    bool said;
  } cases[] = {{"16", true}, {"1", false}};
  for (const auto& c : cases) {
    std::vector<std::string> argv{fixture::bin_path("navero-editor"), rom, "--scale", c.scale};
    editor.pid = spawn(argv, -1, out, folder + "err.txt");
    const unsigned long window = find_window(session.xdotool, "Navero Editor", std::chrono::seconds(20));
    ASSERT_NE(window, 0u) << errors();
    EXPECT_EQ(errors().find("does not fit the screen's work area") != std::string::npos, c.said) << errors();
    std::string geometry;
    ASSERT_TRUE(xdo({"getwindowgeometry", "--shell", std::to_string(window)}, &geometry));
    std::string screen;
    ASSERT_TRUE(xdo({"getdisplaygeometry"}, &screen));
    // getdisplaygeometry prints width and height separated by a space, for example "1280 1024":
    // atoi takes 1280 from the start and 1024 from just after the space.
    const int screen_w = std::atoi(screen.c_str()), screen_h = std::atoi(screen.c_str() + screen.find(' ') + 1);
    // Reads the number after a key in the --shell output, for example 12 from "X=12"; a missing
    // key gives -1, which fails the checks against 0.
    auto value = [&](const char* key) {
      const std::size_t at = geometry.find(key);
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::string(key).size());
    };
    EXPECT_GE(value("X="), 0) << geometry;
    EXPECT_GE(value("Y="), 0) << geometry;
    EXPECT_LE(value("X=") + value("WIDTH="), screen_w) << geometry;
    EXPECT_LE(value("Y=") + value("HEIGHT="), screen_h) << geometry;
    // Each case closes its window before the next one starts, so the next find_window cannot pick
    // up the old window.
    close_and_expect_success(window);
  }
}

}  // namespace
