// The game's texts as gettext PO catalogues.
#include "game/text_po.h"

#include <cstdio>
#include <unordered_map>

#include "foundation/system.h"

namespace navero_edit {

namespace {

// Uppercase, zero-padded to `digits` but never cut: hex(0x1A2, 5) gives "001A2".
std::string hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::uint32_t image_crc32(image_t image) { return qo::crc32(image.data(), long(image.size())); }

// A single string's room is its present length, since it is rewritten in place. Relative and
// overlay rooms are the unit's merged space and count of valid entries.
std::string room_comment(const text_scan_t& scan, const text_entry_t& entry) {
  const text_source_t& s = scan.sources[std::size_t(entry.source)];
  const text_unit_t& unit = scan.units[std::size_t(s.unit)];
  switch (s.kind) {
    case text_kind_t::field:
      return "field of " + std::to_string(s.width) + " bytes" +
             (s.terminated ? ": up to " + std::to_string(s.width - 1) + " bytes of text and a zero byte" : "");
    case text_kind_t::single:
      return "single string of " + std::to_string(entry.bytes.size()) + " bytes, rewritten in place";
    case text_kind_t::relative:
      return "table block of " + std::to_string(unit.room()) + " bytes shared by " + std::to_string(unit.texts) +
             " entries";
    case text_kind_t::overlay:
      return "overlay " + unit.name + " space of " + std::to_string(unit.room()) + " bytes in " +
             std::to_string(unit.space.size()) + " pieces shared by " + std::to_string(unit.texts) + " entries of " +
             std::to_string(unit.sources.size()) + " tables";
  }
  return {};
}

// Entries without text are left out, so a catalogue never offers a place that import would leave
// unchanged anyway.
std::vector<qo::po_entry_t> text_po_entries(const text_scan_t& scan, const qo::text_table_t& table) {
  std::vector<qo::po_entry_t> list;
  list.reserve(scan.entries.size());
  for (const auto& e : scan.entries) {
    if (!e.valid()) continue;
    qo::po_entry_t po;
    po.context = e.key;
    po.id = table.decode(e.bytes);
    po.extracted = room_comment(scan, e);
    po.reference = "image:0x" + hex(std::uint64_t(e.at), 5);
    list.push_back(std::move(po));
  }
  return list;
}

std::string export_po(image_t image, const text_scan_t& scan, const qo::text_table_t& table) {
  // The CRC field lets po_rom_mismatch later tell whether a catalogue belongs to the image it is
  // applied to.
  qo::po_header_t header = {
      {"Project-Id-Version", "game texts"},
      {"Report-Msgid-Bugs-To", ""},
      {"PO-Revision-Date", "YEAR-MO-DA HO:MI+ZONE"},
      {"Last-Translator", "FULL NAME <EMAIL@ADDRESS>"},
      {"Language-Team", "LANGUAGE <LL@li.org>"},
      {"Language", ""},
      {"MIME-Version", "1.0"},
      {"Content-Type", "text/plain; charset=UTF-8"},
      {"Content-Transfer-Encoding", "8bit"},
      {"X-Generator", "navero " NAVERO_VERSION},
      {po_crc_field, hex(image_crc32(image), 8)},
  };
  return qo::write_po(header, text_po_entries(scan, table));
}

// Starts from the image's texts, so entries the catalogue leaves out or leaves untranslated keep
// their bytes. Unknown keys are reported before empty or fuzzy entries are skipped, so a misspelt
// key is reported even without a translation.
text_wants_result_t wants_from_po(const text_scan_t& scan, const qo::po_catalogue_t& po,
                                  const qo::text_table_t& table) {
  text_wants_result_t r;
  r.wants = current_texts(scan);
  std::unordered_map<std::string, std::size_t> by_key;
  for (std::size_t e = 0; e < scan.entries.size(); ++e) by_key.emplace(scan.entries[e].key, e);
  for (const auto& entry : po.entries) {
    if (entry.context.empty()) {
      r.problems.push_back("msgid \"" + entry.id + "\" has no msgctxt naming its place");
      continue;
    }
    auto found = by_key.find(entry.context);
    if (found == by_key.end()) {
      r.problems.push_back(entry.context + ": no such text in the game");
      continue;
    }
    const text_entry_t& place = scan.entries[found->second];
    if (entry.str.empty() || entry.fuzzy) continue;
    if (!place.valid()) {
      r.problems.push_back(entry.context + ": this ROM has no text there");
      continue;
    }
    ++r.translated;
    // A translation equal to the decoded text keeps the image's bytes, which may differ from what
    // encoding would produce.
    if (entry.str == table.decode(place.bytes)) continue;
    qo::text_encode_result_t bytes = table.encode(entry.str);
    if (!bytes) {
      r.problems.push_back(entry.context + ": " + bytes.message);
      continue;
    }
    r.wants[found->second] = std::move(bytes.bytes);
  }
  // wants is filled even when problems exist; only ok tells whether to use it.
  r.ok = r.problems.empty();
  return r;
}

std::string po_rom_mismatch(const qo::po_catalogue_t& po, std::uint32_t crc) {
  const std::string* named = po.field(po_crc_field);
  // A catalogue without the field is accepted.
  if (!named) return {};
  unsigned long value = 0;
  char end = 0;
  // `%c` matches only when something follows the hex digits, so a count of 2 rejects values such
  // as "1A2B3C4Dz"; values above 32 bits are rejected too.
  if (std::sscanf(named->c_str(), "%lx%c", &value, &end) != 1 || value > 0xFFFFFFFFul)
    return std::string("its ") + po_crc_field + " header \"" + *named + "\" is not a CRC-32";
  if (std::uint32_t(value) == crc) return {};
  return "it was made from the ROM with CRC-32 " + hex(value, 8) + ", not from this one (" + hex(crc, 8) + ")";
}

}  // namespace navero_edit
