// The editor in a real window under Xvfb with a window manager: a frame appears, and
// closing the window ends the process with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/filedata.h"
#include "tests/smoke/x_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;

// Fixture that starts an X session for each test, then runs the editor binary in it with standard
// error sent to a file; xdotool finds the editor's window and import captures it.
class EditorSmoke : public ::testing::Test {
 public:
  void SetUp() override {
    SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "wmctrl", "xdotool", "import");
    import = find_program("import");
    // An empty string means the session started; otherwise it holds the reason, and the test stops
    // before using xdotool or display.
    std::string failed = session.start();
    ASSERT_TRUE(failed.empty()) << failed;
    xdotool = session.xdotool;
    display = session.display;
    // Under the sanitizers the system's X, GL and D-Bus libraries report leaks of their own
    // at exit; our code's leaks are checked by the headless tests.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
  }

  // Starts the editor and waits for its window; 0 when none appeared.
  unsigned long start_editor(const std::vector<std::string>& args, const std::string& out = {}) {
    std::vector<std::string> argv{fixture::bin_path("navero-editor")};
    argv.insert(argv.end(), args.begin(), args.end());
    // The file name carries the test process's id, so test processes running side by side do not
    // share it; TearDown removes it.
    err_path = "/tmp/navero_smoke_err_" + std::to_string(::getpid()) + ".txt";
    editor.pid = spawn(argv, -1, out, err_path);
    // Waits up to 20 seconds for a window whose name matches "Navero Editor"; 0 means none
    // appeared.
    return find_window(xdotool, "Navero Editor", std::chrono::seconds(20));
  }

  // Closes the window through the window manager; the editor's exit status.
  std::optional<int> close_editor(unsigned long window) {
    // If the close request fails, nothing is waited for. Otherwise the result is nullopt when the
    // editor is still running after 20 seconds.
    if (!session.close(window)) return std::nullopt;
    return editor.wait_for(std::chrono::seconds(20));
  }

  // What the editor wrote to standard error.
  std::string errors() {
    qo::filedata_t f;
    // An unreadable file gives empty text.
    std::string text = qo::file_load(f, err_path) ? std::string(f.storage.begin(), f.storage.begin() + f.size) : "";
    // A 1 ms wait serves as a check on whether the editor has already exited.
    std::optional<int> ended = editor.wait_for(std::chrono::milliseconds(1));
    text += ended ? " (it ended with status " + std::to_string(*ended) + ")" : " (it is still running)";
    const std::string gdb = find_program("gdb");
    // If the editor is still running and gdb is present, a backtrace of the attached process is
    // added to show where it is stuck.
    if (!ended && !gdb.empty())
      text += fixture::run_program({gdb, "-p", std::to_string(editor.pid), "-batch", "-ex", "bt"}).out;
    // Every window name on the display is added, along with xdotool's status, so a title that did
    // not match can be seen.
    auto all = fixture::run_program({xdotool, "search", "--name", "."});
    return text + "; windows on " + display + ": " + all.out + " " + all.err + " status " + std::to_string(all.status);
  }
  void TearDown() override {
    // An empty err_path means no editor was started.
    if (!err_path.empty()) std::remove(err_path.c_str());
  }

  x_session_t session;
  std::string xdotool, import, display, err_path;
  child_t editor;
};

TEST_F(EditorSmoke, WindowShowsAFrameAndClosesWithStatusZero) {
  unsigned long window = start_editor({});
  ASSERT_NE(window, 0u) << "no window titled \"Navero Editor\"; the editor wrote: " << errors();

  // A frame appears: the editor's backdrop colour shows around its controls (a tenth of
  // the client area at least), not black.
  std::optional<frame_t> frame;
  std::size_t backdrop = 0;
  auto end = clock_type::now() + std::chrono::seconds(20);
  // Captures the window again and again until a tenth of the pixels match or 20 seconds pass; at
  // 700 by 440, that is 30800 of 308000 pixels.
  while (clock_type::now() < end) {
    // import writes the window to standard output as an 8-bit PPM.
    auto r = fixture::run_program({import, "-window", std::to_string(window), "-depth", "8", "ppm:-"});
    frame = parse_ppm(r.out);
    // Counted afresh for each capture, so pixels from an earlier picture are never added in.
    backdrop = 0;
    if (frame)
      for (std::size_t i = 0; i + 2 < frame->rgb.size(); i += 3)
        if (frame->rgb[i] == 41 && frame->rgb[i + 1] == 51 && frame->rgb[i + 2] == 61) ++backdrop;
    if (frame && backdrop * 10 >= std::size_t(frame->width) * std::size_t(frame->height)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(frame) << "no picture of the window";
  EXPECT_EQ(frame->width, 700);
  EXPECT_EQ(frame->height, 440);
  EXPECT_GE(backdrop * 10, std::size_t(frame->width) * std::size_t(frame->height))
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
  // Each case starts a new editor with the file at scale 1 and closes it with status 0, then looks
  // for the case's line in the output file. A file that is not a ROM is reported without ending
  // the editor.
  for (const auto& k : {case_t{rom, "building lists..."}, case_t{bad, "is not a compatible ROM!"}}) {
    unsigned long window = start_editor({k.path, "--scale", "1"}, out);
    ASSERT_NE(window, 0u) << errors();
    std::optional<int> status = close_editor(window);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    qo::filedata_t printed;
    ASSERT_TRUE(qo::file_load(printed, out));
    std::string text(printed.storage.begin(), printed.storage.begin() + printed.size);
    EXPECT_NE(text.find(k.expected), std::string::npos) << text;
  }
  // Skipped when an ASSERT above returned early.
  for (const auto& f : {rom, bad, out}) std::remove(f.c_str());
  ::rmdir(dir);
}

// Runs without an X session. A scale of 0, a scale that is not a number, an unknown option, or
// three files must each exit with status 2 and print "usage".
TEST(EditorArguments, BadArgumentsAreAUsageError) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--scale", "0"}, {"--scale", "x"}, {"--frobnicate"}, {"a.rom", "b.srm", "c"}}) {
    std::vector<std::string> argv{fixture::bin_path("navero-editor")};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = fixture::run_program(argv);
    // args[0] names the failing case.
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("usage"), std::string::npos);
  }
}

}  // namespace
