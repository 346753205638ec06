// The fixture of the editor's window smoke tests: a session with a window manager, a ROM and a
// save in the test's folder, the editor started on them, and a user's mouse and keys.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/gui.h"
#include "gui/menu_language.h"
#include "tests/smoke/x_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace smoke {

struct point_t {
  int x = 0, y = 0;
};

class editor_session_t : public ::testing::Test {
 public:
  // tag names the test's folder.
  explicit editor_session_t(std::string tag) : tag_(std::move(tag)) {}

  void SetUp() override {
    SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "xdotool", "wmctrl");
    const std::string why = session.start();
    ASSERT_TRUE(why.empty()) << why;
    // Under the sanitizers the system's X, GL and D-Bus libraries report leaks of their own
    // at exit; our code's leaks are checked by the headless tests.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
    folder = fixture::temp_folder(tag_);
    rom = folder + "game.sfc";
    sram = folder + "game.srm";
    out = folder + "out.txt";
    ASSERT_TRUE(fixture::write_file(rom, fixture::build_rom(2)));
    ASSERT_TRUE(fixture::write_file(sram, fixture::build_sram(2)));
  }
  void TearDown() override {
    editor.stop();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  // Starts the editor on the files and waits for its window titled so; 0 when none appeared.
  unsigned long start_editor(const std::vector<std::string>& files, const std::string& title) {
    // A path with no desktop dialog program on it: the editor asks through its own dialogs,
    // which the tests drive, whatever the machine has installed.
    std::vector<std::string> argv{"/usr/bin/env", "PATH=" + folder, fixture::bin_path("navero-editor")};
    argv.insert(argv.end(), files.begin(), files.end());
    argv.insert(argv.end(), {"--scale", "1"});
    editor.pid = spawn(argv, -1, out, folder + "err.txt");
    return find_window(session.xdotool, title, std::chrono::seconds(20));
  }
  std::string printed() { return fixture::read_file(out); }
  std::string errors() { return fixture::read_file(folder + "err.txt"); }

  bool xdo(const std::vector<std::string>& args, std::string* answer = nullptr) {
    std::vector<std::string> argv{session.xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    fixture::run_result_t r = fixture::run_program(argv);
    if (answer) *answer = r.out;
    return r.status == 0;
  }
  void move(unsigned long w, point_t p, std::chrono::milliseconds pause = std::chrono::milliseconds(150)) {
    xdo({"mousemove", "--window", std::to_string(w), std::to_string(p.x), std::to_string(p.y)});
    std::this_thread::sleep_for(pause);
  }
  void click(unsigned long w, point_t p) {
    move(w, p);
    xdo({"click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  // Drags the Gold field of the status page (page (4, 86) + field (62, 36)-(158, 50))
  // upwards: an edit.
  void drag_gold_up(unsigned long w, std::chrono::milliseconds pause = std::chrono::milliseconds(150)) {
    const point_t gold{4 + 110, 86 + 43};
    move(w, gold, pause);
    xdo({"mousedown", "1"});
    for (int dy = 2; dy <= 20; dy += 2) move(w, {gold.x, gold.y - dy}, pause);
    xdo({"mouseup", "1"});
  }

  // Print > Provinces through the menu, as a user clicks it.
  void print_provinces(unsigned long window) {
    namespace gui = qo::gui;
    const auto entry = [](const gui::menu_layout_t& layout, const std::string& label) -> const gui::menu_entry_t* {
      for (const auto& e : layout.entries)
        if (e.label == label) return &e;
      return nullptr;
    };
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

  // The id of the managed window titled exactly so, from "wmctrl -l" (id, desktop, host, title):
  // a message box is not found by xdotool's name search. Empty when none shows within the time.
  std::string managed_window(const std::string& title, std::chrono::milliseconds limit) {
    for (auto end = clock_type::now() + limit; clock_type::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
      const std::string list = fixture::run_program({session.wmctrl, "-l"}).out;
      for (std::size_t at = 0; at < list.size();) {
        std::size_t eol = list.find('\n', at);
        if (eol == std::string::npos) eol = list.size();
        const std::string line = list.substr(at, eol - at);
        at = eol + 1;
        std::size_t pos = 0;
        for (int field = 0; field < 3 && pos != std::string::npos; ++field)
          pos = line.find_first_of(' ', line.find_first_not_of(' ', pos));
        if (pos == std::string::npos) continue;
        const std::size_t text = line.find_first_not_of(' ', pos);
        if (text != std::string::npos && line.substr(text) == title) return line.substr(0, line.find(' '));
      }
    }
    return {};
  }
  // Presses a key in the question (the managed window titled "Navero Editor", its id given)
  // until it goes; whether it went.
  bool press_until_gone(std::string question, const std::string& key) {
    for (int attempt = 0; attempt < 20 && !question.empty(); ++attempt) {
      fixture::run_program({session.wmctrl, "-i", "-a", question});
      xdo({"key", "--clearmodifiers", key});
      question = managed_window("Navero Editor", std::chrono::seconds(1));
    }
    return question.empty();
  }

  x_session_t session;
  std::string folder, rom, sram, out;
  child_t editor;

 private:
  std::string tag_;
};

}  // namespace smoke
