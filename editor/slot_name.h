// The hero's name a save slot holds, as the pages and the slot buttons show it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace navero_edit {

// The slot's "name" field: up to 11 bytes, ended by a NUL when shorter.
inline std::string slot_name(const std::uint8_t* slot) {
  constexpr std::size_t name_at = 0x0A9, name_bytes = 11;
  const char* name = reinterpret_cast<const char*>(slot + name_at);
  return std::string(name, strnlen(name, name_bytes));
}

}  // namespace navero_edit
