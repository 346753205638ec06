// The save layout: reads and writes of named fields, their limits, the records in a slot.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/data.h"
#include "game/save_layout.h"
#include "game/sram.h"

namespace navero_edit {
namespace {

// Each case fills a 32-byte record with one byte, sets one field and checks the bytes it names
// afterwards: bits outside the field keep the fill. For "15 bits of a word", 0x1234 is written low
// byte first. Offset 1 gets 0x34. Offset 2 gets 0x12 plus the kept top bit 0x80 of the 0xFF fill,
// which gives 0x92.
TEST(save_layout, set_writes_only_the_field_bits) {
  const struct {
    const char* what;
    const save_field_t& field;
    std::uint8_t before;  // every byte of the record
    std::uint32_t value;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;  // offset -> byte afterwards
    std::uint32_t read_back;
  } cases[] = {
      {"bits 4-5 of a byte", save::congeniality, 0xFF, 1, {{31, 0xDF}}, 1},
      {"a value wider than its bits", save::ai_command, 0xA5, 0x1F, {{31, 0xAF}}, 15},
      {"15 bits of a word", save::location_value, 0xFF, 0x1234, {{1, 0x34}, {2, 0x92}}, 0x1234},
      {"the top bit of a word", save::location_flag, 0x00, 1, {{1, 0x00}, {2, 0x80}}, 1},
      {"a whole word, cut to 16 bits", save::province_gold, 0x00, 0x12345, {{2, 0x45}, {3, 0x23}}, 0x2345},
      {"a whole byte", save::level, 0x00, 300, {{12, 44}}, 44},
      {"an element of a field", save::trust.at(2), 0x00, 7, {{15, 7}, {14, 0}}, 7},
      {"raw bytes are not written", save::page_bytes, 0x11, 5, {{10, 0x11}, {15, 0x11}}, 0},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 32> record;
    record.fill(c.before);
    // The value is cut to the field's width before it is written. 0x1F into the four-bit
    // ai_command over 0xA5 gives 0xAF and reads back as 15. 300 into a whole byte leaves 300 - 256
    // = 44.
    set_field(record.data(), c.field, c.value);
    for (const auto& [at, b] : c.bytes) EXPECT_EQ(record[at], b) << c.what << " at " << at;
    // Reading back checks masking and position together. A raw-byte field such as page_bytes reads
    // as 0, and its bytes keep the fill.
    EXPECT_EQ(get_field(record.data(), c.field), c.read_back) << c.what;
  }
}

// The form bounds follow the bit width for narrow fields, as congeniality's 0 to 3 for two bits
// and ai_command's 0 to 15 for four. Level starts at 1, and province_gold stops at 32767 although
// it is written as a whole word.
TEST(save_layout, form_limits) {
  // clang-format off
  const struct {
    const save_field_t& field;
    std::int32_t minimum, maximum;
  } cases[] = {
      {save::character_index, 0, 104}, {save::health, 0, 999},      {save::exp_needed, 0, 65535},
      {save::level, 1, 80},            {save::familiarity, 0, 100},  {save::power, 0, 255},
      {save::ai_command, 0, 15},       {save::congeniality, 0, 3},   {save::ai_algorithm, 0, 7},
      {save::ai_target, 0, 31},        {save::province_gold, 0, 32767}, {save::gold, 0, 65535},
      {save::flags, 0, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    // form_maximum is a method and not a stored member, so the test compares what the form would
    // offer.
    EXPECT_EQ(c.field.minimum, c.minimum) << c.field.name;
    EXPECT_EQ(c.field.form_maximum(), c.maximum) << c.field.name;
  }
}

// Each record is checked against the slot table row of the same name, so its offset, stride and
// count must stay in step with that table.
TEST(save_layout, records_lie_where_the_slot_table_puts_them) {
  std::array<std::uint8_t, slot_bytes> slot{};
  const struct {
    const save_record_t& record;
    const char* row;
  } cases[] = {{save::characters, "status"}, {save::provinces, "province"}, {save::locations, "location"}};
  for (const auto& c : cases) {
    const field_t* row = nullptr;
    for (const field_t& f : slot_fields().fields())
      if (std::string_view(f.name) == c.row) row = &f;
    ASSERT_NE(row, nullptr) << c.row;
    EXPECT_EQ(c.record.at(slot.data(), 0), slot.data() + row->offset) << c.row;
    // The last element lies at the row offset plus size * (count - 1). This also requires the
    // record's count to equal the row's count.
    EXPECT_EQ(c.record.at(slot.data(), c.record.count - 1), slot.data() + row->offset + row->size * (row->count - 1));
    // An index at or past count, a negative index, or a null slot each give nullptr rather than an
    // address.
    EXPECT_EQ(c.record.at(slot.data(), c.record.count), nullptr) << c.row;
    EXPECT_EQ(c.record.at(slot.data(), -1), nullptr) << c.row;
    EXPECT_EQ(c.record.at(static_cast<std::uint8_t*>(nullptr), 0), nullptr) << c.row;
  }
}

}  // namespace
}  // namespace navero_edit
