// The command-line tool's command registry: each cli_*.cpp registers its commands.
#pragma once
#include <string>
#include <vector>

#include "foundation/filedata.h"

namespace navero_cli {

using args_t = std::vector<std::string>;

// Exit statuses: 0 success, 1 the operation failed, 2 usage error.
enum exit_t { exit_ok = 0, exit_failed = 1, exit_usage = 2 };

struct command_t {
  const char* name;                // first word, e.g. "db"
  const char* usage;               // lines for "navero help", each starting with "navero "
  int (*run)(const args_t& args);  // args after the first word
};

// Registers a command at static initialisation; returns a dummy for the registrar.
bool register_command(const command_t& command);
const std::vector<command_t>& commands();

// Prints "navero: message" to standard error.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints the usage of one command to standard error and returns exit_usage.
int usage_error(const char* name);

// Whether path is a regular file within the kind's size, before anything opens it; false
// after an error message ("cannot read <what> <path>" when it is missing).
bool check_input(const std::string& path, const qo::file_kind_t& kind, const char* what);
// Loads a whole input file of the kind; false after an error message.
bool load_input(qo::filedata_t& file, const std::string& path, const qo::file_kind_t& kind);

// Splits "--name value" options out of args. Returns false on a missing value.
struct options_t {
  args_t positional;
  std::vector<std::pair<std::string, std::string>> named;
  const std::string* get(const std::string& name) const;
};
bool parse_options(const args_t& args, const std::vector<std::string>& with_value, options_t& out,
                   std::string& problem);
// parse_options for one command: a problem is reported with the command's usage; false then.
bool parse_command_options(const char* name, const args_t& args, const std::vector<std::string>& with_value,
                           options_t& out);

}  // namespace navero_cli
