// Every text of the game as a place in the ROM image: string-table entries, single strings and the
// name fields of the record tables, grouped into the storage units whose room they share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/rom_image.h"

namespace navero_edit {

enum class text_kind_t { relative, overlay, single, field };

// A byte range [begin, end) of the image.
struct byte_range_t {
  std::int64_t begin = 0, end = 0;
  std::int64_t size() const { return end - begin; }
};

// A pointer table (relative or overlay), a single string, or a group of name fields.
struct text_source_t {
  std::string group, name;  // the key's "<group>/<name>"
  text_kind_t kind;
  std::int64_t table;                       // pointer table T; single string: its offset; fields: the record table
  int count;                                // entries (records)
  std::int64_t texts = 0;                   // relative: S
  std::int64_t base = 0, address = 0;       // overlay: image B loaded at A
  int record = 0, field_at = 0, width = 0;  // fields: record size, field offset, field width
  bool terminated = false;                  // fields: the text ends with a zero byte inside the field
  int unit = 0;                             // its storage unit
};

// One text: where it lies and its bytes (without the zero byte).
struct text_entry_t {
  int source = 0, index = 0;
  std::string key;       // "<group>/<name>#<index>"
  std::int64_t at = -1;  // -1: no text (a pointer below the first, or out of the image)
  std::vector<std::uint8_t> bytes;
  bool valid() const { return at >= 0; }
};

// Texts that share room: one relative table, one single string, one overlay's tables, or one
// field group (whose fields each have their own room).
struct text_unit_t {
  std::string name;
  text_kind_t kind;
  std::vector<int> sources;
  std::vector<byte_range_t> space;  // sorted, disjoint: the bytes its strings occupy
  int texts = 0;                    // entries that hold a text
  std::int64_t room() const;        // bytes of space
};

struct text_scan_t {
  std::vector<text_source_t> sources;
  std::vector<text_unit_t> units;
  std::vector<text_entry_t> entries;  // every source's entries in order
  // Pointer tables and name fields: bytes that hold no repackable text.
  std::vector<byte_range_t> fixed;
};

// The string tables, single strings and name fields of the game.
const std::vector<text_source_t>& text_sources();
// Reads every text of the image and the units' spaces.
text_scan_t scan_texts(image_t image);
// Entry `index` of a source as the image holds it.
text_entry_t read_text(image_t image, const text_source_t& source, int index);
// Room of a name field for text: its width, less one when a zero byte must end it.
int field_room(const text_source_t& source);
std::int64_t field_offset(const text_source_t& source, int index);

// Sorted, merged ranges; and `ranges` less every byte of `minus`.
std::vector<byte_range_t> merged(std::vector<byte_range_t> ranges);
std::vector<byte_range_t> subtract(const std::vector<byte_range_t>& ranges, const std::vector<byte_range_t>& minus);

}  // namespace navero_edit
