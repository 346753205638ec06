// The SRAM save model: slot checksums and the slot's field table.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace navero_edit {

constexpr std::size_t checksum_offset = 0xF18;  // the u16 after the 3864 summed bytes

// Sum of the bytes 0x000-0xF17 of a slot, modulo 65536.
std::uint16_t slot_sum(const std::uint8_t* slot);
std::uint16_t stored_checksum(const std::uint8_t* slot);
// Recomputes and stores the checksum of one slot; true when the stored value changed.
bool slot_checksum(std::uint8_t* slot);

// One row of a field table: what lies where in a slot (or inside a field).
struct field_table_t;
struct field_t {
  std::uint32_t offset;
  const char* type;
  const char* name;
  std::uint32_t size;   // of one element
  std::uint32_t count;  // elements
  const field_table_t* inner = nullptr;
};
struct field_table_t {
  const field_t* rows;
  int count;
  std::span<const field_t> fields() const { return {rows, std::size_t(count)}; }
};

// The slot's fields (up to the checksum) and the fields of `party_t`, kept with the save
// layout (game/save_layout.cpp).
const field_table_t& slot_fields();
const field_table_t& party_fields();
constexpr std::uint32_t compared_slot_bytes = 3864;

// A text field: the bytes before its zero byte, at most width of them.
std::string field_text(const std::uint8_t* p, std::uint32_t width);

}  // namespace navero_edit
