// Our own message box through the headless backend: answers by mouse and keys, modal to
// the window it belongs to.
#include <gtest/gtest.h>

#include "gui/own_file_dialog.h"
#include "gui/own_message_box.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/question_dialog.h"

namespace {

namespace platform = qo::platform;
using qo::gui::own_message_box_t;

// Enter picks the first answer and Escape picks the last. Right and Tab move the default one
// answer further, so Right gives index 1 and two Tabs give index 2.
TEST(OwnMessageBox, AnswersByMouseEnterEscapeAndArrows) {
  auto& hl = platform::use_headless();
  const std::vector<std::string> answers{"Save", "Discard", "Cancel"};
  struct case_t {
    const char* how;
    std::vector<int> keys;
    int click = -1;  // a button clicked
    int expected;
  };
  const case_t cases[] = {
      {"Enter", {platform::vk_return}, -1, 0},
      {"Escape", {platform::vk_escape}, -1, 2},
      {"Right and Enter", {platform::vk_right, platform::vk_return}, -1, 1},
      {"Tab twice and Enter", {platform::vk_tab, platform::vk_tab, platform::vk_return}, -1, 2},
      {"click on Discard", {}, 1, 1},
      {"click on Save", {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    own_message_box_t box("Navero Editor", "Save changes to game.srm?", answers);
    EXPECT_EQ(box.window().kind, platform::kind_dialog);
    for (int k : c.keys) hl.tap(box.window(), k);
    if (c.click >= 0) {
      // Clicking the centre of the rectangle the box reports for a button keeps this case
      // independent of the layout.
      const qo::rect_t<int> r = box.button_rect(c.click);
      hl.click(box.window(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    box.step();
    ASSERT_TRUE(box.answered());
    EXPECT_EQ(box.answer_index(), c.expected);
  }
  // Closing the window gives the same answer as Escape: the last one, index 2.
  own_message_box_t closed("t", "x", answers);
  hl.close(closed.window());
  closed.step();
  EXPECT_EQ(closed.answer_index(), 2);
}

TEST(OwnMessageBox, LongTextWrapsInsideTheBox) {
  platform::use_headless();
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  // Forty five-character words wrap into several lines. The newline starts a new line, so the
  // paragraph after it ends the list, and the box stays at most 560 wide.
  own_message_box_t box("t", text + "\nsecond paragraph", {"OK"});
  EXPECT_GT(box.lines().size(), 2u);
  EXPECT_EQ(box.lines().back(), "second paragraph");
  EXPECT_LE(box.window().rect.width(), 560);
}

TEST(OwnMessageBox, AQuestionOpensAboveTheWindowItBelongsTo) {
  auto& hl = platform::use_headless();
  qo::gui::install_own_file_dialog();
  platform::window_t main(platform::kind_main, "main", {100, 100, 800, 540});
  ASSERT_TRUE(main.create());
  main.show();
  hl.own_dialogs = true;
  qo::rect_t<int> at;
  // The hook runs when the question's window is created. From there it checks that the main window
  // owns it and taps Right then Enter, so the question returns 1.
  hl.on_create = [&](platform::window_t& w) {
    if (w.kind != platform::kind_dialog) return;
    EXPECT_EQ(platform::modal_owner(), &main);
    at = w.rect;
    hl.tap(w, platform::vk_right);
    hl.tap(w, platform::vk_return);
  };
  EXPECT_EQ(platform::ask_question("Navero Editor", "Save?", {"Save", "Discard", "Cancel"}), 1);
  // Centred on its owner.
  EXPECT_NEAR(at.left + at.width() / 2, 450, 1);
  EXPECT_NEAR(at.top + at.height() / 2, 320, 1);
  // The backend is shared by later tests, so the hook and the own-dialog flag are reset here.
  hl.on_create = nullptr;
  hl.own_dialogs = false;
}

}  // namespace
