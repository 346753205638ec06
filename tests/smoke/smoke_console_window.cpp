// The console window in a real window under Xvfb with a window manager: started with standard
// output in a file, the editor opens its console with the first report, beside its window and
// without taking the keyboard; closing the console leaves the editor running.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "editor/console_window.h"
#include "tests/smoke/editor_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;

class console_window_smoke : public editor_session_t {
 public:
  console_window_smoke() : editor_session_t("smoke-console-window") {}

  // Whether a window titled exactly so is shown now.
  bool shown(const std::string& title) {
    std::string ids;
    return xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}, &ids) && !ids.empty();
  }
  bool wait_shown(const std::string& title, bool on, std::chrono::seconds limit) {
    auto end = clock_type::now() + limit;
    while (shown(title) != on) {
      if (clock_type::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
};

TEST_F(console_window_smoke, opens_with_a_report_when_output_goes_to_a_file_and_closing_it_keeps_the_editor) {
  const unsigned long window = start_editor({rom}, "Navero Editor");
  ASSERT_NE(window, 0u) << errors();
  // xdotool's patterns do not take the dash in the title as it stands.
  ASSERT_EQ(std::string(navero_edit::console_title), "Navero Editor \xE2\x80\x94 Console");
  const std::string title = "Navero Editor .* Console";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(shown(title)) << "open before anything was printed";

  ASSERT_NO_FATAL_FAILURE(print_provinces(window));
  ASSERT_TRUE(wait_shown(title, true, std::chrono::seconds(10)))
      << "no console window after a report; windows: " << fixture::run_program({session.wmctrl, "-l"}).out;
  const unsigned long console = find_window(session.xdotool, title, std::chrono::seconds(5));
  ASSERT_NE(console, 0u);
  EXPECT_NE(printed().find("provinces:"), std::string::npos) << "standard output still gets the report";
  // Window managers show _NET_WM_NAME, UTF-8: the dash reads as a dash, not as Latin-1 bytes.
  if (const std::string xprop = find_program("xprop"); !xprop.empty()) {
    const fixture::run_result_t name = fixture::run_program({xprop, "-id", std::to_string(console), "_NET_WM_NAME"});
    EXPECT_EQ(name.out, "_NET_WM_NAME(UTF8_STRING) = \"Navero Editor \xE2\x80\x94 Console\"\n") << name.err;
  } else if (tools_required()) {
    FAIL() << "xprop is missing";
  }
  std::string active;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(xdo({"getactivewindow"}, &active));
  EXPECT_EQ(std::strtoul(active.c_str(), nullptr, 10), window) << "the console took the focus";

  ASSERT_TRUE(session.close(console));
  EXPECT_TRUE(wait_shown(title, false, std::chrono::seconds(10))) << "the console did not close";
  EXPECT_FALSE(editor.wait_for(std::chrono::milliseconds(500))) << "closing the console ended the editor";
  EXPECT_TRUE(shown("Navero Editor"));

  ASSERT_TRUE(session.close(window));
  std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(status) << "the editor kept running after its window was closed";
  EXPECT_EQ(*status, 0);
}

}  // namespace
