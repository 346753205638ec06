// The game's text places and their storage units.
#include "game/text_places.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "game/game_tables.h"
#include "game/game_text.h"

namespace navero_edit {

namespace {

// Overlay tables have headings, not names: these name them in keys.
// clang-format off
constexpr const char* overlay_names[] = {
  "locations", "types",
  "text0", "text1", "text2", "text3", "text4",
  "first", "magic_game", "normal_game", "shared_closing",
};

// One group of name fields: the record table, the field's offset inside each record, its width in
// bytes, and whether a zero byte must end the text inside the field (see field_room).
struct field_group_t {
  const char* name;
  table_t table;
  int at, width;
  bool terminated;
};
// Character, province, general and monster names end with their zero byte inside the field;
// spell, skill and item names may fill it.
constexpr field_group_t field_groups[] = {
  {"characters", tables::characters,     0, 12, true},
  {"provinces",  tables::province_names, 0, 11, true},
  {"spells",     tables::spells,         0,  7, false},
  {"generals",   tables::generals,       0, 20, true},
  {"skills",     tables::skills,         0, 13, false},
  {"monsters",   tables::monsters,       0, 16, true},
  {"items",      tables::items,          1, 12, false},
};
// clang-format on

// The magic group names: a relative table whose entry 4 x group names the group.
constexpr std::int64_t magic_groups_table = 0x26464, magic_groups_texts = 0x2647C;

// Sources are listed as relative tables and single strings, the magic group table, the overlay
// tables, then the field groups. Each source first gets its list position as unit, overlay tables
// then take the unit of their overlay's first table, and a final pass renumbers units densely in
// order of first appearance. For example, units 0,1,2,3,3,5 become 0,1,2,3,3,4.
std::vector<text_source_t> build_sources() {
  std::vector<text_source_t> list;
  auto add = [&](text_source_t s) {
    s.unit = int(list.size());
    list.push_back(std::move(s));
  };
  for (const auto& t : relative_tables()) {
    text_source_t s{t.group, t.name, t.single ? text_kind_t::single : text_kind_t::relative, t.table, t.count};
    s.texts = t.texts;
    add(s);
  }
  text_source_t magic{"names", "magic_groups", text_kind_t::relative, magic_groups_table, 12};
  magic.texts = magic_groups_texts;
  add(magic);
  auto overlays = overlay_tables();
  // Ties the name list to eleven entries; names are taken by position in overlay_tables().
  static_assert(std::size(overlay_names) == 11);
  for (std::size_t k = 0; k < overlays.size(); ++k) {
    const auto& t = overlays[k];
    text_source_t s{t.group, overlay_names[k], text_kind_t::overlay, t.table, t.count};
    s.base = t.base;
    s.address = t.address;
    add(s);
    // All tables of one overlay share its room: the unit of its first table.
    for (const auto& earlier : list)
      if (earlier.kind == text_kind_t::overlay && earlier.group == s.group) {
        list.back().unit = earlier.unit;
        break;
      }
  }
  for (const auto& f : field_groups) {
    text_source_t s{"names", f.name, text_kind_t::field, f.table.offset, f.table.count};
    s.record = f.table.record;
    s.field_at = f.at;
    s.width = f.width;
    s.terminated = f.terminated;
    add(s);
  }
  // Unit numbers as positions in the unit list.
  std::vector<int> first;
  // A unit number not met before is appended to `first`, and its position there becomes the new
  // number; the scan relies on this order to create units with push_back.
  for (auto& s : list) {
    auto found = std::find(first.begin(), first.end(), s.unit);
    if (found == first.end()) first.push_back(s.unit);
    s.unit = int(std::find(first.begin(), first.end(), s.unit) - first.begin());
  }
  return list;
}

// The zero-terminated string at `at`, or nothing when it starts or runs out of the image.
std::optional<std::span<const std::uint8_t>> string_at(image_t image, std::int64_t at) {
  // An offset before the image or a string with no zero byte before the image ends yields nothing;
  // the span stops before the zero byte, so a string "AB" followed by zero gives two bytes.
  if (!image_has(image, at, 1)) return std::nullopt;
  const std::uint8_t* begin = image.data() + at;
  const void* end = std::memchr(begin, 0, image.size() - std::size_t(at));
  if (!end) return std::nullopt;
  return std::span<const std::uint8_t>(begin, static_cast<const std::uint8_t*>(end));
}

// Where entry i of a pointer table or single string lies; -1 for none.
std::int64_t entry_offset(image_t image, const text_source_t& s, int i) {
  // A pointer outside the image is no pointer: an import could not rewrite it.
  bool pointers = s.kind == text_kind_t::relative || s.kind == text_kind_t::overlay;
  // A relative pointer is measured from entry 0, so both entry 0 and entry i must lie in the
  // image.
  if (pointers && (!image_has(image, s.table, 2) || !image_has(image, s.table + 2 * std::int64_t(i), 2))) return -1;
  switch (s.kind) {
    case text_kind_t::single: return s.table;
    case text_kind_t::relative: {
      // The text lies at S plus its distance from the first pointer: with p0 = 0x100 and p = 0x10A
      // it lies at S + 10. A pointer below p0 gives no text.
      int p = image_u16(image, s.table + 2 * std::int64_t(i)), p0 = image_u16(image, s.table);
      return p < p0 ? -1 : s.texts + (p - p0);
    }
    case text_kind_t::overlay: {
      // Maps the loaded address A to image offset B: a pointer A + 0x20 gives B + 0x20. A result
      // before the image start means no text.
      std::int64_t at = s.base + (std::int64_t(image_u16(image, s.table + 2 * std::int64_t(i))) - s.address);
      return at < 0 ? -1 : at;
    }
    case text_kind_t::field: return field_offset(s, i);
  }
  return -1;
}

// Fills at and bytes only when the text lies inside the image; otherwise at stays -1 and the entry
// counts as invalid. Fields take the whole field width; other kinds take the string up to its zero
// byte.
void read_entry(image_t image, const text_source_t& s, text_entry_t& e) {
  std::int64_t at = entry_offset(image, s, e.index);
  if (s.kind == text_kind_t::field) {
    std::string text = image_field(image, at, std::size_t(s.width));
    if (image_has(image, at, s.width)) {
      e.at = at;
      e.bytes.assign(text.begin(), text.end());
    }
    return;
  }
  auto bytes = string_at(image, at);
  if (!bytes) return;
  e.at = at;
  e.bytes.assign(bytes->begin(), bytes->end());
}

}  // namespace

// Sets only index, at and bytes; source and key keep their defaults.
text_entry_t read_text(image_t image, const text_source_t& s, int index) {
  text_entry_t e;
  e.index = index;
  read_entry(image, s, e);
  return e;
}

std::int64_t text_unit_t::room() const {
  std::int64_t n = 0;
  for (const auto& r : space) n += r.size();
  return n;
}

const std::vector<text_source_t>& text_sources() {
  static const std::vector<text_source_t> list = build_sources();
  return list;
}

// Example: a terminated field of 12 bytes holds 11 bytes of text; an unterminated one holds all
// 12.
int field_room(const text_source_t& source) { return source.terminated ? source.width - 1 : source.width; }

// Example: table T, records of 20 bytes, field at 1, index 3 gives T + 61.
std::int64_t field_offset(const text_source_t& source, int index) {
  return source.table + std::int64_t(source.record) * index + source.field_at;
}

// Drops empty or reversed ranges and joins overlapping or touching ones after sorting by begin:
// {0,4} and {4,6} become {0,6}.
std::vector<byte_range_t> merged(std::vector<byte_range_t> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const byte_range_t& a, const byte_range_t& b) { return a.begin < b.begin; });
  std::vector<byte_range_t> out;
  for (const auto& r : ranges) {
    if (r.end <= r.begin) continue;
    if (!out.empty() && r.begin <= out.back().end) out.back().end = std::max(out.back().end, r.end);
    else out.push_back(r);
  }
  return out;
}

// Works on merged inputs. Each range is walked against the cuts in order, keeping the part before
// each cut and moving its start past the cut. Example: {0,10} minus {3,5} gives {0,3} and {5,10}.
std::vector<byte_range_t> subtract(const std::vector<byte_range_t>& ranges, const std::vector<byte_range_t>& minus) {
  std::vector<byte_range_t> out;
  auto cut = merged(minus);
  for (auto r : merged(ranges)) {
    for (const auto& c : cut) {
      if (c.end <= r.begin || c.begin >= r.end) continue;
      if (c.begin > r.begin) out.push_back({r.begin, c.begin});
      r.begin = std::max(r.begin, c.end);
      if (r.begin >= r.end) break;
    }
    if (r.begin < r.end) out.push_back(r);
  }
  return out;
}

text_scan_t scan_texts(image_t image) {
  text_scan_t scan;
  scan.sources = text_sources();
  for (const auto& s : scan.sources) {
    // Unit numbers first appear in increasing order, so a number not yet present always equals the
    // current count.
    if (std::size_t(s.unit) >= scan.units.size()) {
      // An overlay's tables share one unit, so it is named by the group alone.
      scan.units.push_back({s.kind == text_kind_t::overlay ? s.group : s.group + "/" + s.name, s.kind, {}, {}});
    }
  }
  std::vector<std::vector<byte_range_t>> spaces(scan.units.size());
  for (std::size_t k = 0; k < scan.sources.size(); ++k) {
    const auto& s = scan.sources[k];
    scan.units[std::size_t(s.unit)].sources.push_back(int(k));
    if (s.kind == text_kind_t::relative || s.kind == text_kind_t::overlay)
      scan.fixed.push_back({s.table, s.table + 2 * std::int64_t(s.count)});
    std::int64_t relative_end = s.texts;
    for (int i = 0; i < s.count; ++i) {
      text_entry_t e;
      e.source = int(k);
      e.index = i;
      e.key = s.group + "/" + s.name + "#" + std::to_string(i);
      read_entry(image, s, e);
      scan.units[std::size_t(s.unit)].texts += e.valid();
      if (s.kind == text_kind_t::field) {
        std::int64_t at = field_offset(s, i);
        // A field's whole width counts as fixed and as room, even when the entry holds no text.
        scan.fixed.push_back({at, at + s.width});
        spaces[std::size_t(s.unit)].push_back({at, at + s.width});
      } else if (e.valid()) {
        // The end includes the zero byte.
        std::int64_t end = e.at + std::int64_t(e.bytes.size()) + 1;
        relative_end = std::max(relative_end, end);
        // A relative table's strings are not added one by one, since the whole block is added
        // after the loop.
        if (s.kind != text_kind_t::relative) spaces[std::size_t(s.unit)].push_back({e.at, end});
      }
      scan.entries.push_back(std::move(e));
    }
    // A relative table's strings occupy the block from S to the end of the last one.
    if (s.kind == text_kind_t::relative) spaces[std::size_t(s.unit)].push_back({s.texts, relative_end});
  }
  for (std::size_t u = 0; u < scan.units.size(); ++u) scan.units[u].space = merged(std::move(spaces[u]));
  scan.fixed = merged(std::move(scan.fixed));
  return scan;
}

}  // namespace navero_edit
