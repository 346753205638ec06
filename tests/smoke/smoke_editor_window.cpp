// The editor in a real window under Xvfb with a window manager: the menu clicked with
// xdotool prints a report, F12 lists the elements, the window manager's close ends it with
// status 0, and an unsaved edit makes the close ask first.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "editor/gui.h"
#include "foundation/filedata.h"
#include "gui/menu_language.h"
#include "tests/smoke/x_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;
namespace gui = qo::gui;

struct point_t {
  int x = 0, y = 0;
};

const gui::menu_entry_t* entry(const gui::menu_layout_t& layout, const std::string& label) {
  for (const auto& e : layout.entries)
    if (e.label == label) return &e;
  return nullptr;
}

class editor_window_smoke : public ::testing::Test {
 public:
  void SetUp() override {
    SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "xdotool", "wmctrl");
    const std::string why = session.start();
    ASSERT_TRUE(why.empty()) << why;
    xdotool = session.xdotool;
    wmctrl = session.wmctrl;
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
    folder = fixture::temp_folder("smoke-editor-window");
    rom = folder + "game.sfc";
    sram = folder + "game.srm";
    out = folder + "out.txt";
    ASSERT_TRUE(fixture::write_file(rom, fixture::build_rom(2)));
    ASSERT_TRUE(fixture::write_file(sram, fixture::build_sram(2)));
  }
  void TearDown() override {
    editor.stop();
    if (!folder.empty()) fixture::run_program({"/bin/rm", "-rf", folder});
  }

  unsigned long start() { return start_with({rom, sram}); }
  unsigned long start_with(const std::vector<std::string>& files) {
    std::vector<std::string> argv{fixture::bin_path("navero-editor")};
    argv.insert(argv.end(), files.begin(), files.end());
    argv.insert(argv.end(), {"--scale", "1"});
    editor.pid = spawn(argv, -1, out, folder + "err.txt");
    return find_window(xdotool, "game.srm - Navero Editor", std::chrono::seconds(20));
  }
  std::string printed() { return fixture::read_file(out); }
  // The id of the managed window titled exactly so ("wmctrl -l" lines: id, desktop, host, title).
  std::string managed_window(const std::string& title, std::chrono::seconds limit) {
    auto end = clock_type::now() + limit;
    while (clock_type::now() < end) {
      const std::string list = fixture::run_program({wmctrl, "-l"}).out;
      std::size_t at = 0;
      while (at < list.size()) {
        std::size_t eol = list.find('\n', at);
        if (eol == std::string::npos) eol = list.size();
        const std::string line = list.substr(at, eol - at);
        at = eol + 1;
        std::size_t field = 0, pos = 0;
        while (field < 3 && pos != std::string::npos) {
          pos = line.find_first_of(' ', line.find_first_not_of(' ', pos));
          ++field;
        }
        if (pos == std::string::npos) continue;
        if (line.substr(line.find_first_not_of(' ', pos)) == title) return line.substr(0, line.find(' '));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
  bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return fixture::run_program(argv).status == 0;
  }
  void move(unsigned long w, point_t p) {
    xdo({"mousemove", "--window", std::to_string(w), std::to_string(p.x), std::to_string(p.y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  void click(unsigned long w, point_t p) {
    move(w, p);
    xdo({"click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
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

  x_session_t session;
  std::string xdotool, wmctrl, folder, rom, sram, out;
  child_t editor;
};

TEST_F(editor_window_smoke, menu_prints_a_report_and_the_close_button_ends_with_zero) {
  const unsigned long window = start();
  ASSERT_NE(window, 0u) << fixture::read_file(folder + "err.txt");
  // Where the menu's popups open: below the menu (4, 34), a submenu right of its header.
  gui::menu_style_t style;
  style.dropbox_width = 120;
  style.highlight_current = false;
  const gui::menu_layout_t top = gui::layout_menu(navero_edit::menu_description, style);
  const gui::menu_entry_t* print = entry(top, "Print");
  ASSERT_NE(print, nullptr);
  const gui::menu_layout_t sub = gui::layout_menu(navero_edit::menu_description, print->sub, print->block);
  const gui::menu_entry_t* provinces = entry(sub, "Provinces");
  ASSERT_NE(provinces, nullptr);
  const point_t popup{4, 34};
  const point_t header{popup.x + (print->rect.left + print->rect.right) / 2, popup.y + (print->rect.top + print->rect.bottom) / 2};
  const point_t sub_origin{popup.x + print->rect.right, popup.y + print->rect.top + print->offset_y};
  const point_t item{sub_origin.x + (provinces->rect.left + provinces->rect.right) / 2,
                     sub_origin.y + (provinces->rect.top + provinces->rect.bottom) / 2};

  click(window, {64, 19});
  move(window, {header.x - 2, header.y});
  move(window, header);
  move(window, {header.x + 4, header.y});
  move(window, {item.x - 6, item.y});
  click(window, item);
  // Printed while the editor runs, not only when it ends.
  EXPECT_TRUE(wait_for_output("provinces:", std::chrono::seconds(10))) << printed();

  // Keys reach the editor: F12 writes the element tree to standard error.
  fixture::run_program({wmctrl, "-a", "game.srm - Navero Editor"});
  xdo({"key", "--clearmodifiers", "F12"});
  bool inspected = false;
  for (int i = 0; i < 50 && !inspected; ++i) {
    inspected = fixture::read_file(folder + "err.txt").find("\"name\":\"title\"") != std::string::npos;
    if (!inspected) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(inspected) << fixture::read_file(folder + "err.txt");

  ASSERT_EQ(fixture::run_program({wmctrl, "-c", "game.srm - Navero Editor"}).status, 0);
  std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(status) << "the editor kept running after its window was closed";
  EXPECT_EQ(*status, 0);
}

TEST_F(editor_window_smoke, closing_with_an_unsaved_edit_asks_first) {
  const unsigned long window = start();
  ASSERT_NE(window, 0u) << fixture::read_file(folder + "err.txt");
  // Drag the Gold field (page (4, 86) + field (62, 36)-(158, 50)) upwards: an edit.
  const point_t gold{4 + 110, 86 + 43};
  move(window, gold);
  xdo({"mousedown", "1"});
  for (int dy = 2; dy <= 20; dy += 2) move(window, {gold.x, gold.y - dy});
  xdo({"mouseup", "1"});
  const unsigned long edited = find_window(xdotool, "\\*game.srm - Navero Editor", std::chrono::seconds(10));
  ASSERT_NE(edited, 0u) << "the title does not show the unsaved edit";

  ASSERT_EQ(fixture::run_program({wmctrl, "-c", "*game.srm - Navero Editor"}).status, 0);
  std::string question = managed_window("Navero Editor", std::chrono::seconds(10));
  ASSERT_FALSE(question.empty()) << "no question appeared";
  EXPECT_FALSE(editor.wait_for(std::chrono::milliseconds(300))) << "the editor ended without asking";
  // Cancel (Escape) keeps the window and the edit.
  for (int attempt = 0; attempt < 20 && !question.empty(); ++attempt) {
    fixture::run_program({wmctrl, "-i", "-a", question});
    xdo({"key", "--clearmodifiers", "Escape"});
    question = managed_window("Navero Editor", std::chrono::seconds(1));
  }
  EXPECT_TRUE(question.empty()) << "the question did not take Escape";
  EXPECT_FALSE(editor.wait_for(std::chrono::milliseconds(500)));
  EXPECT_FALSE(managed_window("*game.srm - Navero Editor", std::chrono::seconds(5)).empty());
  EXPECT_EQ(fixture::read_file(sram), [] {
    auto b = fixture::build_sram(2);
    return std::string(b.begin(), b.end());
  }());
}

// A file manager hands a save over alone, as the only argument: it opens as the save.
TEST_F(editor_window_smoke, a_lone_save_opens_as_the_save) {
  ASSERT_NE(start_with({sram}), 0u) << fixture::read_file(folder + "err.txt");
  ASSERT_EQ(fixture::run_program({wmctrl, "-c", "game.srm - Navero Editor"}).status, 0);
  std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(printed().find("is not a compatible ROM"), std::string::npos) << printed();
}

}  // namespace
