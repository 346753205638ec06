// Reporting the end of a user's command.
#include "editor/user_report.h"

#include "foundation/system.h"
#include "platform/window.h"

namespace navero_edit {

void report_failure(const std::string& line) {
  qo::print("%s", line.c_str());
  std::string text = line;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  qo::platform::message_box("Navero Editor", text, {"OK"});
}

void report_written(const std::string& line) { qo::print("%s", line.c_str()); }

bool report(const outcome_t& outcome) {
  if (outcome.kind == outcome_t::kind_t::failed) report_failure(outcome.line);
  // A cancelled command and a done command with an empty line print nothing; only done returns
  // true.
  if (outcome.kind == outcome_t::kind_t::done && !outcome.line.empty()) report_written(outcome.line);
  return outcome.ok();
}

}  // namespace navero_edit
