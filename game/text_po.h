// The game's texts as gettext PO catalogues: export, translations turned into wanted bytes, and the
// check that a catalogue was made from the image it goes into.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/po_file.h"
#include "foundation/text_table.h"
#include "game/text_import.h"

namespace navero_edit {

// CRC-32 of the image (without a copier header), as the catalogue's header names it.
std::uint32_t image_crc32(image_t image);
constexpr const char* po_crc_field = "X-Navero-ROM-CRC32";

// One PO entry per text place that holds a text, keyed "<group>/<table>#<index>", with its room
// and image offset in comments.
std::vector<qo::po_entry_t> text_po_entries(const text_scan_t& scan, const qo::text_table_t& table);
std::string export_po(image_t image, const text_scan_t& scan, const qo::text_table_t& table);
// The room comment of an entry ("field of 12 bytes ...", "table block of 412 bytes shared by 18 entries").
std::string room_comment(const text_scan_t& scan, const text_entry_t& entry);

struct text_wants_result_t {
  bool ok = false;
  std::vector<std::string> problems;  // one line each, naming the key
  text_wants_t wants;                 // the image's texts with the translations in
  int translated = 0;                 // entries with a translation that is not fuzzy
  explicit operator bool() const { return ok; }
};

// The texts the catalogue asks for: every translated, not fuzzy entry encoded through the table;
// a translation equal to the text the image holds keeps the image's bytes.
text_wants_result_t wants_from_po(const text_scan_t& scan, const qo::po_catalogue_t& po, const qo::text_table_t& table);

// Empty when the catalogue names this image's CRC-32 (or none); else why it does not fit.
std::string po_rom_mismatch(const qo::po_catalogue_t& po, std::uint32_t crc);

}  // namespace navero_edit
