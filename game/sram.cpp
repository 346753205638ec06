// The SRAM file: loading, slot checksums, saving, and the slot's field table.
#include "game/sram.h"

#include <set>
#include <string>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/data.h"

namespace navero_edit {

namespace {

// clang-format off
constexpr field_t party_rows[] = {
  // offset type              name          size count
  {0,  "location_t",     "location",   2,  6},
  {12, "u16",            "gold",       2,  1},
  {14, "u08",            "party_size", 1,  1},
  {15, "u08",            "member_id",  1,  3},
  {18, "lineup_t",       "lineup",     1,  3},
  {21, "status_flags_t", "flags",      1,  3},
  {24, "item_id_t",      "inventory",  15, 3},
};
constexpr field_table_t party_table{party_rows, int(std::size(party_rows))};

constexpr field_t slot_rows[] = {
  // offset type                  name            size  count
  {0x000, "u08",                "head",         1,   2},
  {0x002, "date_t",             "date",         4,   1},
  {0x008, "u08",                "unk1",         1,   3},
  {0x00B, "u16",                "unk2",         2,   6},
  {0x00F, "party_t",            "party",        69,  1, &party_table},
  {0x054, "pawn_t",             "pawn",         32,  1},
  {0x074, "bingo_t",            "bingo",        4,   1},
  {0x078, "u08",                "player_level", 1,   1},
  {0x079, "u16",                "unk3",         2,   24},
  {0x0A9, "char",               "name",         11,  1},
  {0x0B4, "character_status_t", "status",       32,  63},
  {0x894, "u08",                "generals",     1,   104},
  {0x8FC, "u16",                "rulers",       2,   16},
  {0x91C, "province_t",         "province",     18,  30},
  {0xB38, "location_flags_t",   "location",     3,   48},
  {0xBC8, "u08",                "unk5",         828, 1},
  {0xF04, "u08",                "flag",         1,   20},
};
// clang-format on
constexpr field_table_t slot_table{slot_rows, int(std::size(slot_rows))};
static_assert(0xF04 + 20 == checksum_offset);
static_assert(checksum_offset == compared_slot_bytes);

// Files this run has saved over already: only the first save keeps a backup.
std::set<std::string>& saved_paths() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

const field_table_t& slot_fields() { return slot_table; }

std::string field_text(const std::uint8_t* p, std::uint32_t width) {
  std::uint32_t n = 0;
  while (n < width && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}
const field_table_t& party_fields() { return party_table; }

std::uint16_t slot_sum(const std::uint8_t* slot) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < checksum_offset; ++i) sum += slot[i];
  return std::uint16_t(sum);
}

std::uint16_t stored_checksum(const std::uint8_t* slot) {
  return std::uint16_t(slot[checksum_offset] | (slot[checksum_offset + 1] << 8));
}

bool slot_checksum(std::uint8_t* slot) {
  std::uint16_t sum = slot_sum(slot);
  if (sum == stored_checksum(slot)) return false;
  slot[checksum_offset] = std::uint8_t(sum);
  slot[checksum_offset + 1] = std::uint8_t(sum >> 8);
  return true;
}

bool data_t::load_sram(const char* folder, const char* file) {
  if (!folder || !file) return sram != nullptr;
  qo::filedata_t data;
  std::string path = std::string(folder) + file;
  if (!load_file_reporting(data, path, save_file_kind)) {
    sram = nullptr;
    qo::file_unload(sram_file_data);
    return false;
  }
  return take_sram_data(std::move(data), path);
}

bool data_t::take_sram_data(qo::filedata_t&& file, const std::string& path) {
  sram = nullptr;
  qo::file_unload(sram_file_data);
  if (file.size == 0) return false;
  // Both slots must lie inside the file; a shorter file is no save file of this game.
  if (file.size < sram_min_bytes) {
    qo::print("%s is too short to be a save file\n", path.c_str());
    return false;
  }
  sram_file_data = std::move(file);
  sram = sram_file_data.data();
  changed = true;
  return true;
}

bool data_t::save_sram(const char* folder, const char* file) {
  if (!sram || !folder || !file) return false;
  slot_checksum(sram);
  slot_checksum(sram + slot_bytes);
  std::string path = std::string(folder) + file;
  qo::write_options_t options;
  options.durable = true;
  std::string key = qo::real_path(path);
  options.keep_backup = saved_paths().insert(key).second;
  auto result = qo::safe_write(path, sram_file_data.bytes(), options);
  if (!result) {
    qo::log("save_sram: %s\n", result.message.c_str());
    if (options.keep_backup) saved_paths().erase(key);
  }
  return result.ok;
}

}  // namespace navero_edit
