// The save slot's byte layout as named fields: the status block, the character record, the
// province record, the location record and the date. Reads and writes go through it.
#pragma once
#include <cstdint>
#include <span>

namespace navero_edit {

// The ROM names a number stands for, as the dump shows them beside it.
enum class save_names_t { none, character, item };

struct save_field_t {
  const char* name;
  std::uint32_t offset = 0;   // in its record (in the slot for the status block)
  std::uint32_t width = 1;    // 1 or 2 bytes of a number; more: raw bytes
  int lo = 0, hi = -1;        // the number's bits; hi -1 for all of them
  std::int32_t minimum = 0;   // what a form takes
  std::int32_t maximum = -1;  // -1: what the bits hold
  save_names_t names = save_names_t::none;
  std::uint32_t count = 1;  // elements of width bytes each
  bool part = false;        // a piece of another field, which the dump shows whole

  // Element i of a field with several.
  constexpr save_field_t at(std::uint32_t i) const {
    save_field_t e = *this;
    e.offset += i * width;
    e.count = 1;
    return e;
  }
  // The largest value the bits hold.
  constexpr std::uint32_t bit_maximum() const {
    const int bits = hi >= 0 ? hi - lo + 1 : int(width) * 8;
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  }
  constexpr std::int32_t form_maximum() const { return maximum >= 0 ? maximum : std::int32_t(bit_maximum()); }
  constexpr bool operator==(const save_field_t&) const = default;
};

// Records of one kind, one after the other in the slot.
struct save_record_t {
  const char* name;
  std::uint32_t offset;  // of the first record in the slot
  std::uint32_t bytes;   // of one record
  int count;
  std::span<const save_field_t> fields;

  std::uint8_t* at(std::uint8_t* slot, int i) const {
    return slot && i >= 0 && i < count ? slot + offset + bytes * std::uint32_t(i) : nullptr;
  }
  const std::uint8_t* at(const std::uint8_t* slot, int i) const {
    return slot && i >= 0 && i < count ? slot + offset + bytes * std::uint32_t(i) : nullptr;
  }
};

// The number a field holds (its bits only); raw fields give 0.
std::uint32_t get_field(const std::uint8_t* record, const save_field_t& f);
// Stores value in the field's bits (the other bits of its bytes stay); raw fields are not written.
void set_field(std::uint8_t* record, const save_field_t& f, std::uint32_t value);

namespace save {

// clang-format off
// The status block: fields of the slot itself.
inline constexpr save_field_t date       {.name = "date",       .offset = 0x002, .width = 4};
inline constexpr save_field_t gold       {.name = "gold",       .offset = 0x01B, .width = 2};
inline constexpr save_field_t party_size {.name = "party_size", .offset = 0x01D};
inline constexpr save_field_t member_id  {.name = "member_id",  .offset = 0x01E, .count = 3};
inline constexpr save_field_t inventory  {.name = "inventory",  .offset = 0x027, .count = 45};  // 15 per member
inline constexpr save_field_t hero_name  {.name = "name",       .offset = 0x0A9, .width = 11};
inline constexpr save_field_t flags      {.name = "flag",       .offset = 0xF04, .maximum = 2, .count = 20};
inline constexpr int inventory_slots = 15;

// The date record.
inline constexpr save_field_t year       {.name = "year"};  // the year - 1572
inline constexpr save_field_t month      {.name = "month",          .offset = 1, .lo = 0, .hi = 3};
inline constexpr save_field_t month_high {.name = "month_bits_4_7", .offset = 1, .lo = 4, .hi = 7};
inline constexpr save_field_t day        {.name = "day",            .offset = 2};
inline constexpr save_field_t date_byte3 {.name = "byte3",          .offset = 3};
inline constexpr std::uint32_t year_base = 1572;

// The character record.
inline constexpr save_field_t character_index {.name = "index", .maximum = 104, .names = save_names_t::character};
inline constexpr save_field_t with            {.name = "with",            .offset = 1};
inline constexpr save_field_t max_health      {.name = "max_health",      .offset = 2,  .width = 2, .maximum = 999};
inline constexpr save_field_t health          {.name = "health",          .offset = 4,  .width = 2, .maximum = 999};
inline constexpr save_field_t max_energy      {.name = "max_energy",      .offset = 6,  .width = 2, .maximum = 999};
inline constexpr save_field_t energy          {.name = "energy",          .offset = 8,  .width = 2, .maximum = 999};
inline constexpr save_field_t exp_needed      {.name = "exp_needed",      .offset = 10, .width = 2};
inline constexpr save_field_t level           {.name = "level",           .offset = 12, .minimum = 1, .maximum = 80};
inline constexpr save_field_t stays           {.name = "stays",           .offset = 13, .lo = 0, .hi = 1};
inline constexpr save_field_t stay_high       {.name = "byte13_bits_2_7", .offset = 13, .lo = 2, .hi = 7};
inline constexpr save_field_t familiarity     {.name = "familiarity",     .offset = 14, .maximum = 100};
inline constexpr save_field_t intelligence    {.name = "intelligence",    .offset = 15};
inline constexpr save_field_t speed           {.name = "speed",           .offset = 16};
inline constexpr save_field_t luck            {.name = "luck",            .offset = 17};
inline constexpr save_field_t magic           {.name = "magic",           .offset = 18, .width = 2};
inline constexpr save_field_t defense         {.name = "defense",         .offset = 20};
inline constexpr save_field_t resist          {.name = "resist",          .offset = 21};
inline constexpr save_field_t power           {.name = "power",           .offset = 22};
inline constexpr save_field_t helmet          {.name = "equipment/helmet", .offset = 23, .names = save_names_t::item};
inline constexpr save_field_t armor           {.name = "equipment/armor",  .offset = 24, .names = save_names_t::item};
inline constexpr save_field_t weapon          {.name = "equipment/weapon", .offset = 25, .names = save_names_t::item};
inline constexpr save_field_t ranged          {.name = "equipment/ranged", .offset = 26, .names = save_names_t::item};
inline constexpr save_field_t charm           {.name = "equipment/charm",  .offset = 27, .names = save_names_t::item};
inline constexpr save_field_t ai0             {.name = "ai/0",            .offset = 28};
inline constexpr save_field_t ai1             {.name = "ai/1",            .offset = 29};
inline constexpr save_field_t ai2             {.name = "ai/2",            .offset = 30};
inline constexpr save_field_t ai_command      {.name = "ai_command",      .offset = 31, .lo = 0, .hi = 3};
inline constexpr save_field_t congeniality    {.name = "congeniality",    .offset = 31, .lo = 4, .hi = 5};
inline constexpr save_field_t ai_high         {.name = "byte31_bits_6_7", .offset = 31, .lo = 6, .hi = 7};

// The province record.
inline constexpr save_field_t ruler        {.name = "ruler"};
inline constexpr save_field_t daimyo       {.name = "daimyo",       .offset = 1};
inline constexpr save_field_t province_gold{.name = "gold",         .offset = 2,  .width = 2, .maximum = 32767};
inline constexpr save_field_t rice         {.name = "rice",         .offset = 4,  .width = 2, .maximum = 32767};
inline constexpr save_field_t soldiers     {.name = "soldiers",     .offset = 6,  .width = 2, .maximum = 32767};
inline constexpr save_field_t arms         {.name = "arms",         .offset = 8};
inline constexpr save_field_t training     {.name = "training",     .offset = 9};
inline constexpr save_field_t page_bytes   {.name = "page_bytes",   .offset = 10, .width = 6};
inline constexpr save_field_t persons      {.name = "persons",      .offset = 10, .count = 3, .part = true};  // of page_bytes
inline constexpr save_field_t trust        {.name = "trust",        .offset = 13, .count = 3, .part = true};  // of page_bytes
inline constexpr save_field_t ai_target    {.name = "ai_target",    .offset = 16, .lo = 0, .hi = 4};
inline constexpr save_field_t ai_algorithm {.name = "ai_algorithm", .offset = 16, .lo = 5, .hi = 7};
inline constexpr save_field_t ai_people    {.name = "ai_people",    .offset = 17, .lo = 0, .hi = 1};
inline constexpr save_field_t province_ai_command {.name = "ai_command", .offset = 17, .lo = 2, .hi = 3};
inline constexpr save_field_t ai_unk       {.name = "ai_unk",       .offset = 17, .lo = 4, .hi = 7};

// The location record.
inline constexpr save_field_t location_byte0 {.name = "byte0"};
inline constexpr save_field_t location_value {.name = "value", .offset = 1, .width = 2, .lo = 0, .hi = 14};
inline constexpr save_field_t location_flag  {.name = "flag",  .offset = 1, .width = 2, .lo = 15, .hi = 15};
// clang-format on

// The records in the slot, with their fields in the order of their bytes.
inline constexpr save_field_t date_fields[] = {year, month, month_high, day, date_byte3};
inline constexpr save_field_t character_fields[] = {
    character_index, with,         max_health, health, max_energy, energy,  exp_needed, level,        stays,  stay_high,
    familiarity,     intelligence, speed,      luck,   magic,      defense, resist,     power,        helmet, armor,
    weapon,          ranged,       charm,      ai0,    ai1,        ai2,     ai_command, congeniality, ai_high};
inline constexpr save_field_t province_fields[] = {
    ruler,      daimyo,  province_gold, rice,      soldiers,     arms,      training,
    page_bytes, persons, trust,         ai_target, ai_algorithm, ai_people, province_ai_command,
    ai_unk};
inline constexpr save_field_t location_fields[] = {location_byte0, location_value, location_flag};

inline constexpr save_record_t dates{"date", date.offset, date.width, 1, date_fields};
inline constexpr save_record_t characters{"status", 0x0B4, 32, 63, character_fields};
inline constexpr save_record_t provinces{"province", 0x91C, 18, 30, province_fields};
inline constexpr save_record_t locations{"location", 0xB38, 3, 48, location_fields};

}  // namespace save

}  // namespace navero_edit
