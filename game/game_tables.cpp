// Record readers of the ROM game tables and the naming functions.
#include "game/game_tables.h"

#include <cstdio>

#include "game/game_text.h"

namespace navero_edit {

namespace {

std::string format_int(const char* format, int value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// clang-format off
constexpr const char* class_groups[4][7] = {
  {"Our Hero", "Iga Ninja", "Koga Ninja", "Female Iga Ninja", "Female Koga Ninja", "Negoro Ninja", "Fuma Ninja"},
  {"Mendicant", "Sohei", "Hermit", "Sage"},
  {"Sorcerer", "Magician", "Mystic"},
  {"Samurai", "Ronin", "Swordsman"},
};
constexpr const char* character_skill_names[8] = {
  "Giant", "Renew", "Cure1", "Cure2", "Flight", "Rear", "bit 7", "bit 8",
};
// clang-format on

}  // namespace

// Character, province, general and monster names are game strings that end with
// their zero byte inside the record; spell, skill and item names may fill their
// field and are cut at its end.
character_t read_character(image_t image, int i) {
  // Record layout of 16 bytes: a zero-ended name from byte 0, then skills, unused, class_code and
  // home at bytes 12-15, in character_t's field order; e.g. record 2 starts at 0x1400C + 2 * 16 =
  // 0x1402C.
  std::int64_t at = record_at(tables::characters, i);
  return {image_string(image, at), image_u8(image, at + 12), image_u8(image, at + 13), image_u8(image, at + 14),
          image_u8(image, at + 15)};
}

std::string province_name(image_t image, int i) { return image_string(image, record_at(tables::province_names, i)); }

spell_t read_spell(image_t image, int i) {
  std::int64_t at = record_at(tables::spells, i);
  return {image_field(image, at, 7), image_u8(image, at + 7), image_u8(image, at + 8), image_u8(image, at + 9)};
}

general_t read_general(image_t image, int i) {
  std::int64_t at = record_at(tables::generals, i);
  return {image_string(image, at), image_u8(image, at + 20), image_u8(image, at + 21)};
}

skill_t read_skill(image_t image, int i) {
  std::int64_t at = record_at(tables::skills, i);
  return {image_field(image, at, 13), image_u8(image, at + 13), image_u8(image, at + 14)};
}

monster_t read_monster(image_t image, int i) {
  std::int64_t at = record_at(tables::monsters, i);
  monster_t m;
  m.name = image_string(image, at);
  m.health = image_u16(image, at + 16);
  m.energy = image_u16(image, at + 18);
  m.skills = image_u8(image, at + 21);
  m.calls = image_u8(image, at + 22);
  m.item_used = image_u8(image, at + 31);
  m.item_dropped = image_u8(image, at + 32);
  m.experience = image_u16(image, at + 33);
  m.value = image_u16(image, at + 35);
  m.sprite = image_u16(image, at + 37);
  return m;
}

item_t read_item(image_t image, int i) {
  std::int64_t at = record_at(tables::items, i);
  // Byte 0 is read as signed, so a byte of 128 or more becomes a negative index_code, which
  // report_items prints as blanks; the 12-byte name starts at byte 1.
  return {std::int8_t(image_u8(image, at)), image_field(image, at + 1, 12), image_u16(image, at + 13),
          image_u16(image, at + 15)};
}

// Indices come from ROM or save bytes (0-255); records past the table are read
// where they lie, which is still inside the image.
std::string item_name(image_t image, int i) { return image_field(image, record_at(tables::items, i) + 1, 12); }

equipment_t read_equipment(image_t image, int i) {
  std::int64_t at = record_at(tables::equipment, i);
  // The u16 flags at bytes 3-4 and the type share byte 4: type keeps only that byte's low three
  // bits.
  return {image_u8(image, at), image_u8(image, at + 1), image_u8(image, at + 2), image_u16(image, at + 3),
          std::uint8_t(image_u8(image, at + 4) & 7)};
}

std::vector<std::uint8_t> shop_list(image_t image, const table_t& headers, std::int64_t entries, int list) {
  // Header record `list` holds two bytes, start and count, into the shared entries block; e.g.
  // start 5 with count 3 reads the item bytes at entries + 5, 6 and 7.
  std::int64_t at = record_at(headers, list);
  int start = image_u8(image, at);
  int count = image_u8(image, at + 1);
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t(count));
  for (int k = 0; k < count; ++k) out.push_back(image_u8(image, entries + start + k));
  return out;
}

std::vector<std::uint8_t> medic_list(image_t image) {
  std::vector<std::uint8_t> out;
  // The medic list has no header: its five item bytes lie one after another from the table offset.
  for (int k = 0; k < tables::medic_list.count; ++k) out.push_back(image_u8(image, tables::medic_list.offset + k));
  return out;
}

// Bits 4-5 pick the group row and bits 0-3 the entry, bit 6 being ignored; e.g. 0x12 gives group 1
// entry 2, "Hermit", and 0x52 gives the same.
std::string class_name(std::uint8_t code) {
  if (code == 255) return "invalid";
  // Codes with bit 7 set, and entries past a group's names, have no name.
  if (code & 0x80) return {};
  int entry = code & 15;
  if (entry >= 7) return {};
  const char* name = class_groups[(code >> 4) & 3][entry];
  // Rows shorter than seven names are filled with null pointers by the initializer, so 0x15
  // reaches a null entry and gives an empty name.
  return name ? name : "";
}

std::string skill_bits_text(std::uint8_t bits) {
  std::string out;
  for (int b = 0; b < 8; ++b) {
    if (!(bits & (1u << b))) continue;
    if (!out.empty()) out += ", ";
    out += character_skill_names[b];
  }
  return out;
}

std::string location_name(int index, image_t image) {
  if (index == 255) return "nowhere (-1)";
  if (!image.empty()) {
    // Indices 0-29 are provinces; 30-47 are overlay entries counted from 30, so index 32 reads
    // entry 2 of the location names table.
    if (index >= 0 && index < tables::provinces) return province_name(image, index);
    if (index >= tables::provinces && index < tables::locations)
      return overlay_entry(image, location_names_table(), index - tables::provinces);
  }
  return format_int("%i", index);
}

std::string character_name(int j, image_t image, const std::uint8_t* status) {
  // Index 0 reads character record 0 straight from the image, without looking at its status
  // record.
  if (j == 0) return read_character(image, 0).name;
  if (j == 255) return "nobody (-1)";
  if (j < 0 || j >= tables::hero_count) return format_int("st_i = %i", j);
  if (!status) return {};
  // The first byte of each 32-byte status record holds the character table index; e.g. j = 3 reads
  // status[96].
  int c = status[32 * j];
  if (c > tables::characters.count - 1) return format_int("ch_i = %i", c);
  return read_character(image, c).name;
}

std::string month_name(int month, image_t image) {
  if (month < 0 || month >= 12) return format_int("month = %i", month);
  // Months 0-11 are train table entries 7-18; an entry with a bad offset gives an empty name.
  return relative_entry(image, train_table(), 7 + month).value_or(std::string());
}

std::string bit_text(std::uint32_t value, int first, int last, std::string_view set) {
  // One character per bit: set[0] for a clear bit, set[b - first + 1] for set bit b, and the last
  // character when the set is too short.
  if (set.size() < 3) set = "01";
  std::string out;
  // Bits print from last down to first, so the highest bit is leftmost; e.g. value 0x0A over bits
  // 0-3 with "01" gives "1010".
  for (int b = last; b >= first; --b) {
    std::size_t pos = (value >> b) & 1 ? std::size_t(b - first + 1) : 0;
    out += pos < set.size() ? set[pos] : set.back();
  }
  return out;
}

std::string monster_skills_text(image_t image, std::uint8_t bits) {
  std::string out;
  for (int b = 0; b < 8; ++b) {
    if (!(bits & (1u << b))) continue;
    if (!out.empty()) out += ", ";
    // Bit b names skill record b, so only the first eight of the fourteen skills can appear.
    out += read_skill(image, b).name;
  }
  return out;
}

}  // namespace navero_edit
