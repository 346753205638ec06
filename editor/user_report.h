// How a command the user started in the window ended: a console line, and for a failure a message box too.
#pragma once
#include <string>

namespace navero_edit {

// What a file command did.
struct outcome_t {
  enum class kind_t { done, failed, cancelled } kind = kind_t::done;
  // failed: the reason; done: what was written where (empty when nothing is to be said);
  // one console line with its line feed.
  std::string line;

  static outcome_t done(std::string line = {}) { return {kind_t::done, std::move(line)}; }
  static outcome_t failed(std::string line) { return {kind_t::failed, std::move(line)}; }
  static outcome_t cancelled() { return {kind_t::cancelled, {}}; }
  bool ok() const { return kind == kind_t::done; }
};

// A command failed: `line` (with its line feeds) on the console, and the same words in a
// message box, since a desktop user may have no console in sight.
void report_failure(const std::string& line);
// A command wrote a file: one console line saying what went where.
void report_written(const std::string& line);
// Either of the above, as the outcome says; true when it is done.
bool report(const outcome_t& outcome);

}  // namespace navero_edit
