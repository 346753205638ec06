// The three-answer question on Windows: a message box with the answers as its buttons.
#include "platform/question_dialog.h"

#include "platform/backend.h"
#include "platform/window.h"

namespace qo::platform {

std::vector<std::string> question_argv(const std::string&, const std::string&, const std::string&,
                                       const std::vector<std::string>&, unsigned long) {
  return {};
}

int ask_question(const std::string& title, const std::string& text, const std::vector<std::string>& answers) {
  const int chosen = message_box(title, text, answers);
  return chosen >= 0 && chosen < int(answers.size()) ? chosen : int(answers.size()) - 1;
}

}  // namespace qo::platform
