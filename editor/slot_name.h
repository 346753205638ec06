// The hero's name a save slot holds, as the pages and the slot buttons show it.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/save_layout.h"

namespace navero_edit {

// The slot's "name" field, ended by a NUL when shorter.
inline std::string slot_name(const std::uint8_t* slot) {
  const char* name = reinterpret_cast<const char*>(slot + save::hero_name.offset);
  return std::string(name, strnlen(name, save::hero_name.width));
}

// The slot buttons' labels for two slots' names: equal names get the slot number in front
// ("1: Kune", "2: Kune") so the buttons can be told apart.
inline std::array<std::string, 2> slot_labels(const std::string& first, const std::string& second) {
  if (first != second) return {first, second};
  return {"1: " + first, "2: " + second};
}

}  // namespace navero_edit
