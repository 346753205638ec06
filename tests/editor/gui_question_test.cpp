// The three-answer question: the desktop tools' argument vectors, and the headless answers.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/question_dialog.h"

namespace {

using qo::platform::question_argv;

TEST(question_dialog, argument_vectors_name_the_three_answers) {
  const std::vector<std::string> answers{"Save", "Discard", "Cancel"};
  // Zenity gets Save as its ok label, Cancel as its cancel label and Discard as the extra button;
  // --no-markup keeps the text's characters literal.
  EXPECT_EQ(question_argv("/usr/bin/zenity", "T", "Save changes to a b.srm?", answers),
            (std::vector<std::string>{"/usr/bin/zenity", "--question", "--title", "T", "--text",
                                      "Save changes to a b.srm?", "--no-markup", "--ok-label", "Save", "--cancel-label",
                                      "Cancel", "--extra-button", "Discard"}));
  EXPECT_EQ(question_argv("/opt/kde/bin/kdialog", "T", "Q?", answers),
            (std::vector<std::string>{"/opt/kde/bin/kdialog", "--title", "T", "--warningyesnocancel", "Q?",
                                      "--yes-label", "Save", "--no-label", "Discard", "--cancel-label", "Cancel"}));
  // Modal to the editor's window when there is one.
  EXPECT_EQ(question_argv("/usr/bin/zenity", "T", "Q?", answers, 0x2a00007),
            (std::vector<std::string>{"/usr/bin/zenity", "--question", "--title", "T", "--text", "Q?", "--no-markup",
                                      "--ok-label", "Save", "--cancel-label", "Cancel", "--extra-button", "Discard",
                                      "--modal", "--attach=44040199"}));
  EXPECT_EQ(
      question_argv("/opt/kde/bin/kdialog", "T", "Q?", answers, 7),
      (std::vector<std::string>{"/opt/kde/bin/kdialog", "--title", "T", "--attach", "7", "--warningyesnocancel", "Q?",
                                "--yes-label", "Save", "--no-label", "Discard", "--cancel-label", "Cancel"}));
}

TEST(question_dialog, headless_answers_come_from_the_queue_and_stay_in_range) {
  auto& hl = qo::platform::use_headless();
  // Queued answers are used in order; 7 and -3 lie outside the three buttons.
  hl.box_answers = {1, 7, -3};
  const std::vector<std::string> answers{"Save", "Discard", "Cancel"};
  EXPECT_EQ(qo::platform::ask_question("T", "Q?", answers), 1);
  // 7 is clamped to the last index, 2, and -3 to 0.
  EXPECT_EQ(qo::platform::ask_question("T", "Q?", answers), 2);
  EXPECT_EQ(qo::platform::ask_question("T", "Q?", answers), 0);
  // Every question is recorded with its buttons, whether or not its answer was clamped.
  ASSERT_EQ(hl.boxes.size(), 3u);
  EXPECT_EQ(hl.boxes[0].buttons, answers);
}

}  // namespace
