// Save slot dump: the slot's field table walked into values, the record layouts of its
// structured fields, and the two output forms (lines and JSON).
#include "game/sram_dump.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "game/game_tables.h"
#include "game/save_layout.h"
#include "game/sram.h"

namespace navero_edit {

namespace {

// Slot offset of the hero's name; the first 11 bytes there name party members whose member_id is
// 0.
constexpr std::uint32_t hero_name_offset = save::hero_name.offset;  // the slot's "name" field

// Walks a field table over one slot and appends one dump_field_t per value to `fields`, in walk
// order. Offsets are slot-relative and paths are JSON pointers built by appending "/name" or
// "/index" at each level.
class walker_t {
 public:
  walker_t(const std::uint8_t* slot, image_t image) : slot_(slot), image_(image) {}

  // A field's absolute offset is the table's base plus its own offset, so a nested table is walked
  // with the outer field's offset as its base.
  void table(const field_table_t& t, std::uint32_t base, const std::string& prefix) {
    for (const field_t& f : t.fields()) field(f, base + f.offset, prefix + "/" + f.name);
  }

  // Appended after every table field, so the checksum is always the last value.
  void checksum() { number("/checksum", checksum_offset, {.name = "checksum", .width = 2}); }

  std::vector<dump_field_t> fields;

 private:
  const std::uint8_t* slot_;
  image_t image_;

  // Field f of the record at base.
  dump_field_t& number(const std::string& path, std::uint32_t base, const save_field_t& f) {
    // get_field reads from the record start (slot_ + base); the recorded offset is base +
    // f.offset. The returned reference stays valid only until the next push_back into `fields`.
    const std::uint32_t v = get_field(slot_ + base, f);
    fields.push_back({path, base + f.offset, {dump_value_t::kind_t::number, v, {}, {}}, {}, {}});
    return fields.back();
  }

  void bytes(const std::string& path, std::uint32_t at, std::uint32_t size) {
    dump_value_t v{dump_value_t::kind_t::bytes, 0, {}, {slot_ + at, slot_ + at + size}};
    fields.push_back({path, at, std::move(v), {}, {}});
  }

  void name(dump_field_t& f, std::string path, std::string text) {
    // Without an image no name is set: name_path stays empty, so dump_json adds no name key and
    // dump_text shows no name.
    if (image_.empty()) return;
    f.name_path = std::move(path);
    f.name = std::move(text);
  }

  std::string character(std::uint32_t c) const {
    // An index at or past the table's count gets an empty name, and an empty name is never printed
    // by dump_text.
    return int(c) < tables::characters.count ? read_character(image_, int(c)).name : std::string();
  }
  std::string item(std::uint32_t i) const {
    return int(i) < tables::items.count ? item_name(image_, int(i)) : std::string();
  }

  // The record's fields; the index of its first field in `fields`.
  std::size_t record(const save_record_t& layout, std::uint32_t base, const std::string& prefix) {
    // Callers get the index of the first field rather than a reference, because later pushes may
    // move the vector's elements.
    const std::size_t first = fields.size();
    for (const save_field_t& r : layout.fields) {
      // Fields marked `part` are skipped.
      if (r.part) continue;
      std::string path = prefix + "/" + r.name;
      // Wider than two bytes: dumped as raw bytes, with no name.
      if (r.width > 2) {
        bytes(path, base + r.offset, r.width);
        continue;
      }
      dump_field_t& f = number(path, base, r);
      if (r.names == save_names_t::none) continue;
      std::string name_path = path;
      // rfind always finds a slash, since every path here is prefix + "/" + name.
      const std::size_t slash = name_path.rfind('/');
      if (r.names == save_names_t::item) {
        name_path.insert(slash, "_names");  // ".../equipment/helmet" -> ".../equipment_names/helmet"
        name(f, name_path, item(f.value.number));
      } else {
        // The name goes beside the field in its record, e.g. ".../status/3/x" ->
        // ".../status/3/name".
        name_path.replace(slash + 1, std::string::npos, "name");  // the record's name
        name(f, name_path, character(f.value.number));
      }
    }
    return first;
  }

  void field(const field_t& f, std::uint32_t at, const std::string& path) {
    // A field with one element keeps its path; otherwise each element gets "/i".
    auto element = [&](std::uint32_t i) { return f.count > 1 ? path + "/" + std::to_string(i) : path; };
    if (f.inner) return table(*f.inner, at, path);
    // A char field becomes one text value of f.size bytes read by field_text.
    if (!std::strcmp(f.type, "char")) {
      fields.push_back({path, at, {dump_value_t::kind_t::text, 0, field_text(slot_ + at, f.size), {}}, {}, {}});
      return;
    }
    for (std::uint32_t i = 0; i < f.count; ++i) {
      // Element i starts f.size bytes after element i-1, e.g. size 4, i = 3 gives at + 12.
      const std::uint32_t e = at + i * f.size;
      const std::string p = element(i);
      if (!std::strcmp(f.type, "date_t")) {
        // The first field of the date record gets year_base added, so the output shows the year
        // rather than the stored number.
        fields[record(save::dates, e, p)].value.number += save::year_base;  // dumped as the shown year
      } else if (!std::strcmp(f.type, "character_status_t")) {
        record(save::characters, e, p);
      } else if (!std::strcmp(f.type, "province_t")) {
        name(fields[record(save::provinces, e, p)], p + "/name", province_name(image_, int(i)));
      } else if (!std::strcmp(f.type, "location_flags_t")) {
        name(fields[record(save::locations, e, p)], p + "/name", location_name(int(i), image_));
      } else if (!std::strcmp(f.type, "item_id_t")) {
        // Each of the element's f.size bytes is one item number at e + k. Its name path is built
        // from `path`, so it always carries the index: "/x" gives "/x_names/0/3".
        for (std::uint32_t k = 0; k < f.size; ++k) {
          dump_field_t& d = number(p + "/" + std::to_string(k), e + k, {.name = f.name});
          name(d, path + "_names/" + std::to_string(i) + "/" + std::to_string(k), item(d.value.number));
        }
      } else if (f.size <= 2) {
        dump_field_t& d = number(p, e, {.name = f.name, .width = f.size});
        // Member names go to a fixed "/party/member_names/i" path: value 0 reads the hero name
        // from the slot itself, any other value looks up the character.
        if (!std::strcmp(f.name, "member_id"))
          name(d, "/party/member_names/" + std::to_string(i),
               d.value.number == 0 ? field_text(slot_ + hero_name_offset, 11)
                                   : character(d.value.number));  // 0: the hero
      } else {
        bytes(p, e, f.size);
      }
    }
  }
};

// Bytes as the text form shows them: printable ASCII as is, the rest as "\xNN".
std::string printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Quote and backslash are escaped as well, so the quoted output cannot end early. For example,
    // byte 0x0a prints as "\x0a".
    if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    }
  }
  return out;
}

// "/status/3/level" -> "status[3].level"
std::string dotted(const std::string& path) {
  std::string out;
  // Starting at 1 skips the leading '/'. An empty path leaves the loop unrun and returns "".
  std::size_t from = 1;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string token = path.substr(from, to - from);
    // An all-digit token becomes "[N]" with no dot before it, so "/a/0/b" gives "a[0].b".
    bool index = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
    if (index) {
      out += '[';
      out += token;
      out += ']';
    } else {
      if (!out.empty()) out += '.';
      out += token;
    }
    from = to + 1;
  }
  return out;
}

}  // namespace

std::vector<dump_field_t> dump_slot(const std::uint8_t* slot, image_t image) {
  walker_t w(slot, image);
  // The walk starts at offset 0 with an empty prefix, so every path begins with "/".
  w.table(slot_fields(), 0, "");
  w.checksum();
  return std::move(w.fields);
}

std::string dump_text(const std::vector<dump_field_t>& fields) {
  std::string out;
  char buf[16];
  for (const dump_field_t& f : fields) {
    // Offsets print as at least three zero-padded hex digits: 0x2a gives "02a ".
    std::snprintf(buf, sizeof buf, "%03x ", unsigned(f.offset));
    out += buf;
    out += dotted(f.path);
    out += ' ';
    switch (f.value.kind) {
      case dump_value_t::kind_t::number: out += std::to_string(f.value.number); break;
      case dump_value_t::kind_t::text:
        out += '"';
        out += printable(f.value.text);
        out += '"';
        break;
      case dump_value_t::kind_t::bytes:
        for (std::size_t i = 0; i < f.value.bytes.size(); ++i) {
          // Bytes are separated by single spaces, with none before the first.
          std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", f.value.bytes[i]);
          out += buf;
        }
        break;
    }
    if (!f.name.empty()) {
      out += "  \"";
      out += printable(f.name);
      out += '"';
    }
    out += '\n';
  }
  return out;
}

std::string dump_json(const std::vector<dump_field_t>& fields, int slot_number) {
  using json = nlohmann::ordered_json;
  // ordered_json keeps keys in insertion order, so "slot" comes first and the fields follow in
  // walk order.
  json doc = json::object();
  doc["slot"] = slot_number;
  for (const dump_field_t& f : fields) {
    // operator[] with a JSON pointer creates the missing parents, so the document nests as the
    // paths nest.
    json& at = doc[json::json_pointer(f.path)];
    switch (f.value.kind) {
      case dump_value_t::kind_t::number: at = f.value.number; break;
      case dump_value_t::kind_t::text: at = f.value.text; break;
      case dump_value_t::kind_t::bytes: at = f.value.bytes; break;
    }
    // The name goes under its own path, a sibling of the value rather than inside it.
    if (!f.name_path.empty()) doc[json::json_pointer(f.name_path)] = f.name;
  }
  // Texts from a save or a ROM need not be UTF-8: such bytes become U+FFFD, never an exception.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace navero_edit
