// Shared steps of the game-data commands: number parsing, loading.
#pragma once
#include <charconv>
#include <string>

#include "app/cli/cli.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/rom_files.h"

namespace navero_cli {

inline bool parse_int(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// The database named by --db, if any, for the next load. It must be there: without it every name is
// lost. False after an error message.
inline bool use_db_option(const options_t& options, navero_edit::data_t& data) {
  const std::string* db = options.get("db");
  if (!db) return true;
  if (!check_input(*db, qo::database_file, "database")) return false;
  qo::path_parts_t parts = qo::path_parts(*db);
  data.db_path = parts.folder;
  data.db_file = parts.file;
  return true;
}

// Loads the ROM (its own lines go to standard error); false after an error message.
inline bool load_rom_file(navero_edit::data_t& data, const std::string& path) {
  if (!check_input(path, navero_edit::rom_file_kind, "ROM file")) return false;
  qo::path_parts_t parts = qo::path_parts(path);
  if (!navero_edit::load_rom(data, parts.folder, parts.file)) {
    error("%s is not a compatible ROM", path.c_str());
    return false;
  }
  return true;
}

inline bool load_sram_file(navero_edit::data_t& data, const std::string& path) {
  if (!check_input(path, navero_edit::save_file_kind, "SRAM file")) return false;
  if (qo::file_size(path) < navero_edit::sram_min_bytes) {
    // load_sram refuses it too and says so on the console.
    error("%s is too short to be a save file (%llu bytes, needs %zu)", path.c_str(),
          static_cast<unsigned long long>(qo::file_size(path)), navero_edit::sram_min_bytes);
  }
  qo::path_parts_t parts = qo::path_parts(path);
  if (!data.load_sram(parts.folder, parts.file)) {
    if (qo::file_size(path) >= navero_edit::sram_min_bytes) error("cannot load SRAM file %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace navero_cli
