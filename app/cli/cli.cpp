// Command registry and shared argument handling of the command-line tool.
#include "app/cli/cli.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace navero_cli {

namespace {
// The registry is a function-local static so that it is constructed on first use, even when
// another file's registrar calls register_command during static initialisation before this file's
// globals exist.
std::vector<command_t>& registry() {
  static std::vector<command_t> r;
  return r;
}
}  // namespace

// Appends with no check for an existing name, so a repeated name stays in the list twice. Always
// returns true, so each command file can keep the result in a const bool and register at start-up.
bool register_command(const command_t& command) {
  registry().push_back(command);
  return true;
}

const std::vector<command_t>& commands() { return registry(); }

void error(const char* format, ...) {
  std::fputs("navero: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// Prints the usage of every command whose name matches exactly; an unknown name prints nothing.
// Returns exit_usage in every case, so callers can return its result directly.
int usage_error(const char* name) {
  for (const auto& c : registry()) {
    if (std::strcmp(c.name, name) == 0) std::fprintf(stderr, "usage:\n%s", c.usage);
  }
  return exit_usage;
}

bool check_input(const std::string& path, const qo::file_kind_t& kind, const char* what) {
  qo::load_result_t checked = qo::check_input_file(path, kind);
  if (checked) return true;
  // A file that cannot be opened gets the caller's wording, e.g. "cannot read database x.db"; any
  // other failure passes on the checker's own message.
  if (checked.error == qo::load_error_t::cannot_open) {
    error("cannot read %s %s", what, path.c_str());
  } else {
    error("%s", checked.message.c_str());
  }
  return false;
}

bool load_input(qo::filedata_t& file, const std::string& path, const qo::file_kind_t& kind) {
  qo::load_result_t loaded = qo::file_load_checked(file, path, kind);
  if (loaded) return true;
  error("%s", loaded.message.c_str());
  return false;
}

// A linear search that returns the first pair with that name, so "--db a --db b" yields "a". The
// pointer refers into named and stays valid only while named is unchanged.
const std::string* options_t::get(const std::string& name) const {
  for (const auto& [k, v] : named) {
    if (k == name) return &v;
  }
  return nullptr;
}

bool parse_options(const args_t& args, const std::vector<std::string>& with_value, options_t& out,
                   std::string& problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Any word longer than two characters that starts with "--" is an option, and the next word is
    // always its value, even if it starts with "--" itself. Example:
    // {"rom.sfc","--db","x.db","out"} gives positional {"rom.sfc","out"} and named
    // {("db","x.db")}. A bare "--" or "-x" is positional.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      std::string name = a.substr(2);
      bool takes = false;
      for (const auto& w : with_value) takes = takes || w == name;
      if (!takes) {
        problem = "unknown option " + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        problem = "option " + a + " needs a value";
        return false;
      }
      out.named.emplace_back(name, args[++i]);
    } else {
      out.positional.push_back(a);
    }
  }
  return true;
}

bool parse_command_options(const char* name, const args_t& args, const std::vector<std::string>& with_value,
                           options_t& out) {
  std::string problem;
  if (parse_options(args, with_value, out, problem)) return true;
  error("%s", problem.c_str());
  usage_error(name);
  return false;
}

}  // namespace navero_cli
