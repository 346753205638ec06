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
#include "tests/smoke/editor_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;
using namespace std::chrono_literals;

constexpr const char* title = "game.srm - Navero Editor";
constexpr const char* edited_title = "\\*game.srm - Navero Editor";  // a pattern: the star escaped
constexpr std::size_t gold = 0x0F + 12;                              // slot 1's gold word

class recovery_smoke : public editor_session_t {
 public:
  recovery_smoke() : editor_session_t("smoke-recovery") {}

  void SetUp() override {
    editor_session_t::SetUp();
    if (!HasFatalFailure() && !IsSkipped()) original = fixture::read_file(sram);
  }

  unsigned long start() { return start_editor({rom, sram}, title); }
  // Drags the Gold field of the status page upwards: an edit.
  void edit(unsigned long w) { drag_gold_up(w, 100ms); }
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
  // Presses a key in the question (the window titled "Navero Editor") until it goes.
  bool answer(const std::string& key) {
    const std::string question = managed_window("Navero Editor", 20s);
    return !question.empty() && press_until_gone(question, key);
  }
  // Starts the editor, makes an edit and waits for its recovery copy.
  void start_and_edit(std::optional<navero_edit::recovered_t>& copy) {
    const unsigned long w = start();
    ASSERT_NE(w, 0u) << errors();
    edit(w);
    ASSERT_NE(find_window(session.xdotool, edited_title, 10s), 0u) << "no edit";
    copy = wait_for_copy();
    ASSERT_TRUE(copy) << "no recovery copy of the edit";
  }
  // Starts again, answers Restore, saves with Ctrl+S and closes: the file gets the edits.
  void restart_and_restore(const navero_edit::recovered_t& copy) {
    ASSERT_NE(start(), 0u) << errors();
    ASSERT_TRUE(answer("Return")) << "no question about the recovered edits, or it stayed: " << errors() << printed();
    const unsigned long w = find_window(session.xdotool, edited_title, 10s);
    ASSERT_NE(w, 0u) << "the restored edits are not shown as unsaved: " << errors() << printed();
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
    EXPECT_EQ(editor.wait_for(20s), std::optional<int>(0)) << errors();
  }

  std::string original;
};

TEST_F(recovery_smoke, edits_of_an_editor_killed_with_sigkill_come_back) {
  std::optional<navero_edit::recovered_t> copy;
  ASSERT_NO_FATAL_FAILURE(start_and_edit(copy));
  ::kill(editor.pid, SIGKILL);
  ASSERT_EQ(editor.wait_for(10s), std::optional<int>(128 + SIGKILL));
  EXPECT_EQ(fixture::read_file(sram), original);
  restart_and_restore(*copy);
}

TEST_F(recovery_smoke, edits_of_an_editor_whose_display_went_away_come_back) {
  std::optional<navero_edit::recovered_t> copy;
  ASSERT_NO_FATAL_FAILURE(start_and_edit(copy));
  // A second edit right after the copy: the interval holds it back, the lost display writes it.
  const unsigned long w = find_window(session.xdotool, edited_title, 5s);
  ASSERT_NE(w, 0u);
  edit(w);
  std::this_thread::sleep_for(300ms);  // the release of the drag reaches the editor
  ::kill(session.xvfb.pid, SIGKILL);
  EXPECT_TRUE(session.xvfb.wait_for(10s));
  EXPECT_TRUE(editor.wait_for(20s)) << "the editor kept running without its display";
  const std::string s = fixture::read_file(navero_edit::recovery_file_for(sram));
  auto last = navero_edit::decode_recovery(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
  ASSERT_TRUE(last) << "no recovery copy after the display went away";
  EXPECT_NE(std::string(last->image.begin() + gold, last->image.begin() + gold + 2),
            std::string(copy->image.begin() + gold, copy->image.begin() + gold + 2))
      << "the second edit is not in the copy";
  session.wm.stop();
  const std::string why = session.start();
  ASSERT_TRUE(why.empty()) << why;
  restart_and_restore(*last);
}

}  // namespace
