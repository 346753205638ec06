// The desktop's file dialog (zenity or kdialog), run as a child process without a shell.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace qo::platform {

// Description/pattern pairs of a filter text (each item ended by a tab).
std::vector<std::pair<std::string, std::string>> parse_filter(const std::string& filter);

// The desktop's dialog program found on PATH (full path): kdialog first on a KDE session,
// zenity first elsewhere; empty when neither is installed.
std::string find_dialog_tool();

// Whether the tool (a path or a file name) is kdialog; anything else is driven as zenity.
bool is_kdialog(const std::string& tool);

// The argument vector for the tool ("zenity" or "kdialog" by file name); parent: the X11
// window the dialog is modal to and stays above (0: none).
std::vector<std::string> dialog_argv(const std::string& tool, bool save, const std::string& title,
                                     const std::string& filter, const std::string& name, unsigned long parent = 0);

// What a dialog program answered: its exit code and standard output (line ends removed), or
// exited false with error set when it could not be started or was killed.
struct program_output_t {
  bool exited = false;
  int code = -1;
  int error = 0;
  std::string out;
};
// Runs a dialog program from its argument vector (no shell); idle runs while it is open. Our
// windows take no input until it ends.
program_output_t run_dialog_program(std::vector<std::string> args, const std::function<void()>& idle = {});

// Runs the tool; idle runs while it is open (to keep our windows painted).
dialog_result_t run_dialog_tool(const std::string& tool, bool save, const std::string& title, const std::string& filter,
                                std::string& name, const std::function<void()>& idle, unsigned long parent = 0);

}  // namespace qo::platform
