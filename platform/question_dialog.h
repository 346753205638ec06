// A question with several answers: the desktop's dialog (zenity or kdialog) when present, else a message box.
#pragma once
#include <string>
#include <vector>

namespace qo::platform {

// Argument vector asking the question with three answers (first, second, third) through the
// tool ("zenity" or "kdialog" by file name); parent: the X11 window it is modal to (0: none).
std::vector<std::string> question_argv(const std::string& tool, const std::string& title, const std::string& text,
                                       const std::vector<std::string>& answers, unsigned long parent = 0);

// The index of the answer chosen; closing the dialog counts as the last answer. A desktop
// tool is used only on the real window system and only for three answers.
int ask_question(const std::string& title, const std::string& text, const std::vector<std::string>& answers);

}  // namespace qo::platform
