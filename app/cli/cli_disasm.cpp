// navero disasm ROM DIR [--db FILE]
#include <sys/stat.h>

#include "app/cli/cli.h"
#include "disasm/disassembly_run.h"
#include "foundation/system.h"
#include "game/data.h"

namespace navero_cli {
namespace {

// "dir/name" -> {"dir/", "name"}; a bare name has an empty folder.
std::pair<std::string, std::string> split_path(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

int run_disasm(const args_t& args) {
  options_t options;
  std::string problem;
  if (!parse_options(args, {"db"}, options, problem)) {
    error("%s", problem.c_str());
    return usage_error("disasm");
  }
  if (options.positional.size() != 2 || options.positional[1].empty()) return usage_error("disasm");
  std::string folder = options.positional[1];
  if (folder.back() != '/') folder += '/';

  navero_edit::data_t data;
  if (const std::string* db = options.get("db")) {
    auto [db_folder, db_file] = split_path(*db);
    data.db_path = db_folder;
    data.db_file = db_file;
  }
  auto [rom_folder, rom_file] = split_path(options.positional[0]);
  if (!data.load_rom(rom_folder, rom_file)) {
    error("cannot disassemble %s", options.positional[0].c_str());
    return exit_failed;
  }
  qo::make_folders(folder);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error("cannot create the folder %s", folder.c_str());
    return exit_failed;
  }
  qo::run_disassembly(data, folder);
  return exit_ok;
}

const bool registered = register_command(
    {"disasm", "navero disasm ROM DIR [--db FILE] # the whole disassembly run into DIR\n", run_disasm});

}  // namespace
}  // namespace navero_cli
