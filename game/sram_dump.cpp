// Save slot dump: the slot's field table walked into values, the record layouts of its
// structured fields, and the two output forms (lines and JSON).
#include "game/sram_dump.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "game/game_tables.h"
#include "game/sram.h"

namespace navero_edit {

namespace {

enum class names_t { none, character, item };

// A field inside a record: a byte, a word, a bit range of either, or a run of raw bytes.
struct record_field_t {
  const char* name;
  std::uint32_t offset;
  std::uint32_t width;  // 1 or 2 bytes of a number; more: raw bytes
  int lo = 0, hi = -1;  // bits of the number; hi -1 for all of them
  names_t names = names_t::none;
};

// clang-format off
constexpr record_field_t status_record[] = {
  // name             offset width lo hi  names
  {"index",            0,  1, 0, -1, names_t::character},
  {"with",             1,  1},
  {"max_health",       2,  2},
  {"health",           4,  2},
  {"max_energy",       6,  2},
  {"energy",           8,  2},
  {"exp_needed",       10, 2},
  {"level",            12, 1},
  {"stays",            13, 1, 0, 1},
  {"byte13_bits_2_7",  13, 1, 2, 7},
  {"familiarity",      14, 1},
  {"intelligence",     15, 1},
  {"speed",            16, 1},
  {"luck",             17, 1},
  {"magic",            18, 2},
  {"defense",          20, 1},
  {"resist",           21, 1},
  {"power",            22, 1},
  {"equipment/helmet", 23, 1, 0, -1, names_t::item},
  {"equipment/armor",  24, 1, 0, -1, names_t::item},
  {"equipment/weapon", 25, 1, 0, -1, names_t::item},
  {"equipment/ranged", 26, 1, 0, -1, names_t::item},
  {"equipment/charm",  27, 1, 0, -1, names_t::item},
  {"ai/0",             28, 1},
  {"ai/1",             29, 1},
  {"ai/2",             30, 1},
  {"ai_command",       31, 1, 0, 3},
  {"congeniality",     31, 1, 4, 5},
  {"byte31_bits_6_7",  31, 1, 6, 7},
};
constexpr record_field_t province_record[] = {
  {"ruler",            0,  1},
  {"daimyo",           1,  1},
  {"gold",             2,  2},
  {"rice",             4,  2},
  {"soldiers",         6,  2},
  {"arms",             8,  1},
  {"training",         9,  1},
  {"page_bytes",       10, 6},
  {"ai_target",        16, 1, 0, 4},
  {"ai_algorithm",     16, 1, 5, 7},
  {"ai_people",        17, 1, 0, 1},
  {"ai_command",       17, 1, 2, 3},
  {"ai_unk",           17, 1, 4, 7},
};
constexpr record_field_t location_record[] = {
  {"byte0",            0,  1},
  {"value",            1,  2, 0, 14},
  {"flag",             1,  2, 15, 15},
};
constexpr record_field_t date_record[] = {
  {"year",             0,  1},  // stored as the year - 1572; dumped as the shown year
  {"month",            1,  1, 0, 3},
  {"month_bits_4_7",   1,  1, 4, 7},
  {"day",              2,  1},
  {"byte3",            3,  1},
};
// clang-format on
constexpr std::uint32_t year_base = 1572;
constexpr std::uint32_t hero_name_offset = 0x0A9;  // the slot's "name" field

class walker_t {
 public:
  walker_t(const std::uint8_t* slot, image_t image) : slot_(slot), image_(image) {}

  void table(const field_table_t& t, std::uint32_t base, const std::string& prefix) {
    for (const field_t& f : t.fields()) field(f, base + f.offset, prefix + "/" + f.name);
  }

  void checksum() { number("/checksum", checksum_offset, 2, 0, -1); }

  std::vector<dump_field_t> fields;

 private:
  const std::uint8_t* slot_;
  image_t image_;

  std::uint32_t read(std::uint32_t at, std::uint32_t width) const {
    return width == 1 ? slot_[at] : std::uint32_t(slot_[at] | (slot_[at + 1] << 8));
  }

  dump_field_t& number(const std::string& path, std::uint32_t at, std::uint32_t width, int lo, int hi) {
    std::uint32_t v = read(at, width);
    if (hi >= 0) v = (v >> lo) & ((1u << (hi - lo + 1)) - 1);
    fields.push_back({path, at, {dump_value_t::kind_t::number, v, {}, {}}, {}, {}});
    return fields.back();
  }

  void bytes(const std::string& path, std::uint32_t at, std::uint32_t size) {
    dump_value_t v{dump_value_t::kind_t::bytes, 0, {}, {slot_ + at, slot_ + at + size}};
    fields.push_back({path, at, std::move(v), {}, {}});
  }

  void name(dump_field_t& f, std::string path, std::string text) {
    if (image_.empty()) return;
    f.name_path = std::move(path);
    f.name = std::move(text);
  }

  std::string character(std::uint32_t c) const {
    return int(c) < tables::characters.count ? read_character(image_, int(c)).name : std::string();
  }
  std::string item(std::uint32_t i) const {
    return int(i) < tables::items.count ? item_name(image_, int(i)) : std::string();
  }

  template <std::size_t N>
  void record(const record_field_t (&layout)[N], std::uint32_t base, const std::string& prefix) {
    for (const record_field_t& r : layout) {
      std::string path = prefix + "/" + r.name;
      if (r.width > 2) {
        bytes(path, base + r.offset, r.width);
        continue;
      }
      dump_field_t& f = number(path, base + r.offset, r.width, r.lo, r.hi);
      if (r.names == names_t::none) continue;
      std::string name_path = path;
      const std::size_t slash = name_path.rfind('/');
      if (r.names == names_t::item) {
        name_path.insert(slash, "_names");  // ".../equipment/helmet" -> ".../equipment_names/helmet"
        name(f, name_path, item(f.value.number));
      } else {
        name_path.replace(slash + 1, std::string::npos, "name");  // the record's name
        name(f, name_path, character(f.value.number));
      }
    }
  }

  void field(const field_t& f, std::uint32_t at, const std::string& path) {
    auto element = [&](std::uint32_t i) { return f.count > 1 ? path + "/" + std::to_string(i) : path; };
    if (f.inner) return table(*f.inner, at, path);
    if (!std::strcmp(f.type, "char")) {
      fields.push_back({path, at, {dump_value_t::kind_t::text, 0, field_text(slot_ + at, f.size), {}}, {}, {}});
      return;
    }
    for (std::uint32_t i = 0; i < f.count; ++i) {
      const std::uint32_t e = at + i * f.size;
      const std::string p = element(i);
      if (!std::strcmp(f.type, "date_t")) {
        record(date_record, e, p);
        fields[fields.size() - std::size(date_record)].value.number += year_base;
      } else if (!std::strcmp(f.type, "character_status_t")) {
        record(status_record, e, p);
      } else if (!std::strcmp(f.type, "province_t")) {
        record(province_record, e, p);
        name(fields[fields.size() - std::size(province_record)], p + "/name", province_name(image_, int(i)));
      } else if (!std::strcmp(f.type, "location_flags_t")) {
        record(location_record, e, p);
        name(fields[fields.size() - std::size(location_record)], p + "/name", location_name(int(i), image_));
      } else if (!std::strcmp(f.type, "item_id_t")) {
        for (std::uint32_t k = 0; k < f.size; ++k) {
          dump_field_t& d = number(p + "/" + std::to_string(k), e + k, 1, 0, -1);
          name(d, path + "_names/" + std::to_string(i) + "/" + std::to_string(k), item(d.value.number));
        }
      } else if (f.size <= 2) {
        dump_field_t& d = number(p, e, f.size, 0, -1);
        if (!std::strcmp(f.name, "member_id"))
          name(d, "/party/member_names/" + std::to_string(i),
               d.value.number == 0 ? field_text(slot_ + hero_name_offset, 11) : character(d.value.number));  // 0: the hero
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
  std::size_t from = 1;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string token = path.substr(from, to - from);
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
  w.table(slot_fields(), 0, "");
  w.checksum();
  return std::move(w.fields);
}

std::string dump_text(const std::vector<dump_field_t>& fields) {
  std::string out;
  char buf[16];
  for (const dump_field_t& f : fields) {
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
  json doc = json::object();
  doc["slot"] = slot_number;
  for (const dump_field_t& f : fields) {
    json& at = doc[json::json_pointer(f.path)];
    switch (f.value.kind) {
      case dump_value_t::kind_t::number: at = f.value.number; break;
      case dump_value_t::kind_t::text: at = f.value.text; break;
      case dump_value_t::kind_t::bytes: at = f.value.bytes; break;
    }
    if (!f.name_path.empty()) doc[json::json_pointer(f.name_path)] = f.name;
  }
  // Texts from a save or a ROM need not be UTF-8: such bytes become U+FFFD, never an exception.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace navero_edit
