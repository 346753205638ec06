// The hero's name a save slot holds, as the pages and the slot buttons show it.
#pragma once
#include <array>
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

// The slot buttons' labels for two slots' names: equal names get the slot number in front
// ("1: Kune", "2: Kune") so the buttons can be told apart.
inline std::array<std::string, 2> slot_labels(const std::string& first, const std::string& second) {
  if (first != second) return {first, second};
  return {"1: " + first, "2: " + second};
}

}  // namespace navero_edit
