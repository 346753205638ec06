// The SRAM file: loading, slot checksums, saving.
#include "game/sram.h"

#include <set>
#include <string>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/data.h"

namespace navero_edit {

namespace {

// Files this run has saved over already: only the first save keeps a backup.
std::set<std::string>& saved_paths() {
  // A function-local static: one set for the whole run, built on first use.
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

// Stops at the first zero byte or after width bytes; width 0 gives an empty string.
std::string field_text(const std::uint8_t* p, std::uint32_t width) {
  std::uint32_t n = 0;
  while (n < width && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::uint16_t slot_sum(const std::uint8_t* slot) {
  std::uint32_t sum = 0;
  // Sums 0xF18 (3864) bytes in 32 bits, at most 3864 * 255 = 985320, then keeps the low 16 bits.
  for (std::size_t i = 0; i < checksum_offset; ++i) sum += slot[i];
  return std::uint16_t(sum);
}

std::uint16_t stored_checksum(const std::uint8_t* slot) {
  // Stored little-endian in bytes 0xF18 and 0xF19.
  return std::uint16_t(slot[checksum_offset] | (slot[checksum_offset + 1] << 8));
}

bool slot_checksum(std::uint8_t* slot) {
  std::uint16_t sum = slot_sum(slot);
  // Leaves the slot untouched when the checksum already matches.
  if (sum == stored_checksum(slot)) return false;
  slot[checksum_offset] = std::uint8_t(sum);
  slot[checksum_offset + 1] = std::uint8_t(sum >> 8);
  return true;
}

bool data_t::load_sram(const char* folder, const char* file) {
  // Without a folder or file nothing is loaded; the result only says whether a save is already
  // held.
  if (!folder || !file) return sram != nullptr;
  qo::filedata_t data;
  std::string path = std::string(folder) + file;
  if (!load_file_reporting(data, path, save_file_kind)) {
    // A failed load also drops the save held before.
    sram = nullptr;
    qo::file_unload(sram_file_data);
    return false;
  }
  return take_sram_data(std::move(data), path);
}

bool data_t::take_sram_data(qo::filedata_t&& file, const std::string& path) {
  // The previous save is dropped before any check, so a rejected file leaves none loaded.
  sram = nullptr;
  qo::file_unload(sram_file_data);
  if (file.size == 0) return false;
  // Both slots must lie inside the file; a shorter file is no save file of this game.
  if (file.size < sram_min_bytes) {
    qo::print("%s is too short to be a save file\n", path.c_str());
    return false;
  }
  sram_file_data = std::move(file);
  // sram points into the buffer of sram_file_data and is valid only while that buffer is held.
  sram = sram_file_data.data();
  changed = true;
  return true;
}

bool data_t::save_sram(const char* folder, const char* file) {
  if (!folder || !file) return false;
  return write_sram(folder, file).ok;
}

qo::write_result_t data_t::write_sram(const std::string& folder, const std::string& file) {
  if (!sram) return {false, "no SRAM data loaded"};
  // Both slots' checksums are recomputed in the held buffer before writing, so the buffer itself
  // changes too.
  slot_checksum(sram);
  slot_checksum(sram + slot_bytes);
  std::string path = folder + file;
  qo::write_options_t options;
  options.durable = true;
  std::string key = qo::real_path(path);
  // insert().second is true only the first time this path is saved in the run, so only that write
  // keeps a backup.
  options.keep_backup = saved_paths().insert(key).second;
  auto result = qo::safe_write(path, sram_file_data.bytes(), options);
  if (!result) {
    qo::log("save_sram: %s\n", result.message.c_str());
    // Forgetting a failed first save lets the next attempt keep the backup again.
    if (options.keep_backup) saved_paths().erase(key);
  }
  return result;
}

}  // namespace navero_edit
