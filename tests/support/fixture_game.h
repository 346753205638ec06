// Fixture builder for game data: record and string-table writers, save slots, images as files.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/filedata.h"
#include "tests/support/fixture.h"

namespace fixture {

// Header plus the game tables only (no graphics, no code): what the game-data tests read.
std::vector<std::uint8_t> build_game_rom(std::uint32_t seed = 1);
// All zero but a header that passes validation.
std::vector<std::uint8_t> blank_rom();
// Bytes as a loaded file (what file_load would give), for data_t::load_rom_data / take_sram_data.
qo::filedata_t as_file(std::span<const std::uint8_t> bytes, const std::string& name = "fixture.bin");

// A relative table: pointers at `table` (first pointer `base`), texts packed from `texts`.
// `bad` lists entries whose pointer is set below the first. Returns the offset after the texts.
std::size_t put_relative_table(std::vector<std::uint8_t>& image, std::size_t table, std::size_t texts,
                               const std::vector<std::string>& strings, std::uint16_t base = 0x9000,
                               const std::vector<int>& bad = {});
// An overlay table: strings written from `at` on, pointers as the overlay (B at A) sees them.
// Returns the offset after the strings.
std::size_t put_overlay_table(std::vector<std::uint8_t>& image, std::size_t table, std::size_t base,
                              std::size_t address, std::size_t at, const std::vector<std::string>& strings);

// Records at their table offsets; names are written into their field (cut to it, zero-padded).
void put_segment(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint16_t bank,
                 std::uint16_t address, std::uint16_t bytes, std::uint16_t unk);
void put_character(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t skills,
                   std::uint8_t class_code, std::uint8_t home);
void put_province_name(std::vector<std::uint8_t>& image, int i, std::string_view name);
void put_spell(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t energy, std::uint8_t fx1,
               std::uint8_t fx2);
void put_general(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t a, std::uint8_t b);
void put_skill(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t fx1, std::uint8_t fx2);
struct monster_rec_t {
  std::string name;
  std::uint16_t health = 0, energy = 0;
  std::uint8_t skills = 0, calls = 0, item_used = 255, item_dropped = 255;
  std::uint16_t experience = 0, value = 0, sprite = 0;
};
void put_monster(std::vector<std::uint8_t>& image, int i, const monster_rec_t& m);
void put_item(std::vector<std::uint8_t>& image, int i, std::int8_t index_code, std::string_view name,
              std::uint16_t value, std::uint16_t flags);
// The flag word's high byte is the record's byte 4: bits 8-10 are the equipment type,
// bits 11-14 the classes that may use it.
void put_equipment(std::vector<std::uint8_t>& image, int i, std::uint8_t attack, std::uint8_t defence,
                   std::uint8_t resistance, std::uint16_t flags);
constexpr std::uint16_t equipment_flags(int type, int classes, int low = 0) {
  return std::uint16_t((classes << 11) | ((type & 7) << 8) | (low & 0xFF));
}
// Shop list headers (start, count) with their entries.
void put_shop_list(std::vector<std::uint8_t>& image, bool arms, int list, std::uint8_t start,
                   const std::vector<std::uint8_t>& items);

// Offsets of the tables the writers fill.
constexpr std::size_t characters_at = 0x1400C, province_names_at = 0x14704, spells_at = 0x1484E, generals_at = 0x149F2,
                      skills_at = 0x152CC, monsters_at = 0xD806, items_at = 0x1DBBE, equipment_at = 0x1E4E8,
                      guild_lists_at = 0x432A4, guild_entries_at = 0x432C0, arms_lists_at = 0x435CA,
                      arms_entries_at = 0x435E6, medic_list_at = 0x43994, segment_index_at = 0x7800,
                      init_save_at = 0xEFEE;

// Save slots (fixture_sram.cpp): a 4096-byte slot with plausible fields and a valid checksum.
std::vector<std::uint8_t> build_slot(rng_t& rng);
void set_slot_checksum(std::span<std::uint8_t> slot);
// Two slots (and any extra bytes) as one SRAM file.
std::vector<std::uint8_t> make_sram(std::span<const std::uint8_t> slot0, std::span<const std::uint8_t> slot1,
                                    std::span<const std::uint8_t> tail = {});

}  // namespace fixture
