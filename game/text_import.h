// Putting texts back into the ROM image: name fields and single strings in place, string tables in
// place when no text grew and repacked inside their own room otherwise, pointers rewritten.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/text_places.h"

namespace navero_edit {

// The bytes wanted for each entry of a scan (in the scan's entry order, without zero bytes).
using text_wants_t = std::vector<std::vector<std::uint8_t>>;

// Every entry as the image holds it: what an import without translations wants.
text_wants_t current_texts(const text_scan_t& scan);

struct text_import_result_t {
  bool ok = false;
  std::vector<std::string> problems;  // one line each: the key or unit and what does not fit
  std::vector<std::uint8_t> image;    // the new image when ok
  int changed = 0;                    // entries whose bytes changed
  explicit operator bool() const { return ok; }
};

// A copy of the image with the wanted texts. Invalid entries (no text) stay as they are. A text
// that does not fit its room fails the whole import with a problem naming it.
text_import_result_t import_texts(image_t image, const text_scan_t& scan, const text_wants_t& wants);

// Empty when `written` holds every wanted text and equals `original` outside the text rooms,
// the pointer tables and the header checksum; else what differs.
std::string verify_texts(image_t original, image_t written, const text_scan_t& scan, const text_wants_t& wants);

// Bytes a unit's texts use and have: fields count their texts against their rooms, tables the
// bytes a repack would need (shared texts once) against their space.
struct text_room_t {
  std::string name;
  text_kind_t kind;
  int texts = 0;
  std::int64_t used = 0, available = 0;
  int over = 0;  // fields or single strings too long
};
std::vector<text_room_t> text_room(const text_scan_t& scan, const text_wants_t& wants);

}  // namespace navero_edit
