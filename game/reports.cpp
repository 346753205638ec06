// The console reports: frame, segment index, provinces, locations, characters, generals,
// monsters, spells, skills, items, equipment and shop lists.
#include "game/reports.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/db.h"
#include "foundation/system.h"
#include "game/data.h"
#include "game/game_tables.h"
#include "game/rom_image.h"

namespace navero_edit {

namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Measures the output with a null buffer first, then writes into a string of that length; a
// formatting error gives an empty string.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // The measuring call consumes its va_list, so it gets a copy and args stays usable for the
  // second call.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? std::size_t(n) : 0, '\0');
  // size + 1 lets vsnprintf put its terminator in the string's own closing slot.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

// Characters for bit_text: '-' for a clear bit, then one per bit from the first up; flag_bit_set
// covers bits 0-15, and class_bit_set covers bits 11-14, whose set bits show as N, S, M and W.
constexpr const char* flag_bit_set = "-12345678abcdefgh";
constexpr const char* class_bit_set = "-NSMW";

void report_segment_index(image_t image) {
  qo::print("zuno segment index:\n");
  qo::print("\t#  name     offset  snes bytes unk (padding?)\n");
  segment_t s;
  // read_segment fills s for index i, and the loop stops at the first index it rejects.
  for (int i = 0; read_segment(image, i, s); ++i) {
    // 32-bit arithmetic: an address below 0x8000 or a large bank wraps, and shows as 32 bits.
    std::uint32_t offset = std::uint32_t(s.bank) * 0x8000u + s.address - 0x8000u;
    // Example: bank 2 with address 0x8000 gives offset 2 * 0x8000 + 0x8000 - 0x8000 = 0x10000.
    std::string text = format("%-8s %5x %2x%4x %5i %4x", s.name.c_str(), offset, unsigned(s.bank), unsigned(s.address),
                              int(s.bytes), unsigned(s.unk));
    qo::print("\t%2i %s\n", i, text.c_str());
  }
}

void report_provinces(image_t image) {
  qo::print("provinces:\n");
  for (int i = 0; i < tables::province_names.count; ++i) qo::print("\t%2i %s\n", i, province_name(image, i).c_str());
}

void report_locations(image_t image) {
  qo::print("locations:\n");
  for (int i = 0; i < tables::locations; ++i) qo::print("\t%2i %s\n", i, location_name(i, image).c_str());
}

bool report_active_characters(data_t& data, image_t image) {
  const std::uint8_t* slot = data.current_slot();
  // Both the SRAM bytes and a selected slot are needed, since the names come from the slot's
  // status block.
  if (!data.sram || !slot) {
    // Alone, like the other "can't print" messages: the frame adds nothing after it.
    qo::print("can't print: no SRAM data loaded\n\n");
    return false;
  }
  qo::print("active characters:\n");
  // The status block starts at byte 0xB4 of the slot; character_name reads its 32-byte records.
  for (int j = 0; j < tables::hero_count; ++j)
    qo::print("\t%2i %s\n", j, character_name(j, image, slot + 0xB4).c_str());
  return true;
}

void report_all_characters(image_t image) {
  qo::print("all characters: (static ROM data)\n");
  qo::print("\t### Name------- Type-------------- Home------ Skills------------\n");
  for (int i = 0; i < tables::characters.count; ++i) {
    character_t c = read_character(image, i);
    qo::print("\t%3i ", i);
    qo::print("%-11s ", c.name.c_str());
    qo::print("%-18s ", class_name(c.class_code).c_str());
    qo::print("%-10s ", location_name(c.home, image).c_str());
    // Characters with no skill bits end the line after the home column.
    if (c.skills) qo::print_text(skill_bits_text(c.skills));
    qo::print("\n");
  }
}

void report_generals(image_t image) {
  qo::print("generals:\n");
  for (int i = 0; i < tables::generals.count; ++i) {
    general_t g = read_general(image, i);
    qo::print("\t%3i ", i);
    // The space flag puts a leading space before non-negative values.
    qo::print("%-20s % 2i % 2i", g.name.c_str(), int(g.value1), int(g.value2));
    qo::print("\n");
  }
}

std::string calls_text(int calls) {
  // Every case is five characters wide so the column lines up; counts of up to three digits fit
  // "(%3i)".
  switch (calls) {
    case 0: return "     ";
    case 1: return "clone";
    case 32: return "(unk)";
    default: return format("(%3i)", calls);
  }
}

void report_monsters(image_t image) {
  qo::print("monsters:\n");
  qo::print("\t### Name----------- Sprite Health Energy XP--- Value Calls\n");
  for (int i = 0; i < tables::monsters.count; ++i) {
    monster_t m = read_monster(image, i);
    std::string text = format("%-15s %6i %6i %6i", m.name.c_str(), int(m.sprite), int(m.health), int(m.energy));
    text += format(" %5i %5i", int(m.experience), int(m.value));
    text += ' ';
    text += calls_text(m.calls);
    // 255 marks no item; used, dropped and skills each add an indented line under the monster.
    if (m.item_used < 255) (text += "\n\t\tUses: ") += item_name(image, m.item_used);
    if (m.item_dropped < 255) (text += "\n\t\tDrops: ") += item_name(image, m.item_dropped);
    if (m.skills) (text += "\n\t\tSkills: ") += monster_skills_text(image, m.skills);
    qo::print("\t%3i %s\n", i, text.c_str());
  }
}

void report_spells(image_t image) {
  qo::print("spells:\n");
  qo::print("\t## Name--- Energy FX1 FX2\n");
  for (int i = 0; i < tables::spells.count; ++i) {
    spell_t s = read_spell(image, i);
    std::string text = format("%-7s %6i %3i %3i", s.name.c_str(), int(s.energy), int(s.effect1), int(s.effect2));
    qo::print("\t%2i %s\n", i, text.c_str());
  }
}

void report_skills(image_t image) {
  qo::print("skills:\n");
  qo::print("\t## Name-------- FX1 FX2\n");
  for (int i = 0; i < tables::skills.count; ++i) {
    skill_t s = read_skill(image, i);
    std::string text = format("%-12s %3i %3i", s.name.c_str(), int(s.effect1), int(s.effect2));
    qo::print("\t%2i %s\n", i, text.c_str());
  }
}

void report_items(image_t image) {
  qo::print("items:\n");
  qo::print("\t### Idx Name-------- Value Flag_Bits------------\n");
  for (int i = 0; i < tables::items.count; ++i) {
    item_t it = read_item(image, i);
    // A negative index_code, from a byte of 128 or more, prints as three spaces to keep the
    // columns aligned.
    std::string index = it.index_code < 0 ? std::string("   ") : format("%3i", int(it.index_code));
    std::string text = format("%s %-12s %5i %4x %s", index.c_str(), it.name.c_str(), int(it.value), unsigned(it.flags),
                              bit_text(it.flags, 0, 15, flag_bit_set).c_str());
    qo::print("\t%3i %s\n", i, text.c_str());
  }
}

void report_shop_lists(image_t image, const char* shop, const table_t& headers, std::int64_t entries) {
  qo::print("item lists for %s:\n", shop);
  for (int list = 0; list < headers.count; ++list) {
    qo::print("\tlist %i:\n", list);
    for (std::uint8_t item : shop_list(image, headers, entries, list))
      qo::print("\t\t%s\n", item_name(image, item).c_str());
  }
}

void report_medic_list(image_t image) {
  qo::print("item list for medic:\n");
  for (std::uint8_t item : medic_list(image)) qo::print("\t\t%s\n", item_name(image, item).c_str());
}

}  // namespace

void print_equipment(data_t& data, const char* filter) {
  image_t image = data.image();
  int type = 0;
  int user_class = 0;
  {
    // The filter text is parsed into a throwaway database; type and user_class start at 0, which
    // means no filter.
    qo::db_t scratch("filter");
    if (filter) scratch.parse(filter);
    qo::error_list_t errors;  // collected and dropped
    // Types count from 1 so that 0 stays free for all equipment; the loop below compares e.type
    // with type - 1, so helmet (1) selects equipment type 0.
    scratch.child("type").get_enum(type, "helmet=1,armor,weapon,ranged,charm", errors);
    // Class values are bit masks matching flags bits 11-14 once shifted down by 11: 1 ninja, 2
    // sohei, 4 mage, 8 warrior.
    scratch.child("class").get_enum(user_class, "ninja=1,sohei,mage=4,warrior=8", errors);
  }
  static constexpr const char* titles[] = {"equipment", "helmets", "armors", "weapons", "ranged weapons", "charms"};
  // Types outside 0-5 get an empty title.
  qo::print("%s:\n", type >= 0 && type <= 5 ? titles[type] : "");
  qo::print("\t## Item Name--- Atk Def Res");
  // The flag column appears only without a type filter, and the User column only without a class
  // filter; the row printing below follows the same two tests.
  if (type == 0) qo::print(" Flag_Bits------------");
  if (user_class == 0) qo::print(" User");
  qo::print("\n");
  for (int i = 0; i < tables::equipment.count; ++i) {
    equipment_t e = read_equipment(image, i);
    if (type && e.type != type - 1) continue;
    // e.g. user_class 4 keeps a record only when flags bit 13 is set.
    if (user_class && !((e.flags >> 11) & user_class)) continue;
    // The index is printed in hex, unlike in the other reports.
    qo::print("\t%2x %-12s ", unsigned(i), item_name(image, i).c_str());
    for (int v : {int(e.attack), int(e.defence), int(e.resistance)}) {
      if (v) qo::print("%3i ", v);
      else qo::print("--- ");
    }
    if (type == 0) {
      qo::print("%4x ", unsigned(e.flags));
      qo::print("%s ", bit_text(e.flags, 0, 15, flag_bit_set).c_str());
    }
    if (user_class == 0) qo::print("%s ", bit_text(e.flags, 11, 14, class_bit_set).c_str());
    qo::print("\n");
  }
  qo::print("\n");
}

bool print_report(data_t& data, int number, const char* filter) {
  // Every report, the string and SRAM ones included, needs the ROM loaded.
  if (!data.rom_loaded()) {
    qo::print("can't print: no ROM data loaded\n\n");
    return false;
  }
  image_t image = data.image();
  switch (number) {
    case 0: report_segment_index(image); break;
    case 1: report_provinces(image); break;
    case 2: report_locations(image); break;
    case 3:
      if (!report_active_characters(data, image)) return false;
      break;
    case 4: report_all_characters(image); break;
    case 5: report_generals(image); return true;  // ends without the blank line
    case 6: report_monsters(image); break;
    case 7: report_spells(image); break;
    case 8: report_skills(image); break;
    case 9: report_items(image); break;
    case 10: print_equipment(data, filter); return true;  // ends without the blank line
    case 11: report_shop_lists(image, "guild", tables::guild_lists, tables::guild_entries); break;
    case 12: report_shop_lists(image, "arms", tables::arms_lists, tables::arms_entries); break;
    case 13: report_medic_list(image); break;
    default:
      // Other numbers up to 66 go to the string reports, which refuse numbers they do not list;
      // anything above 66 is rejected without the search.
      if (number > 66 || !print_string_report(data, number)) {
        // A missing filter text shows as an empty one.
        qo::print("no implementation to print code: %i, \"%s\"\n\n", number, filter ? filter : "");
        return false;
      }
  }
  // Reports that break out of the switch end with one blank line.
  qo::print("\n");
  return true;
}

}  // namespace navero_edit
