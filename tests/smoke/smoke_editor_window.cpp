// The editor in a real window under Xvfb with a window manager: the menu clicked with
// xdotool prints a report, F12 lists the elements, the window manager's close ends it with
// status 0, and an unsaved edit makes the close ask first.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/smoke/editor_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;

class editor_window_smoke : public editor_session_t {
 public:
  editor_window_smoke() : editor_session_t("smoke-editor-window") {}

  unsigned long start() { return start_with({rom, sram}); }
  unsigned long start_with(const std::vector<std::string>& files) {
    return start_editor(files, "game.srm - Navero Editor");
  }
  // Waits until the standard output holds the text.
  bool wait_for_output(const std::string& text, std::chrono::seconds limit) {
    auto end = clock_type::now() + limit;
    while (clock_type::now() < end) {
      if (printed().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
};

TEST_F(editor_window_smoke, menu_prints_a_report_and_the_close_button_ends_with_zero) {
  const unsigned long window = start();
  ASSERT_NE(window, 0u) << errors();
  ASSERT_NO_FATAL_FAILURE(print_provinces(window));
  // Printed while the editor runs, not only when it ends.
  EXPECT_TRUE(wait_for_output("provinces:", std::chrono::seconds(10))) << printed();

  // Keys reach the editor: F12 writes the element tree to standard error.
  fixture::run_program({session.wmctrl, "-a", "game.srm - Navero Editor"});
  xdo({"key", "--clearmodifiers", "F12"});
  bool inspected = false;
  for (int i = 0; i < 50 && !inspected; ++i) {
    inspected = errors().find("\"name\":\"title\"") != std::string::npos;
    if (!inspected) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(inspected) << errors();

  ASSERT_EQ(fixture::run_program({session.wmctrl, "-c", "game.srm - Navero Editor"}).status, 0);
  std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(status) << "the editor kept running after its window was closed";
  EXPECT_EQ(*status, 0);
}

TEST_F(editor_window_smoke, closing_with_an_unsaved_edit_asks_first) {
  const unsigned long window = start();
  ASSERT_NE(window, 0u) << errors();
  drag_gold_up(window);
  const unsigned long edited = find_window(session.xdotool, "\\*game.srm - Navero Editor", std::chrono::seconds(10));
  ASSERT_NE(edited, 0u) << "the title does not show the unsaved edit";

  ASSERT_EQ(fixture::run_program({session.wmctrl, "-c", "*game.srm - Navero Editor"}).status, 0);
  const std::string question = managed_window("Navero Editor", std::chrono::seconds(10));
  ASSERT_FALSE(question.empty()) << "no question appeared";
  EXPECT_FALSE(editor.wait_for(std::chrono::milliseconds(300))) << "the editor ended without asking";
  // Cancel (Escape) keeps the window and the edit.
  EXPECT_TRUE(press_until_gone(question, "Escape")) << "the question did not take Escape";
  EXPECT_FALSE(editor.wait_for(std::chrono::milliseconds(500)));
  EXPECT_FALSE(managed_window("*game.srm - Navero Editor", std::chrono::seconds(5)).empty());
  EXPECT_EQ(fixture::read_file(sram), [] {
    auto b = fixture::build_sram(2);
    return std::string(b.begin(), b.end());
  }());
}

// A file manager hands a save over alone, as the only argument: it opens as the save.
TEST_F(editor_window_smoke, a_lone_save_opens_as_the_save) {
  ASSERT_NE(start_with({sram}), 0u) << errors();
  ASSERT_EQ(fixture::run_program({session.wmctrl, "-c", "game.srm - Navero Editor"}).status, 0);
  std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(printed().find("is not a compatible ROM"), std::string::npos) << printed();
}

}  // namespace
