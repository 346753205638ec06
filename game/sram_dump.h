// A save slot's fields as readable lines or one JSON document, with names from the ROM when given.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/rom_image.h"

namespace navero_edit {

// One value of a slot: a number, a text field or the bytes of a field without inner layout.
struct dump_value_t {
  enum class kind_t { number, text, bytes } kind = kind_t::number;
  std::uint32_t number = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;
};

struct dump_field_t {
  std::string path;      // JSON pointer of the value, e.g. "/party/gold", "/status/3/level"
  std::uint32_t offset;  // slot offset of the value's first byte
  dump_value_t value;
  std::string name_path;  // where its ROM name goes in the document; empty without a name
  std::string name;
};

// Every field of the slot's tables in slot order, nested records by their own fields. Names
// (characters, items, locations, provinces) when the image is not empty. slot: 4096 bytes.
std::vector<dump_field_t> dump_slot(const std::uint8_t* slot, image_t image);

// One line per value: "<offset> <path> <value>", then two spaces and the quoted name if any.
std::string dump_text(const std::vector<dump_field_t>& fields);
// One JSON document: {"slot": n, then the fields nested as the tables nest}.
std::string dump_json(const std::vector<dump_field_t>& fields, int slot_number);

}  // namespace navero_edit
