// The hero's name a save slot holds, as the pages and the slot buttons show it.
#pragma once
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

}  // namespace navero_edit
