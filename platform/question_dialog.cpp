// The three-answer question through zenity or kdialog, spawned without a shell.
#include "platform/question_dialog.h"

#include "platform/file_dialog.h"
#include "platform/headless.h"

namespace qo::platform {

// Reads answers[0] through answers[2], so at least three answers are required. kdialog takes the
// labels as yes, no and cancel in answer order. zenity has only OK and Cancel, so the second
// answer becomes an extra button. The parent is attached only when it is nonzero.
std::vector<std::string> question_argv(const std::string& tool, const std::string& title, const std::string& text,
                                       const std::vector<std::string>& answers, unsigned long parent) {
  std::vector<std::string> argv;
  if (is_kdialog(tool)) {
    argv = {tool, "--title", title};
    if (parent) argv.insert(argv.end(), {"--attach", std::to_string(parent)});
    argv.insert(argv.end(), {"--warningyesnocancel", text, "--yes-label", answers[0], "--no-label", answers[1],
                             "--cancel-label", answers[2]});
    return argv;
  }
  argv = {tool,         "--question", "--title",        title,      "--text",         text,      "--no-markup",
          "--ok-label", answers[0],   "--cancel-label", answers[2], "--extra-button", answers[1]};
  if (parent) argv.insert(argv.end(), {"--modal", "--attach=" + std::to_string(parent)});
  return argv;
}

int ask_question(const std::string& title, const std::string& text, const std::vector<std::string>& answers) {
  const bool headless = dynamic_cast<headless_t*>(&backend()) != nullptr;
  // An empty tool, whether from the headless backend or from an answer count other than three,
  // sends the question straight to the message box.
  const std::string tool = headless || answers.size() != 3 ? std::string() : find_dialog_tool();
  if (!tool.empty()) {
    // Modal to the editor's window and above it, as the file dialogs are.
    const program_output_t run =
        run_dialog_program(question_argv(tool, title, text, answers, backend().dialog_parent()), keep_windows_painted);
    // A run that did not exit normally counts as -1, which matches no case below.
    const int code = run.exited ? run.code : -1;
    const std::string& out = run.out;
    if (is_kdialog(tool)) {
      if (code == 0) return 0;
      if (code == 1) return 1;
      if (code == 2) return 2;
    } else {
      if (code == 0) return 0;
      // zenity exits with 1 for both Cancel and the extra button, and the extra button prints its
      // label. Output equal to the second answer therefore picks 1, and anything else counts as
      // the third answer.
      if (code == 1) return out == answers[1] ? 1 : 2;
    }
    // The tool failed to run: ask through the message box instead.
  }
  const int chosen = message_box(title, text, answers);
  // A result outside the range becomes the last answer. With {"Save","Discard","Cancel"}, -1 gives
  // 2.
  return chosen >= 0 && chosen < int(answers.size()) ? chosen : int(answers.size()) - 1;
}

}  // namespace qo::platform
