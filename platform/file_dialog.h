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

// The first of "zenity", "kdialog" found on PATH (full path), empty when neither.
std::string find_dialog_tool();

// The argument vector for the tool ("zenity" or "kdialog" by file name).
std::vector<std::string> dialog_argv(const std::string& tool, bool save, const std::string& title,
                                     const std::string& filter, const std::string& name);

// Runs the tool; idle runs while it is open (to keep our windows painted).
dialog_result_t run_dialog_tool(const std::string& tool, bool save, const std::string& title,
                                const std::string& filter, std::string& name,
                                const std::function<void()>& idle);

}  // namespace qo::platform
