// Unsaved edits survive an editor killed in a real window under Xvfb: after SIGKILL, and after
// its X server is gone, the next start offers the recovery copy and restores the edits.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/recovery.h"
#include "tests/smoke/x_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;
using namespace std::chrono_literals;

constexpr const char* title = "game.srm - Navero Editor";
constexpr const char* edited_title = "\\*game.srm - Navero Editor";  // a pattern: the star escaped
constexpr std::size_t gold = 0x0F + 12;                             // slot 1's gold word

class recovery_smoke : public ::testing::Test {
 public:
  void SetUp() override {
    SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "xdotool", "wmctrl");
    const std::string why = session.start();
    ASSERT_TRUE(why.empty()) << why;
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
    folder = fixture::temp_folder("smoke-recovery");
    rom = folder + "game.sfc";
    sram = folder + "game.srm";
    ASSERT_TRUE(fixture::write_file(rom, fixture::build_rom(2)));
    ASSERT_TRUE(fixture::write_file(sram, fixture::build_sram(2)));
    original = fixture::read_file(sram);
  }
  void TearDown() override {
    editor.stop();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  unsigned long start() {
    editor.pid = spawn({fixture::bin_path("navero-editor"), rom, sram, "--scale", "1"}, -1, folder + "out.txt",
                       folder + "err.txt");
    return find_window(session.xdotool, title, 20s);
  }
  std::string errors() { return fixture::read_file(folder + "err.txt"); }
  bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{session.xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return fixture::run_program(argv).status == 0;
  }
  void move(unsigned long w, int x, int y) {
    xdo({"mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(100ms);
  }
  // Drags the Gold field of the status page upwards: an edit.
  void edit(unsigned long w) {
    const int x = 4 + 110, y = 86 + 43;
    move(w, x, y);
    xdo({"mousedown", "1"});
    for (int dy = 2; dy <= 20; dy += 2) move(w, x, y - dy);
    xdo({"mouseup", "1"});
  }
  // The recovery copy once it holds an image other than the file's.
  std::optional<navero_edit::recovered_t> wait_for_copy() {
    const std::string path = navero_edit::recovery_file_for(sram);
    for (auto end = clock_type::now() + 15s; clock_type::now() < end; std::this_thread::sleep_for(100ms)) {
      const std::string s = fixture::read_file(path);
      auto r = navero_edit::decode_recovery(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
      if (r && std::string(r->image.begin(), r->image.end()) != original) return r;
    }
    return std::nullopt;
  }
  // The id of the managed window titled exactly so, from "wmctrl -l" (id, desktop, host, title):
  // the message box is not found by xdotool's name search.
  std::string managed_window(const std::string& name, std::chrono::milliseconds limit) {
    for (auto end = clock_type::now() + limit; clock_type::now() < end; std::this_thread::sleep_for(100ms)) {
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
        if (text != std::string::npos && line.substr(text) == name) return line.substr(0, line.find(' '));
      }
    }
    return {};
  }
  // Presses a key in the question (the window titled "Navero Editor") until it goes.
  bool answer(const std::string& key) {
    std::string question = managed_window("Navero Editor", 20s);
    if (question.empty()) return false;
    for (int attempt = 0; attempt < 20 && !question.empty(); ++attempt) {
      fixture::run_program({session.wmctrl, "-i", "-a", question});
      xdo({"key", "--clearmodifiers", key});
      question = managed_window("Navero Editor", 1s);
    }
    return question.empty();
  }
  // Starts again, answers Restore, saves with Ctrl+S and closes: the file gets the edits.
  void restart_and_restore(const navero_edit::recovered_t& copy) {
    ASSERT_NE(start(), 0u) << errors();
    ASSERT_TRUE(answer("Return")) << "no question about the recovered edits, or it stayed: " << errors()
                                  << fixture::read_file(folder + "out.txt");
    const unsigned long w = find_window(session.xdotool, edited_title, 10s);
    ASSERT_NE(w, 0u) << "the restored edits are not shown as unsaved: " << errors() << fixture::read_file(folder + "out.txt");
    EXPECT_EQ(fixture::read_file(sram), original);
    xdo({"windowactivate", "--sync", std::to_string(w)});
    xdo({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_NE(find_window(session.xdotool, title, 10s), 0u) << "Ctrl+S did not save";
    const std::string saved = fixture::read_file(sram);
    ASSERT_EQ(saved.size(), original.size());
    EXPECT_EQ(saved.substr(gold, 2), std::string(copy.image.begin() + gold, copy.image.begin() + gold + 2));
    EXPECT_NE(saved.substr(gold, 2), original.substr(gold, 2));
    EXPECT_FALSE(std::filesystem::exists(navero_edit::recovery_file_for(sram)));
    ASSERT_TRUE(session.close(find_window(session.xdotool, title, 5s)));
    EXPECT_EQ(editor.wait_for(20s), std::optional<int>(0));
  }

  x_session_t session;
  child_t editor;
  std::string folder, rom, sram, original;
};

TEST_F(recovery_smoke, edits_of_an_editor_killed_with_sigkill_come_back) {
  const unsigned long w = start();
  ASSERT_NE(w, 0u) << errors();
  edit(w);
  ASSERT_NE(find_window(session.xdotool, edited_title, 10s), 0u) << "no edit";
  const std::optional<navero_edit::recovered_t> copy = wait_for_copy();
  ASSERT_TRUE(copy) << "no recovery copy of the edit";
  ::kill(editor.pid, SIGKILL);
  ASSERT_EQ(editor.wait_for(10s), std::optional<int>(128 + SIGKILL));
  EXPECT_EQ(fixture::read_file(sram), original);
  restart_and_restore(*copy);
}

TEST_F(recovery_smoke, edits_of_an_editor_whose_display_went_away_come_back) {
  const unsigned long w = start();
  ASSERT_NE(w, 0u) << errors();
  edit(w);
  ASSERT_NE(find_window(session.xdotool, edited_title, 10s), 0u) << "no edit";
  const std::optional<navero_edit::recovered_t> copy = wait_for_copy();
  ASSERT_TRUE(copy) << "no recovery copy of the edit";
  ::kill(session.xvfb.pid, SIGKILL);
  EXPECT_TRUE(session.xvfb.wait_for(10s));
  EXPECT_TRUE(editor.wait_for(20s)) << "the editor kept running without its display";
  session.wm.stop();
  const std::string why = session.start();
  ASSERT_TRUE(why.empty()) << why;
  restart_and_restore(*copy);
}

}  // namespace
