// The console window in a real window under Xvfb with a window manager: started with standard
// output in a file, the editor opens its console with the first report, beside its window and
// without taking the keyboard; closing the console leaves the editor running.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "editor/console_window.h"
#include "editor/gui.h"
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

class console_window_smoke : public ::testing::Test {
 public:
  void SetUp() override {
    SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "xdotool", "wmctrl");
    const std::string why = session.start();
    ASSERT_TRUE(why.empty()) << why;
    xdotool = session.xdotool;
    wmctrl = session.wmctrl;
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
    folder = fixture::temp_folder("smoke-console-window");
    rom = folder + "game.sfc";
    out = folder + "out.txt";
    ASSERT_TRUE(fixture::write_file(rom, fixture::build_rom(2)));
  }
  void TearDown() override {
    editor.stop();
    if (!folder.empty()) fixture::run_program({"/bin/rm", "-rf", folder});
  }

  bool xdo(const std::vector<std::string>& args, std::string* answer = nullptr) {
    std::vector<std::string> argv{xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    fixture::run_result_t r = fixture::run_program(argv);
    if (answer) *answer = r.out;
    return r.status == 0;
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
  // Print > Provinces through the menu, as a user clicks it.
  void print_provinces(unsigned long window) {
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
    const point_t header{popup.x + (print->rect.left + print->rect.right) / 2,
                         popup.y + (print->rect.top + print->rect.bottom) / 2};
    const point_t sub_origin{popup.x + print->rect.right, popup.y + print->rect.top + print->offset_y};
    const point_t item{sub_origin.x + (provinces->rect.left + provinces->rect.right) / 2,
                       sub_origin.y + (provinces->rect.top + provinces->rect.bottom) / 2};
    click(window, {64, 19});
    move(window, {header.x - 2, header.y});
    move(window, header);
    move(window, {header.x + 4, header.y});
    move(window, {item.x - 6, item.y});
    click(window, item);
  }

  x_session_t session;
  std::string xdotool, wmctrl, folder, rom, out;
  child_t editor;
};

TEST_F(console_window_smoke, opens_with_a_report_when_output_goes_to_a_file_and_closing_it_keeps_the_editor) {
  editor.pid = spawn({fixture::bin_path("navero-editor"), rom, "--scale", "1"}, -1, out, folder + "err.txt");
  const unsigned long window = find_window(xdotool, "Navero Editor", std::chrono::seconds(20));
  ASSERT_NE(window, 0u) << fixture::read_file(folder + "err.txt");
  // xdotool's patterns do not take the dash in the title as it stands.
  ASSERT_EQ(std::string(navero_edit::console_title), "Navero Editor \xE2\x80\x94 Console");
  const std::string title = "Navero Editor .* Console";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(shown(title)) << "open before anything was printed";

  print_provinces(window);
  ASSERT_TRUE(wait_shown(title, true, std::chrono::seconds(10)))
      << "no console window after a report; windows: " << fixture::run_program({wmctrl, "-l"}).out;
  const unsigned long console = find_window(xdotool, title, std::chrono::seconds(5));
  ASSERT_NE(console, 0u);
  EXPECT_NE(fixture::read_file(out).find("provinces:"), std::string::npos) << "standard output still gets the report";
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
