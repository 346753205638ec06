// The records of the save layout and the reads and writes of its fields.
#include "game/save_layout.h"

#include "foundation/byte_reader.h"

namespace navero_edit {

namespace {

using namespace save;

// Every field lies inside its record.
constexpr bool fits(const save_record_t& r) {
  for (const save_field_t& f : r.fields)
    if (f.offset + f.width * f.count > r.bytes) return false;
  return true;
}
static_assert(fits(dates) && fits(characters) && fits(provinces) && fits(locations));

}  // namespace

std::uint32_t get_field(const std::uint8_t* record, const save_field_t& f) {
  if (f.width > 2) return 0;
  const std::span<const std::uint8_t> bytes(record + f.offset, f.width);
  std::uint32_t v = f.width == 1 ? bytes[0] : qo::read_u16(bytes, 0).value_or(0);
  if (f.hi >= 0) v = (v >> f.lo) & f.bit_maximum();
  return v;
}

void set_field(std::uint8_t* record, const save_field_t& f, std::uint32_t value) {
  if (f.width > 2) return;
  std::uint8_t* p = record + f.offset;
  std::uint32_t v = value;
  if (f.hi >= 0) {
    const std::uint32_t mask = f.bit_maximum() << f.lo;
    const std::uint32_t old = get_field(record, {.name = f.name, .offset = f.offset, .width = f.width});
    v = (old & ~mask) | ((value << f.lo) & mask);
  }
  p[0] = std::uint8_t(v);
  if (f.width == 2) p[1] = std::uint8_t(v >> 8);
}

}  // namespace navero_edit
