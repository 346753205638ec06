// The data owner's construction, destruction and slot selection.
#include "game/data.h"

#include <cstdlib>

#include "foundation/filedata.h"
#include "foundation/system.h"

namespace navero_edit {

namespace {

// The database beside the binary (the build tree) wins; an installed program finds its
// read-only copy under the prefix's share folder.
std::string default_db_folder() {
  const std::string beside = qo::program_folder() + "disasm_map/";
  const std::string installed = qo::program_folder() + "../share/navero/disasm_map/";
  if (!qo::file_exists(beside + "navero.db.txt") && qo::file_exists(installed + "navero.db.txt")) return installed;
  return beside;
}

}  // namespace

data_t::data_t() { construct({}); }

data_t::data_t(const initial_files_t& files) { construct(files); }

void data_t::construct(const initial_files_t& files) {
  rom_path = files.rom_path;
  rom_file = files.rom_file;
  sram_path = files.sram_path;
  sram_file = files.sram_file;
  db.name = "navero";
  db_file = "navero.db.txt";
  if (db_path.empty()) db_path = default_db_folder();
  if (!rom_path.empty() && !rom_file.empty()) {
    // load_rom stores the strings again on success; keep copies for the call.
    std::string folder = rom_path, file = rom_file;
    load_rom(folder, file);
  }
  if (!sram_path.empty() && !sram_file.empty()) {
    qo::filedata_t file;
    std::string path = sram_path + sram_file;
    if (load_file_reporting(file, path)) take_sram_data(std::move(file), path);
  }
  if (!item_options_built) build_item_options({});
}

data_t::~data_t() {
  // The image goes first; the members then go in reverse order of declaration.
  release_rom();
}

void data_t::release_rom() {
  qo::free_aligned(rom);
  rom = nullptr;
}

std::uint8_t* data_t::current_slot() {
  switch (slot) {
    case 0: return sram;
    case 1: return sram ? sram + slot_bytes : nullptr;
    case 2: return init_save.data();
    default: return nullptr;
  }
}

bool load_file_reporting(qo::filedata_t& file, const std::string& path) {
  qo::load_result_t loaded = qo::file_load_checked(file, path);
  if (loaded.error == qo::load_error_t::none || loaded.error == qo::load_error_t::cannot_open) return true;
  qo::print("%s\n", loaded.message.c_str());
  return false;
}

const std::uint8_t* data_t::current_slot() const { return const_cast<data_t*>(this)->current_slot(); }

}  // namespace navero_edit
