// navero disasm ROM DIR [--db FILE]
#include <cmath>
#include <vector>

#include "app/cli/cli.h"
#include "disasm/disassembly_run.h"
#include "foundation/db.h"
#include "foundation/filedata.h"
#include "foundation/system.h"

namespace navero_cli {
namespace {

// The header-less 1 MiB image of a ROM file, or empty when the file is not the game's.
std::vector<std::uint8_t> load_image(const std::string& path) {
  qo::filedata_t file;
  if (!qo::file_load(file, path) || file.size == 0) return {};
  std::size_t size = file.size;
  std::size_t power = std::size_t(1) << std::size_t(std::floor(std::log2(double(size))));
  std::size_t skip = size - power == 512 ? 512 : 0;
  std::vector<std::uint8_t> image(0x100000, 0);
  std::size_t count = std::min(size - skip, image.size());
  std::copy(file.data() + skip, file.data() + skip + count, image.begin());
  if ((1024u << (image[0x7FD7] % 32)) != 0x100000) return {};
  std::string title(reinterpret_cast<const char*>(&image[0x7FC0]), 0x40);
  title.resize(title.find('\0') == std::string::npos ? title.size() : title.find('\0'));
  if (title.find("NAVERO") == std::string::npos) return {};
  return image;
}

int run_disasm(const args_t& args) {
  options_t options;
  std::string problem;
  if (!parse_options(args, {"db"}, options, problem)) {
    error("%s", problem.c_str());
    return usage_error("disasm");
  }
  if (options.positional.size() != 2) return usage_error("disasm");
  const std::string& rom_path = options.positional[0];
  std::string folder = options.positional[1];
  if (folder.empty()) return usage_error("disasm");
  if (folder.back() != '/') folder += '/';

  std::vector<std::uint8_t> image = load_image(rom_path);
  if (image.empty()) {
    qo::print("%s is not a compatible ROM!\n", rom_path.c_str());
    error("cannot disassemble %s", rom_path.c_str());
    return exit_failed;
  }
  std::string db_location = qo::program_folder() + "disasm_map/navero.db.txt";
  if (const std::string* db = options.get("db")) db_location = *db;

  qo::make_folders(folder);
  qo::db_t db("navero");
  qo::run_disassembly(image, db, db_location, folder);
  return exit_ok;
}

const bool registered = register_command(
    {"disasm", "navero disasm ROM DIR [--db FILE] # the whole disassembly run into DIR\n", run_disasm});

}  // namespace
}  // namespace navero_cli
