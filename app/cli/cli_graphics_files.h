// Shared steps of the graphics commands: loading the ROM through the data owner, writing outputs.
#pragma once
#include <string>

#include "app/cli/cli.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/rom_files.h"

namespace navero_cli::graphics {

// Loads the ROM through the data owner (its own lines go to standard output,
// the catalogue is built); false after an error message.
inline bool load_rom(navero_edit::data_t& data, const std::string& path) {
  if (!check_input(path, navero_edit::rom_file_kind, "ROM file")) return false;
  qo::path_parts_t parts = qo::path_parts(path);
  if (!navero_edit::load_rom(data, parts.folder, parts.file)) {
    error("%s is not a compatible ROM", path.c_str());
    return false;
  }
  return true;
}

}  // namespace navero_cli::graphics
