// The ROM's game tables (characters, provinces, spells, generals, skills, monsters, items,
// equipment, shop lists) and the functions that turn codes into names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/rom_image.h"

namespace navero_edit {

struct table_t {
  std::int64_t offset;
  int count;
  int record;
};

namespace tables {
// clang-format off
constexpr table_t characters     {0x1400C, 105, 16};
constexpr table_t province_names {0x14704,  30, 11};
constexpr table_t spells         {0x1484E,  42, 10};
constexpr table_t generals       {0x149F2, 103, 22};
constexpr table_t skills         {0x152CC,  14, 15};
constexpr table_t monsters       {0xD806,  136, 39};
constexpr table_t items          {0x1DBBE, 138, 17};
constexpr table_t equipment      {0x1E4E8,  95,  5};
constexpr table_t guild_lists    {0x432A4,  14,  2};
constexpr std::int64_t guild_entries = 0x432C0;
constexpr table_t arms_lists     {0x435CA,  14,  2};
constexpr std::int64_t arms_entries = 0x435E6;
constexpr table_t medic_list     {0x43994,   5,  1};
// clang-format on
constexpr int locations = 48;
constexpr int provinces = 30;
constexpr int hero_count = 63;  // status records of a slot
}  // namespace tables

// Start of record i of a table.
constexpr std::int64_t record_at(const table_t& t, int i) { return t.offset + std::int64_t(t.record) * i; }

struct character_t {
  std::string name;
  std::uint8_t skills = 0, unused = 0, class_code = 0, home = 0;
};
struct spell_t {
  std::string name;
  std::uint8_t energy = 0, effect1 = 0, effect2 = 0;
};
struct general_t {
  std::string name;
  std::uint8_t value1 = 0, value2 = 0;
};
struct skill_t {
  std::string name;
  std::uint8_t effect1 = 0, effect2 = 0;
};
struct monster_t {
  std::string name;
  std::uint16_t health = 0, energy = 0;
  std::uint8_t skills = 0, calls = 0, item_used = 255, item_dropped = 255;
  std::uint16_t experience = 0, value = 0, sprite = 0;
};
struct item_t {
  std::int8_t index_code = -1;
  std::string name;
  std::uint16_t value = 0, flags = 0;
};
struct equipment_t {
  std::uint8_t attack = 0, defence = 0, resistance = 0;
  std::uint16_t flags = 0;
  std::uint8_t type = 0;  // bits 0-2 of byte 4: helmet, armor, weapon, ranged, charm
};

character_t read_character(image_t image, int i);
std::string province_name(image_t image, int i);
spell_t read_spell(image_t image, int i);
general_t read_general(image_t image, int i);
skill_t read_skill(image_t image, int i);
monster_t read_monster(image_t image, int i);
item_t read_item(image_t image, int i);
std::string item_name(image_t image, int i);
equipment_t read_equipment(image_t image, int i);

// The item indices of shop list `list` (headers and entries as in `tables`).
std::vector<std::uint8_t> shop_list(image_t image, const table_t& headers, std::int64_t entries, int list);
std::vector<std::uint8_t> medic_list(image_t image);

// Naming functions.
std::string class_name(std::uint8_t code);
std::string skill_bits_text(std::uint8_t bits);
std::string location_name(int index, image_t image);
// Status record j of a slot's status block (63 records of 32 bytes).
std::string character_name(int j, image_t image, const std::uint8_t* status);
std::string month_name(int month, image_t image);
std::string bit_text(std::uint32_t value, int first, int last, std::string_view set);
// Names of the set bits of a monster's skill byte, bit 0 first, joined by ", ".
std::string monster_skills_text(image_t image, std::uint8_t bits);

}  // namespace navero_edit
