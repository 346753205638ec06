// The slot's field table, the records of the save layout, and the reads and writes of fields.
#include "game/save_layout.h"

#include <iterator>

#include "foundation/byte_reader.h"
#include "game/sram.h"

namespace navero_edit {

namespace {

// The slot's field table: what the dump and the diff walk.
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
// The party rows' offsets count from the party field, which the slot table reaches through its
// inner member.
constexpr field_table_t party_table{party_rows, int(std::size(party_rows))};

// Offsets count from the slot's start and a row covers size * count bytes, e.g. status, 63 records
// of 32 bytes from 0x0B4, ends at 0x894 where generals starts.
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
// The last row, 20 flag bytes from 0xF04, ends exactly at the checksum at 0xF18.
static_assert(0xF04 + 20 == checksum_offset);
// The rows agree with the named fields and records of the save layout.
constexpr bool row_is(int row, std::uint32_t offset, std::uint32_t size, std::uint32_t count) {
  // Checks one row against a record's offset, size and count at compile time, so a layout edit
  // that disagrees with the table fails the build.
  return slot_rows[row].offset == offset && slot_rows[row].size == size && slot_rows[row].count == count;
}
// Party rows are relative to this offset.
constexpr std::uint32_t party_at = 0x00F;
// Rows are picked by index, so inserting or reordering rows of slot_rows changes which row each
// assertion checks.
static_assert(row_is(1, save::dates.offset, save::dates.bytes, std::uint32_t(save::dates.count)));
static_assert(row_is(9, save::hero_name.offset, save::hero_name.width, 1));
static_assert(row_is(10, save::characters.offset, save::characters.bytes, std::uint32_t(save::characters.count)));
static_assert(row_is(13, save::provinces.offset, save::provinces.bytes, std::uint32_t(save::provinces.count)));
static_assert(row_is(14, save::locations.offset, save::locations.bytes, std::uint32_t(save::locations.count)));
static_assert(row_is(16, save::flags.offset, save::flags.width, save::flags.count));
// 0x00F + 12 = 0x01B, the gold offset of the status block.
static_assert(party_at + party_rows[1].offset == save::gold.offset && party_rows[1].size == save::gold.width);
static_assert(party_at + party_rows[2].offset == save::party_size.offset);
static_assert(party_at + party_rows[3].offset == save::member_id.offset &&
              party_rows[3].count == save::member_id.count);
// 0x00F + 24 = 0x027, and 15 bytes times 3 members gives the 45 inventory entries.
static_assert(party_at + party_rows[6].offset == save::inventory.offset &&
              party_rows[6].size * party_rows[6].count == save::inventory.count);
// The checksum sits right after the compared bytes, so a diff over compared_slot_bytes never
// includes it.
static_assert(checksum_offset == compared_slot_bytes);

using namespace save;

// Every field lies inside its record.
constexpr bool fits(const save_record_t& r) {
  // A field ends at offset + width * count; location_value at 1 with width 2 ends at 3, exactly
  // the record's 3 bytes.
  for (const save_field_t& f : r.fields)
    if (f.offset + f.width * f.count > r.bytes) return false;
  return true;
}
static_assert(fits(dates) && fits(characters) && fits(provinces) && fits(locations));

}  // namespace

const field_table_t& slot_fields() { return slot_table; }
const field_table_t& party_fields() { return party_table; }

std::uint32_t get_field(const std::uint8_t* record, const save_field_t& f) {
  // Fields wider than 2 bytes, such as the 11-byte hero name, are raw and read as 0.
  if (f.width > 2) return 0;
  const std::span<const std::uint8_t> bytes(record + f.offset, f.width);
  std::uint32_t v = f.width == 1 ? bytes[0] : qo::read_u16(bytes, 0).value_or(0);
  // Bit fields are shifted down and masked: month_high (bits 4-7) of the byte 0x5A gives 5.
  if (f.hi >= 0) v = (v >> f.lo) & f.bit_maximum();
  return v;
}

void set_field(std::uint8_t* record, const save_field_t& f, std::uint32_t value) {
  if (f.width > 2) return;
  std::uint8_t* p = record + f.offset;
  std::uint32_t v = value;
  if (f.hi >= 0) {
    const std::uint32_t mask = f.bit_maximum() << f.lo;
    // The old value is read as the whole byte or word, with hi left at -1, so the bits outside the
    // mask are kept.
    const std::uint32_t old = get_field(record, {.name = f.name, .offset = f.offset, .width = f.width});
    // For congeniality (bits 4-5, mask 0x30), old 0xC7 and value 2 give 0xE7; a value too large
    // for the bits is cut, so 5 stores 1.
    v = (old & ~mask) | ((value << f.lo) & mask);
  }
  // The low byte goes first; one-byte fields write only p[0].
  p[0] = std::uint8_t(v);
  if (f.width == 2) p[1] = std::uint8_t(v >> 8);
}

}  // namespace navero_edit
