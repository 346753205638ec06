// The editor in a real window under Xvfb: a frame appears, and closing the window
// ends the process with status 0.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/filedata.h"
#include "tests/support/fixture.h"
#include "tests/smoke/x_session.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;

class EditorSmoke : public ::testing::Test {
 public:
  void SetUp() override {
    std::string xvfb_path = find_program("Xvfb");
    if (xvfb_path.empty()) GTEST_SKIP() << "Xvfb is not installed";
    xdotool = find_program("xdotool");
    import = find_program("import");
    ASSERT_FALSE(xdotool.empty()) << "xdotool is needed";
    ASSERT_FALSE(import.empty()) << "ImageMagick's import is needed";
    display = start_xvfb(xvfb, xvfb_path);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", display.c_str(), 1);
    // Under the sanitizers the system's X, GL and D-Bus libraries report leaks of their own
    // at exit; our code's leaks are checked by the headless tests.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
  }

  // Starts the editor and waits for its window; 0 when none appeared.
  unsigned long start_editor(const std::vector<std::string>& args, const std::string& out = {}) {
    std::vector<std::string> argv{fixture::bin_path("navero-editor")};
    argv.insert(argv.end(), args.begin(), args.end());
    editor.pid = spawn(argv, -1, out);
    unsigned long window = 0;
    auto end = clock_type::now() + std::chrono::seconds(20);
    while (!window && clock_type::now() < end) {
      auto r = fixture::run_program({xdotool, "search", "--name", "^Navero Editor r4$"});
      if (r.status == 0 && !r.out.empty()) window = std::strtoul(r.out.c_str(), nullptr, 10);
      if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window;
  }

  // Closes the window as a window manager would; the editor's exit status.
  std::optional<int> close_editor(unsigned long window) {
    if (!send_close(display, window)) return std::nullopt;
    return editor.wait_for(std::chrono::seconds(20));
  }

  std::string xdotool, import, display;
  child_t xvfb, editor;
};

TEST_F(EditorSmoke, WindowShowsAFrameAndClosesWithStatusZero) {
  unsigned long window = start_editor({});
  ASSERT_NE(window, 0u) << "no window titled \"Navero Editor r4\"";

  // A frame appears: the client area shows the backdrop colour, not black.
  std::optional<frame_t> frame;
  std::size_t backdrop = 0;
  auto end = clock_type::now() + std::chrono::seconds(20);
  while (clock_type::now() < end) {
    auto r = fixture::run_program({import, "-window", std::to_string(window), "-depth", "8", "ppm:-"});
    frame = parse_ppm(r.out);
    backdrop = 0;
    if (frame)
      for (std::size_t i = 0; i + 2 < frame->rgb.size(); i += 3)
        if (frame->rgb[i] == 41 && frame->rgb[i + 1] == 51 && frame->rgb[i + 2] == 61) ++backdrop;
    if (frame && backdrop * 10 >= std::size_t(frame->width) * std::size_t(frame->height) * 9) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(frame) << "no picture of the window";
  EXPECT_EQ(frame->width, 700);
  EXPECT_EQ(frame->height, 440);
  EXPECT_GE(backdrop * 10, std::size_t(frame->width) * std::size_t(frame->height) * 9)
      << "the window does not show the editor's frame";

  std::optional<int> status = close_editor(window);
  ASSERT_TRUE(status) << "the editor kept running after its window was closed";
  EXPECT_EQ(*status, 0);
}

TEST_F(EditorSmoke, LoadsTheFilesNamedOnTheCommandLine) {
  char dir[] = "/tmp/navero_smoke_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  std::string rom = std::string(dir) + "/game.sfc", bad = std::string(dir) + "/bad.sfc";
  std::string out = std::string(dir) + "/out.txt";
  auto image = fixture::build_rom(3);
  ASSERT_TRUE(qo::file_write(image.data(), image.size(), rom));
  ASSERT_TRUE(qo::file_write("not a game", 10, bad));
  struct case_t {
    std::string path, expected;
  };
  for (const auto& k : {case_t{rom, "building lists..."}, case_t{bad, "is not a compatible ROM!"}}) {
    unsigned long window = start_editor({k.path, "--scale", "1"}, out);
    ASSERT_NE(window, 0u);
    std::optional<int> status = close_editor(window);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    qo::filedata_t printed;
    ASSERT_TRUE(qo::file_load(printed, out));
    std::string text(printed.storage.begin(), printed.storage.begin() + printed.size);
    EXPECT_NE(text.find(k.expected), std::string::npos) << text;
  }
  for (const auto& f : {rom, bad, out}) std::remove(f.c_str());
  ::rmdir(dir);
}

TEST(EditorArguments, BadArgumentsAreAUsageError) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--scale", "0"}, {"--scale", "x"}, {"--frobnicate"}, {"a.rom", "b.srm", "c"}}) {
    std::vector<std::string> argv{fixture::bin_path("navero-editor")};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = fixture::run_program(argv);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("usage"), std::string::npos);
  }
}

}  // namespace
