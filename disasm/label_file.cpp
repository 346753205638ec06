// Label file writers: name cleaning and uniqueness, the mlb and sym line forms.
#include "disasm/label_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "disasm/text_format.h"

namespace qo {

// Only the exact lowercase names match; label_format_of_path lowercases the extension before
// calling this.
std::optional<label_format_t> label_format_named(std::string_view name) {
  if (name == "mlb") return label_format_t::mlb;
  if (name == "sym") return label_format_t::sym;
  return std::nullopt;
}

std::optional<label_format_t> label_format_of_path(std::string_view path) {
  // Finds the last dot or slash. If a slash comes last, any dot belongs to a folder name and there
  // is no extension: "a.d/labels" gives nullopt, while "x.MLB" gives mlb.
  std::size_t dot = path.find_last_of("./");
  if (dot == std::string_view::npos || path[dot] != '.') return std::nullopt;
  std::string ext(path.substr(dot + 1));
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return label_format_named(ext);
}

// Each byte that is not an ASCII letter, digit or underscore becomes '_', so each byte of a
// multibyte UTF-8 character becomes its own '_'. An empty or digit-led result gets a leading '_';
// for example, "3 dogs" gives "_3_dogs".
std::string clean_label(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    out += (u < 0x80 && (std::isalnum(u) || c == '_')) ? c : '_';
  }
  if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out.insert(out.begin(), '_');
  return out;
}

namespace {

// Hands out each cleaned name once; a name taken already gets the first free "_<n>" suffix.
// Each base remembers where its search for a free suffix stopped, so many texts with one
// name cost linear time, not a search from "_2" each.
class unique_names_t {
 public:
  // Example: "a" gives "a", a second "a" gives "a_2", and a third gives "a_3". A text "a_2"
  // arriving after that gives "a_2_2".
  std::string take(std::string_view text) {
    std::string base = clean_label(text);
    if (used_.insert(base).second) return base;
    // Creates the counter at 2 only on the first clash for this base; after that it carries on
    // where the last search stopped.
    std::uint64_t& n = next_suffix_.try_emplace(base, 2).first->second;
    std::string name = base + "_" + std::to_string(n++);
    while (!used_.insert(name).second) name = base + "_" + std::to_string(n++);
    return name;
  }

 private:
  std::unordered_set<std::string> used_;
  std::unordered_map<std::string, std::uint64_t> next_suffix_;
};

// A comment on one line: its non-empty lines joined by the two characters "\n".
std::string one_line(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  // Uses <= so the piece after the last newline is also read. '\r' is dropped, other control bytes
  // become spaces, and empty pieces are skipped. "a\r\n\nb" gives a, a backslash, n, then b.
  while (from <= text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string_view::npos) to = text.size();
    std::string piece;
    for (char c : text.substr(from, to - from)) {
      if (c == '\r') continue;
      piece += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    if (!piece.empty()) {
      if (!out.empty()) out += "\\n";
      out += piece;
    }
    from = to + 1;
  }
  return out;
}

// Returns an empty prefix for none, though mlb_text skips those names before this is reached.
const char* memory_prefix(memory_t m) {
  switch (m) {
    case memory_t::prg_rom: return "SnesPrgRom";
    case memory_t::work_ram: return "SnesWorkRam";
    case memory_t::save_ram: return "SnesSaveRam";
    case memory_t::hw_register: return "SnesRegister";
    case memory_t::none: break;
  }
  return "";
}

std::string mlb_text(std::span<const known_name_t> names, std::size_t rom_size) {
  struct entry_t {
    const known_name_t* name = nullptr;
    std::string comment;
  };
  // Mirrors of one place (bank $80 and up, low work RAM in bank $00) share an entry.
  std::map<std::pair<memory_t, std::uint32_t>, entry_t> entries;
  std::vector<const known_name_t*> order;
  for (const auto& n : names) order.push_back(&n);
  // Kind order decides which name an entry keeps: the lowest kind first, and input order within a
  // kind.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->kind < b->kind; });
  for (const known_name_t* n : order) {
    location_t at = locate(n->address, rom_size);
    if (at.memory == memory_t::none) continue;
    entry_t& e = entries[{at.memory, at.offset}];
    if (n->kind == name_kind_t::comment) {
      if (e.comment.empty()) e.comment = one_line(n->text);
    } else if (!e.name) {
      e.name = n;
    }
  }
  std::string text;
  unique_names_t unique;
  for (const auto& [at, e] : entries) {
    // A name-less entry whose comment cleaned down to nothing writes no line.
    if (!e.name && e.comment.empty()) continue;
    // Iterating the std::map writes lines in memory-then-offset order, and unique suffixes are
    // handed out in that order. %04x pads to at least four digits, and larger offsets print
    // longer.
    append_format(text, "%s:%04x:", memory_prefix(at.first), unsigned(at.second));
    if (e.name) text += unique.take(e.name->text);
    if (!e.comment.empty()) text += ":" + e.comment;
    text += '\n';
  }
  return text;
}

std::string sym_text(std::span<const known_name_t> names) {
  std::string text = "[labels]\n";
  unique_names_t unique;
  // Any address other than 0xFFFFFFFF differs from this start value.
  std::uint32_t last_address = 0xFFFFFFFF;
  // The views point into names, which outlives this function's loop.
  std::unordered_set<std::string_view> at_address;  // texts written for the current address
  std::vector<const known_name_t*> order;
  for (const auto& n : names) order.push_back(&n);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return a->address != b->address ? a->address < b->address : a->kind < b->kind;
  });
  for (const known_name_t* p : order) {
    const known_name_t& n = *p;
    if (n.kind == name_kind_t::comment) continue;
    if (n.address != last_address) at_address.clear();
    last_address = n.address;
    // A repeated text at one address is dropped before unique.take, so it does not use up a
    // suffix.
    if (!at_address.insert(n.text).second) continue;
    // The bank is bits 16 to 23 and the offset is the low 16 bits: 0x7E1234 prints as "7e:1234".
    append_format(text, "%02x:%04x %s\n", unsigned((n.address >> 16) & 0xFF), unsigned(n.address & 0xFFFF),
                  unique.take(n.text).c_str());
  }
  return text;
}

}  // namespace

// Any format other than mlb produces the sym form.
std::string label_file_text(std::span<const known_name_t> names, label_format_t format, std::size_t rom_size) {
  return format == label_format_t::mlb ? mlb_text(names, rom_size) : sym_text(names);
}

}  // namespace qo
