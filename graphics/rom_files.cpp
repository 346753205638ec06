// The ROM load with its one-time builds, and the files named at the start.
#include "graphics/rom_files.h"

#include <memory>

#include "foundation/system.h"
#include "graphics/catalogue.h"

namespace navero_edit {

namespace {

// The builds the first valid image starts, with their console lines.
bool build_once(data_t& data, bool loaded) {
  // A failed load returns false before any build, so the catalogue and lists stay as they were.
  if (!loaded) return false;
  bool built_catalogue = false;
  // The catalogue is built only when it is missing or holds no entries, so a later valid image
  // does not rebuild a filled catalogue.
  if (!data.catalogue || data.catalogue->count == 0) {
    qo::print("loading bitmaps...\n");
    if (!data.catalogue) data.catalogue = std::make_shared<bitmaps_t>();
    data.catalogue->build(data.image());
    built_catalogue = true;
  }
  // The line feed closes the "loading bitmaps..." console line only when build_lists_once returns
  // false right after a fresh catalogue build.
  if (!data.build_lists_once() && built_catalogue) qo::print("\n");
  return true;
}

}  // namespace

bool load_rom(data_t& data, const std::string& folder, const std::string& file) {
  return build_once(data, data.take_rom_file(folder, file));
}

bool load_rom(data_t& data, const char* folder, const char* file) {
  // A null folder or file leaves data untouched and reports whether an image is already loaded.
  if (!folder || !file) return data.rom_loaded();
  return load_rom(data, std::string(folder), std::string(file));
}

bool load_rom_data(data_t& data, qo::filedata_t&& file, const std::string& folder, const std::string& name) {
  return build_once(data, data.take_rom_data(std::move(file), folder, name));
}

void load_initial_files(data_t& data, const initial_files_t& files) {
  // All four names are stored first, even when empty, whether or not a load follows.
  data.rom_path = files.rom_path;
  data.rom_file = files.rom_file;
  data.sram_path = files.sram_path;
  data.sram_file = files.sram_file;
  // The ROM loads first; the save is tried whatever the ROM load returned.
  if (!files.rom_path.empty() && !files.rom_file.empty()) load_rom(data, files.rom_path, files.rom_file);
  if (!files.sram_path.empty() && !files.sram_file.empty()) {
    qo::filedata_t file;
    // Folder and file are joined with no separator, so sram_path must already end with one.
    std::string path = files.sram_path + files.sram_file;
    if (load_file_reporting(file, path, save_file_kind)) data.take_sram_data(std::move(file), path);
  }
}

}  // namespace navero_edit
