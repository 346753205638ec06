// navero labels ROM OUT [--db FILE] [--format mlb|sym] [--overlay NAME]
#include "app/cli/cli.h"
#include "app/cli/cli_game_files.h"
#include "disasm/configuration.h"
#include "disasm/label_file.h"
#include "disasm/label_names.h"
#include "foundation/filedata.h"

namespace navero_cli {
namespace {

int run_labels(const args_t& args) {
  options_t options;
  // The format is taken from --format if given, otherwise from OUT's name. Either failure prints
  // its own message, then the usage.
  if (!parse_command_options("labels", args, {"db", "format", "overlay"}, options)) return exit_usage;
  if (options.positional.size() != 2 || options.positional[1].empty()) return usage_error("labels");
  const std::string& out = options.positional[1];

  std::optional<qo::label_format_t> format;
  if (const std::string* f = options.get("format")) {
    format = qo::label_format_named(*f);
    if (!format) error("--format takes mlb or sym");
  } else {
    format = qo::label_format_of_path(out);
    if (!format) error("cannot tell the format from the name %s: give --format mlb or sym", out.c_str());
  }
  if (!format) return usage_error("labels");

  std::string overlay;
  if (const std::string* o = options.get("overlay")) {
    std::string known;
    bool found = false;
    // Builds the comma-separated list of every known overlay for the error message while searching
    // for the requested one.
    for (const std::string& name : qo::overlay_names()) {
      known += (known.empty() ? "" : ", ") + name;
      found = found || name == *o;
    }
    if (!found) {
      error("unknown overlay \"%s\"; the overlays are: %s", o->c_str(), known.c_str());
      return usage_error("labels");
    }
    overlay = *o;
  }

  navero_edit::data_t data;
  if (!use_db_option(options, data)) return exit_failed;
  // --db must be applied to data before the ROM load. The database named by data.db_path and
  // data.db_file is then read again below, this time with a report.
  if (!load_rom_file(data, options.positional[0])) return exit_failed;

  const std::string db_location = data.db_path + data.db_file;
  qo::db_load_report_t report;
  const qo::db_t& root = qo::reload_configuration(data.db, db_location, &report);
  // Names lost to a database read only in part would leave a label file that looks whole.
  // (reload_configuration has said why on standard error.)
  if (!report.error.empty() || report.stopped) {
    // A stopped read gives "to its end"; any other error gives "at all". In either case no label
    // file is written.
    error("the database %s was not read %s; %s not written", db_location.c_str(),
          report.stopped ? "to its end" : "at all", out.c_str());
    return exit_failed;
  }
  // overlay stays empty when no --overlay was given.
  auto names = qo::collect_names(data.image(), root, overlay);
  std::string text = qo::label_file_text(names, *format, data.image().size());
  // The text's bytes are passed as a byte span, with no copy.
  auto written = qo::safe_write(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!written) {
    error("cannot write %s: %s", out.c_str(), written.message.c_str());
    return exit_failed;
  }
  return exit_ok;
}

const bool registered =
    register_command({"labels",
                      "navero labels ROM OUT [--db FILE] [--format mlb|sym] [--overlay NAME]\n"
                      "                                  # the disassembly's names as a debugger label file\n",
                      run_labels});

}  // namespace
}  // namespace navero_cli
