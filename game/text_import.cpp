// Texts into the image: fields and single strings in place, string tables in place or repacked.
//
// Sections: packing strings into free ranges; one unit at a time; verification; room.
#include "game/text_import.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace navero_edit {

namespace {

using bytes_t = std::vector<std::uint8_t>;

// Header checksum and complement: an import rewrites them.
constexpr byte_range_t checksum_bytes{0x7FDC, 0x7FE0};

// Compares from the back. An equal string counts as a tail, and so does an empty one: {3,4} is a
// tail of {1,3,4}.
bool is_tail(const bytes_t& tail, const bytes_t& of) {
  return tail.size() <= of.size() && std::equal(tail.rbegin(), tail.rend(), of.rbegin());
}

// Copies the bytes, then zeroes up to clear_to but always at least one byte past the text. For
// example, at = 100 with 3 bytes and clear_to 0 writes 100..102 and zeroes 103; with clear_to 110
// it zeroes 103..109.
void put_string(std::vector<std::uint8_t>& image, std::int64_t at, const bytes_t& bytes, std::int64_t clear_to) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + at);
  std::fill(image.begin() + at + std::int64_t(bytes.size()),
            image.begin() + std::max(clear_to, at + std::int64_t(bytes.size()) + 1), 0);
}

// Little-endian; values above 0xFFFF keep only their low 16 bits.
void put_u16(std::vector<std::uint8_t>& image, std::int64_t at, std::int64_t value) {
  image[std::size_t(at)] = std::uint8_t(value);
  image[std::size_t(at) + 1] = std::uint8_t(value >> 8);
}

// ---- packing

struct packed_t {
  // False once any string found no free range that fits it.
  bool ok = true;
  // -1 for a string that was not placed.
  std::vector<std::int64_t> at;  // per string
  std::int64_t needed = 0;       // bytes of the strings that share nothing, with their zero bytes
};

// Places the strings into the free ranges: identical texts and tails of a placed text share its
// bytes; the rest go first-fit, longest first. With `pinned` >= 0, string 0 must start there.
packed_t pack(const std::vector<bytes_t>& strings, std::vector<byte_range_t> free, std::int64_t pinned) {
  packed_t r;
  r.at.assign(strings.size(), -1);
  std::vector<std::size_t> order(strings.size());
  std::iota(order.begin(), order.end(), 0);
  // Longest first, so a string's tails meet it already placed. The stable sort keeps equal lengths
  // in input order. With a pin, string 0 stays first so it claims its fixed start before anything
  // else.
  std::stable_sort(order.begin() + (pinned >= 0 ? 1 : 0), order.end(),
                   [&](std::size_t a, std::size_t b) { return strings[a].size() > strings[b].size(); });
  std::vector<std::size_t> roots;  // strings with bytes of their own
  for (std::size_t s : order) {
    std::int64_t length = std::int64_t(strings[s].size());
    bool shared = false;
    // Only roots are searched. A tail sits at the root's end, e.g. a root at 200 with length 6
    // puts a 2-byte tail at 204. A tail of an unplaced root stays at -1, and `ok` is already false
    // in that case.
    for (std::size_t p : roots)
      if (is_tail(strings[s], strings[p])) {
        shared = true;
        if (r.at[p] >= 0) r.at[s] = r.at[p] + std::int64_t(strings[p].size()) - length;
        break;
      }
    if (shared) continue;
    roots.push_back(s);
    // Counted even when placement fails, so `needed` is the whole requirement used in error
    // messages.
    r.needed += length + 1;
    bool pin = s == 0 && pinned >= 0;
    for (std::size_t k = 0; k < free.size(); ++k) {
      // A pinned string tries the same start in every range and skips ranges that do not hold
      // start through its terminator.
      std::int64_t start = pin ? pinned : free[k].begin;
      if (start < free[k].begin || start + length + 1 > free[k].end) continue;
      byte_range_t before{free[k].begin, start};  // only a pinned string leaves bytes in front
      // Space is taken from the front of the range. A pinned start splits the range: the part
      // after stays in free[k], and the part before is appended to `free` for later strings.
      free[k].begin = start + length + 1;
      r.at[s] = start;
      if (before.size() > 0) free.push_back(before);
      break;
    }
    if (r.at[s] < 0) r.ok = false;
  }
  return r;
}

// ---- one unit at a time

struct import_t {
  const text_scan_t& scan;
  const text_wants_t& wants;
  std::vector<std::uint8_t> image;
  std::vector<std::string> problems;
  // Index in scan.entries of each source's first entry. A source's entries are taken to be
  // contiguous and in source order.
  std::vector<std::size_t> first_entry;  // per source
};

std::vector<std::size_t> entries_of(const import_t& w, int source) {
  std::vector<std::size_t> list;
  for (int i = 0; i < w.scan.sources[std::size_t(source)].count; ++i)
    list.push_back(w.first_entry[std::size_t(source)] + std::size_t(i));
  return list;
}

bool source_changed(const import_t& w, int source, bool grown_only) {
  for (std::size_t e : entries_of(w, source)) {
    const auto& entry = w.scan.entries[e];
    if (!entry.valid()) continue;
    // Invalid entries are ignored. grown_only asks only whether some text got longer; otherwise
    // any difference counts.
    if (grown_only ? w.wants[e].size() > entry.bytes.size() : w.wants[e] != entry.bytes) return true;
  }
  return false;
}

// Name fields and single strings: each text in its own bytes.
void apply_in_place(import_t& w, const text_unit_t& unit) {
  for (int source : unit.sources) {
    const auto& s = w.scan.sources[std::size_t(source)];
    for (std::size_t e : entries_of(w, source)) {
      const auto& entry = w.scan.entries[e];
      if (!entry.valid() || w.wants[e] == entry.bytes) continue;
      std::int64_t length = std::int64_t(w.wants[e].size());
      // A field's room comes from field_room; a single string can only reuse its current length.
      std::int64_t room = s.kind == text_kind_t::field ? field_room(s) : std::int64_t(entry.bytes.size());
      // A text that does not fit is reported and skipped, and the unit's other entries are still
      // written. For example, 12 bytes with room 10 gives "12 bytes, the field holds 10 (2 over)".
      if (length > room) {
        w.problems.push_back(entry.key + ": " + std::to_string(length) + " bytes, " +
                             (s.kind == text_kind_t::field ? "the field holds " : "the string has room for ") +
                             std::to_string(room) + " (" + std::to_string(length - room) + " over)");
        continue;
      }
      // A field is cleared to its full width; a single string is cleared through its old
      // terminator.
      std::int64_t end = s.kind == text_kind_t::field ? entry.at + s.width : entry.at + room + 1;
      // A text exactly filling the field is copied without a terminator, because put_string always
      // zeroes one byte past the text, which would land outside the field.
      if (s.kind == text_kind_t::field && length == s.width) {
        std::copy(w.wants[e].begin(), w.wants[e].end(), w.image.begin() + entry.at);
      } else {
        put_string(w.image, entry.at, w.wants[e], end);
      }
    }
  }
}

bool reads_back(const import_t& w, const text_unit_t& unit) {
  for (int source : unit.sources)
    for (std::size_t e : entries_of(w, source)) {
      if (!w.scan.entries[e].valid()) continue;
      // Reading back through read_text catches texts whose bytes are shared with, or overwritten
      // by, other writes.
      text_entry_t back =
          read_text(w.image, w.scan.sources[std::size_t(source)], int(e - w.first_entry[std::size_t(source)]));
      if (!back.valid() || back.bytes != w.wants[e]) return false;
    }
  return true;
}

// The unit's moving sources repacked into its space less what stays and what other units hold.
bool repack(import_t& w, std::size_t u, const std::vector<int>& moving, const std::vector<byte_range_t>& reserved) {
  const text_unit_t& unit = w.scan.units[u];
  std::vector<byte_range_t> keep = reserved;
  keep.insert(keep.end(), w.scan.fixed.begin(), w.scan.fixed.end());
  for (std::size_t v = 0; v < w.scan.units.size(); ++v)
    if (v != u) keep.insert(keep.end(), w.scan.units[v].space.begin(), w.scan.units[v].space.end());
  // Free space is the unit's space minus texts written in place, fixed ranges and every other
  // unit's space.
  std::vector<byte_range_t> free = subtract(unit.space, keep);
  std::vector<bytes_t> strings;
  std::vector<std::pair<std::size_t, std::size_t>> uses;  // entry, string
  for (int source : moving)
    for (std::size_t e : entries_of(w, source)) {
      if (!w.scan.entries[e].valid()) continue;
      auto found = std::find(strings.begin(), strings.end(), w.wants[e]);
      // Identical wanted texts become one string; `uses` maps each entry to its string.
      if (found == strings.end()) found = strings.insert(strings.end(), w.wants[e]);
      uses.emplace_back(e, std::size_t(found - strings.begin()));
    }
  const text_source_t& first = w.scan.sources[std::size_t(moving[0])];
  bool relative = first.kind == text_kind_t::relative;
  // Entry 0 of a relative table stays at S: its pointer is the base of the others.
  if (relative && (uses.empty() || uses[0].first != w.first_entry[std::size_t(moving[0])])) {
    w.problems.push_back(unit.name + ": its first entry has no text to keep as the base");
    return false;
  }
  packed_t packed = pack(strings, free, relative ? first.texts : -1);
  std::int64_t room = 0;
  for (const auto& f : free) room += f.size();
  if (!packed.ok) {
    // The excess is zero or less when the total fits but no single piece is large enough.
    std::int64_t excess = packed.needed - room;
    std::string over = excess > 0 ? std::to_string(excess) + (excess == 1 ? " byte over" : " bytes over")
                                  : "the free room is split into pieces too small";
    w.problems.push_back(unit.name + ": the texts need " + std::to_string(packed.needed) + " bytes, " +
                         std::to_string(room) + " available (" + over + ")");
    return false;
  }
  // The free ranges are zeroed before writing, so no old text bytes remain. clear_to 0 makes
  // put_string write just one terminator.
  for (const auto& f : free) std::fill(w.image.begin() + f.begin, w.image.begin() + f.end, 0);
  for (std::size_t s = 0; s < strings.size(); ++s) put_string(w.image, packed.at[s], strings[s], 0);
  for (auto [e, s] : uses) {
    const text_entry_t& entry = w.scan.entries[e];
    const text_source_t& src = w.scan.sources[std::size_t(entry.source)];
    // Relative: the table's first pointer plus the distance from S, e.g. 0x8000 with a string at S
    // + 0x25 gives 0x8025. Otherwise the address that `base` maps to plus the distance from
    // `base`.
    std::int64_t pointer =
        relative ? image_u16(w.image, src.table) + (packed.at[s] - src.texts) : src.address + (packed.at[s] - src.base);
    // The image may already be partly rewritten at this point; apply_tables undoes the try.
    if (pointer < 0 || pointer > 0xFFFF) {
      w.problems.push_back(entry.key + ": its new place cannot be reached by a 16-bit pointer");
      return false;
    }
    // Entry i's pointer is the i-th 16-bit word of its source's table.
    put_u16(w.image, src.table + 2 * std::int64_t(entry.index), pointer);
  }
  return true;
}

// One try at a table unit: `moving` repacked, the other sources written in place. False with
// the problems when the texts do not fit or do not read back.
bool try_tables(import_t& w, std::size_t u, const std::vector<int>& moving, std::vector<std::string>& problems) {
  const text_unit_t& unit = w.scan.units[u];
  std::vector<byte_range_t> reserved;
  for (int source : unit.sources) {
    if (std::find(moving.begin(), moving.end(), source) != moving.end()) continue;
    for (std::size_t e : entries_of(w, source)) {
      const auto& entry = w.scan.entries[e];
      if (!entry.valid()) continue;
      // Sources that stay are not longer than before, so each is written within its old bytes and
      // terminator.
      if (w.wants[e] != entry.bytes)
        put_string(w.image, entry.at, w.wants[e], entry.at + std::int64_t(entry.bytes.size()) + 1);
      // The new text and its terminator are reserved so the repack cannot place strings over them.
      reserved.push_back({entry.at, entry.at + std::int64_t(w.wants[e].size()) + 1});
    }
  }
  // The swaps send repack's messages into `problems` and leave w.problems as it was.
  std::swap(problems, w.problems);
  bool ok = moving.empty() || repack(w, u, moving, reserved);
  std::swap(problems, w.problems);
  if (ok && !reads_back(w, unit)) {
    problems.push_back(unit.name + ": the texts share bytes with other data and cannot be written back");
    ok = false;
  }
  return ok;
}

// String tables: sources with no grown text are written in place and keep their pointers; the
// others are repacked. When that fails (in-place texts that shared bytes, or too little room
// left beside them), the whole unit is repacked.
void apply_tables(import_t& w, std::size_t u) {
  const text_unit_t& unit = w.scan.units[u];
  std::vector<int> grown;
  bool any = false;
  for (int source : unit.sources) {
    // `any` marks any change; `grown` lists the sources with a text that got longer.
    any = any || source_changed(w, source, false);
    if (source_changed(w, source, true)) grown.push_back(source);
  }
  if (!any) return;
  // A try writes only inside the unit's space and its pointer tables: those are kept to undo it.
  std::vector<byte_range_t> touched = unit.space;
  for (int source : unit.sources) {
    const auto& s = w.scan.sources[std::size_t(source)];
    // Each pointer table range is clipped to the image size.
    touched.push_back({s.table, std::min<std::int64_t>(s.table + 2 * s.count, std::int64_t(w.image.size()))});
  }
  touched = merged(std::move(touched));
  std::vector<std::vector<std::uint8_t>> saved;
  for (const auto& r : touched) saved.emplace_back(w.image.begin() + r.begin, w.image.begin() + r.end);
  auto undo = [&] {
    for (std::size_t k = 0; k < touched.size(); ++k)
      std::copy(saved[k].begin(), saved[k].end(), w.image.begin() + touched[k].begin);
  };
  std::vector<std::string> problems;
  // The first try moves only grown sources; with none grown it only writes in place. If every
  // source grew, there is no second try. After a failure, only the last try's problems are kept
  // and the image is restored.
  if (try_tables(w, u, grown, problems)) return;
  if (grown.size() < unit.sources.size()) {
    problems.clear();
    undo();
    if (try_tables(w, u, unit.sources, problems)) return;
  }
  undo();
  w.problems.insert(w.problems.end(), problems.begin(), problems.end());
}

}  // namespace

text_wants_t current_texts(const text_scan_t& scan) {
  // Importing these unchanged texts writes nothing and counts 0 changes.
  text_wants_t wants;
  for (const auto& e : scan.entries) wants.push_back(e.bytes);
  return wants;
}

text_import_result_t import_texts(image_t image, const text_scan_t& scan, const text_wants_t& wants) {
  text_import_result_t r;
  // On a count mismatch the result carries only this problem and no image.
  if (wants.size() != scan.entries.size()) {
    r.problems.push_back("the texts do not match the image's entries");
    return r;
  }
  import_t w{scan, wants, std::vector<std::uint8_t>(image.begin(), image.end()), {}, {}};
  std::size_t next = 0;
  for (const auto& s : scan.sources) {
    w.first_entry.push_back(next);
    next += std::size_t(s.count);
  }
  // Every unit is tried even after another has failed; any problem then drops the image and leaves
  // `ok` unset.
  for (std::size_t u = 0; u < scan.units.size(); ++u) {
    const auto& unit = scan.units[u];
    if (unit.kind == text_kind_t::field || unit.kind == text_kind_t::single) apply_in_place(w, unit);
    else apply_tables(w, u);
  }
  if (!w.problems.empty()) {
    r.problems = std::move(w.problems);
    return r;
  }
  for (std::size_t e = 0; e < scan.entries.size(); ++e)
    r.changed += scan.entries[e].valid() && wants[e] != scan.entries[e].bytes;
  r.image = std::move(w.image);
  r.ok = true;
  return r;
}

std::string verify_texts(image_t original, image_t written, const text_scan_t& scan, const text_wants_t& wants) {
  if (original.size() != written.size()) return "its size differs from the ROM's";
  if (wants.size() != scan.entries.size()) return "the texts do not match the image's entries";
  // Every valid entry must read back as wanted before the bytes outside the texts are checked.
  for (std::size_t e = 0; e < scan.entries.size(); ++e) {
    const auto& entry = scan.entries[e];
    if (!entry.valid()) continue;
    text_entry_t back = read_text(written, scan.sources[std::size_t(entry.source)], entry.index);
    if (!back.valid() || back.bytes != wants[e]) return entry.key + " does not read back as written";
  }
  std::vector<byte_range_t> allowed = scan.fixed;
  for (const auto& u : scan.units) allowed.insert(allowed.end(), u.space.begin(), u.space.end());
  // The header checksum and its complement may change, as an import rewrites them.
  allowed.push_back(checksum_bytes);
  allowed = merged(std::move(allowed));
  std::int64_t from = 0;
  // Compares each gap between allowed ranges, and the tail after the last. For example, with
  // allowed [0x100,0x200) it compares [0,0x100) and [0x200,size).
  for (std::size_t k = 0; k <= allowed.size(); ++k) {
    std::int64_t to = k < allowed.size() ? std::min<std::int64_t>(allowed[k].begin, std::int64_t(original.size()))
                                         : std::int64_t(original.size());
    if (from < to && !std::equal(original.begin() + from, original.begin() + to, written.begin() + from)) {
      auto at = std::mismatch(original.begin() + from, original.begin() + to, written.begin() + from).first;
      char where[32];
      std::snprintf(where, sizeof where, "0x%llX", static_cast<unsigned long long>(at - original.begin()));
      return std::string("a byte outside the texts changed, at ") + where;
    }
    // max keeps `from` from moving back when ranges overlap.
    if (k < allowed.size()) from = std::max(from, allowed[k].end);
  }
  return {};
}

// Estimates each unit's use without writing anything. Field and single units sum wanted lengths,
// room and texts over their room. Table units pack their distinct texts into no ranges only to get
// the bytes needed with shared tails.
std::vector<text_room_t> text_room(const text_scan_t& scan, const text_wants_t& wants) {
  std::vector<text_room_t> rooms;
  std::size_t next = 0;
  std::vector<std::size_t> first_entry;
  for (const auto& s : scan.sources) {
    first_entry.push_back(next);
    next += std::size_t(s.count);
  }
  for (const auto& unit : scan.units) {
    text_room_t room{unit.name, unit.kind};
    std::vector<bytes_t> strings;
    for (int source : unit.sources) {
      const auto& s = scan.sources[std::size_t(source)];
      for (int i = 0; i < s.count; ++i) {
        std::size_t e = first_entry[std::size_t(source)] + std::size_t(i);
        // Entries past the end of `wants` are skipped.
        if (!scan.entries[e].valid() || e >= wants.size()) continue;
        ++room.texts;
        std::int64_t length = std::int64_t(wants[e].size());
        if (unit.kind == text_kind_t::field || unit.kind == text_kind_t::single) {
          std::int64_t fits = s.kind == text_kind_t::field ? field_room(s) : std::int64_t(scan.entries[e].bytes.size());
          room.used += length;
          room.available += fits;
          room.over += length > fits;
        } else if (std::find(strings.begin(), strings.end(), wants[e]) == strings.end()) {
          strings.push_back(wants[e]);
        }
      }
    }
    if (unit.kind == text_kind_t::relative || unit.kind == text_kind_t::overlay) {
      // A relative table's entry 0 stays first (at S): it shares no other text's bytes.
      room.used = pack(strings, {}, unit.kind == text_kind_t::relative ? 0 : -1).needed;
      room.available = unit.room();
    }
    rooms.push_back(room);
  }
  return rooms;
}

}  // namespace navero_edit
