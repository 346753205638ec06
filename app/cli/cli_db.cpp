// navero db check|print FILE
#include <cstdio>

#include "app/cli/cli.h"
#include "foundation/db.h"
#include "foundation/filedata.h"

namespace navero_cli {
namespace {

// A file that cannot be read at all fails both subcommands. A read that stopped partway fails only
// check; print still writes whatever part was loaded.
int run_db(const args_t& args) {
  if (args.size() != 2 || (args[0] != "check" && args[0] != "print")) return usage_error("db");
  const std::string& path = args[1];
  qo::db_t root("navero");
  qo::db_load_report_t report;
  if (!root.load_file(path, &report)) {
    error("cannot read database %s (%s)", path.c_str(), report.error.c_str());
    return exit_failed;
  }
  if (args[0] == "check" && report.stopped) {
    // When report.includes is set, the line number counts within the text after the includes
    // rather than within the whole file.
    error("%s: reading stopped at line %d%s: %s (%s); the rest of the file is not read", path.c_str(), report.line,
          report.includes ? " of the text after includes" : "", report.statement.c_str(), report.reason.c_str());
    return exit_failed;
  }
  if (args[0] == "print") {
    std::string text = root.to_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    std::printf("%s: ok\n", path.c_str());
  }
  return exit_ok;
}

const bool registered = register_command(
    {"db",
     "navero db check FILE              # exit 1 when it cannot be read or reading stops early\n"
     "navero db print FILE              # load into a root named \"navero\", write it to standard output\n",
     run_db});

}  // namespace
}  // namespace navero_cli
