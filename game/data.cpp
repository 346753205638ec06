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

data_t::data_t() {
  db.name = "navero";
  db_file = "navero.db.txt";
  db_path = default_db_folder();
}

data_t::~data_t() {
  // The image goes first; the members then go in reverse order of declaration.
  release_rom();
}

void data_t::release_rom() {
  std::free(rom);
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

bool load_file_reporting(qo::filedata_t& file, const std::string& path, const qo::file_kind_t& kind) {
  qo::load_result_t loaded = qo::file_load_checked(file, path, kind);
  if (loaded.error == qo::load_error_t::none || loaded.error == qo::load_error_t::cannot_open) return true;
  qo::print("%s\n", loaded.message.c_str());
  return false;
}

const std::uint8_t* data_t::current_slot() const { return const_cast<data_t*>(this)->current_slot(); }

}  // namespace navero_edit
