// Shared steps of the game-data commands: path splitting, number parsing, loading.
#pragma once
#include <charconv>
#include <string>

#include "app/cli/cli.h"
#include "foundation/filedata.h"
#include "game/data.h"

namespace navero_cli {

// Splits a path after its last "/" into folder (with the separator) and file name.
inline void split_path(const std::string& path, std::string& folder, std::string& file) {
  auto slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  file = slash == std::string::npos ? path : path.substr(slash + 1);
}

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
  split_path(*db, data.db_path, data.db_file);
  return true;
}

// Loads the ROM (its own lines go to standard output); false after an error message.
inline bool load_rom_file(navero_edit::data_t& data, const std::string& path) {
  if (!check_input(path, navero_edit::rom_file_kind, "ROM file")) return false;
  std::string folder, file;
  split_path(path, folder, file);
  if (!data.load_rom(folder, file)) {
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
  std::string folder, file;
  split_path(path, folder, file);
  if (!data.load_sram(folder, file)) {
    if (qo::file_size(path) >= navero_edit::sram_min_bytes) error("cannot load SRAM file %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace navero_cli
