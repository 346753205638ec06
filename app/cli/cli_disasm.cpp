// navero disasm ROM DIR [--db FILE]
#include <sys/stat.h>

#include "app/cli/cli.h"
#include "app/cli/cli_game_files.h"
#include "disasm/disassembly_run.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/rom_files.h"

namespace navero_cli {
namespace {

int run_disasm(const args_t& args) {
  options_t options;
  if (!parse_command_options("disasm", args, {"db"}, options)) return exit_usage;
  // DIR must not be empty, because folder.back() is called on it next. A slash is appended so that
  // file names can be joined directly onto the folder.
  if (options.positional.size() != 2 || options.positional[1].empty()) return usage_error("disasm");
  std::string folder = options.positional[1];
  if (folder.back() != '/') folder += '/';

  navero_edit::data_t data;
  // The --db choice is stored in data before load_rom, because that load is the one it applies to.
  if (!use_db_option(options, data)) return exit_failed;
  if (!check_input(options.positional[0], navero_edit::rom_file_kind, "ROM file")) return exit_failed;
  qo::path_parts_t rom = qo::path_parts(options.positional[0]);
  if (!navero_edit::load_rom(data, rom.folder, rom.file)) {
    error("cannot disassemble %s", options.positional[0].c_str());
    return exit_failed;
  }
  qo::make_folders(folder);
  struct stat st;
  // stat confirms that the path now exists and is a directory. This also catches a regular file
  // that already has that name, which make_folders could not turn into a folder.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error("cannot create the folder %s", folder.c_str());
    return exit_failed;
  }
  qo::disasm_run_result_t result = qo::run_disassembly(data, folder);
  // Each failure gets its own line before the summary count.
  for (const std::string& why : result.failed) error("%s", why.c_str());
  if (!result.ok()) {
    error("%zu files of the disassembly were not written", result.failed.size());
    return exit_failed;
  }
  return exit_ok;
}

const bool registered = register_command(
    {"disasm", "navero disasm ROM DIR [--db FILE] # the whole disassembly run into DIR\n", run_disasm});

}  // namespace
}  // namespace navero_cli
