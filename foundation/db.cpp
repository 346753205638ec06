// Text database: nodes, cleaning, include expansion, parsing, writing and enumerations.
//
// Sections: nodes | cleaning | includes | parsing | writing | enumerations
#include "foundation/db.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "foundation/filedata.h"
#include "foundation/system.h"

namespace qo {

// ---- nodes ----------------------------------------------------------------

bool error_list_t::add(const std::string& text) {
  for (const auto& t : items_) {
    if (t == text) return false;
  }
  items_.push_back(text);
  return true;
}

db_t::db_t(std::string n, value_t v, db_t* p) : name(std::move(n)), value(std::move(v)), parent(p) {}

db_t::~db_t() { clear_children(); }

void db_t::clear_children() {
  // Iterative, so a very deep tree cannot exhaust the stack.
  std::vector<std::unique_ptr<db_t>> work = std::move(children_);
  children_.clear();
  index_.clear();
  while (!work.empty()) {
    std::unique_ptr<db_t> n = std::move(work.back());
    work.pop_back();
    for (auto& c : n->children_) work.push_back(std::move(c));
    n->children_.clear();
  }
}

const std::string& db_t::text() const {
  static const std::string empty;
  return value ? *value : empty;
}

const db_t& db_t::empty_node() {
  static const db_t node;
  return node;
}

namespace {
constexpr std::size_t index_threshold = 16;
std::size_t name_hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
}  // namespace

void db_t::index_insert(std::size_t hash, db_t* c) {
  std::size_t mask = index_.size() - 1;
  std::size_t i = hash & mask;
  while (index_[i].node) {
    if (index_[i].hash == hash && index_[i].node->name == c->name) return;  // keep the first
    i = (i + 1) & mask;
  }
  index_[i] = {hash, c};
}

void db_t::index_child(db_t* c) {
  if (children_.size() < index_threshold) return;
  // Grow at half load; rebuilding from the children keeps the first of equal names.
  if (index_.empty() || children_.size() * 2 > index_.size()) {
    std::size_t cap = 64;
    while (cap < children_.size() * 4) cap *= 2;
    index_.assign(cap, slot_t{0, nullptr});
    for (const auto& ch : children_) index_insert(name_hash(ch->name), ch.get());
    return;
  }
  index_insert(name_hash(c->name), c);
}

db_t* db_t::find(std::string_view child_name) const {
  if (!index_.empty()) {
    std::size_t hash = name_hash(child_name);
    std::size_t mask = index_.size() - 1;
    for (std::size_t i = hash & mask; index_[i].node; i = (i + 1) & mask) {
      if (index_[i].hash == hash && index_[i].node->name == child_name) return index_[i].node;
    }
    return nullptr;
  }
  for (const auto& c : children_) {
    if (c->name == child_name) return c.get();
  }
  return nullptr;
}

const db_t& db_t::child(std::string_view child_name) const {
  const db_t* c = find(child_name);
  return c ? *c : empty_node();
}

db_t* db_t::add(std::string child_name, value_t child_value) {
  children_.push_back(std::make_unique<db_t>(std::move(child_name), std::move(child_value), this));
  db_t* c = children_.back().get();
  index_child(c);
  return c;
}

db_t* db_t::set(std::string_view child_name, value_t child_value) {
  if (db_t* c = find(child_name)) {
    c->value = std::move(child_value);
    return c;
  }
  return add(std::string(child_name), std::move(child_value));
}

std::string db_t::full_name() const {
  std::vector<const db_t*> chain;
  for (const db_t* n = this; n; n = n->parent) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty() || it != chain.rbegin()) out += '.';
    out += (*it)->name;
  }
  return out;
}

// ---- cleaning -------------------------------------------------------------

namespace {

char escape_char(char c, bool& known) {
  known = true;
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 't': return 9;
    case 'n': return 10;
    case 'v': return 11;
    case 'f': return 12;
    case 'r': return 13;
    case 'e': return 27;
    case '"':
    case '\'':
    case '?':
    case '\\': return c;
    default: known = false; return c;
  }
}

// Inside cleaned quoted runs only '"' and '\\' stay escaped, so the parser can
// find where a run ends; every other escape is already converted.
void put_canonical(std::string& out, char c) {
  if (c == '"' || c == '\\') out += '\\';
  out += c;
}

}  // namespace

namespace {

// Cleaning with, on request, the source offset of every output byte and the
// offset where the assignment counter cut the text.
std::string clean_text(std::string_view text, std::vector<std::size_t>* origin, std::size_t* cut) {
  std::string out;
  out.reserve(text.size());
  auto sync = [&](std::size_t from) {
    if (origin) origin->resize(out.size(), from);
  };
  int counter = 0;
  std::size_t i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '"') {
      out += '"';
      sync(i);
      ++i;
      while (i < n && text[i] != '"') {
        if (text[i] == '\\' && i + 1 < n) {
          bool known;
          char e = escape_char(text[i + 1], known);
          if (known) {
            put_canonical(out, e);
          } else {
            put_canonical(out, '\\');
            put_canonical(out, text[i + 1]);
          }
          sync(i);
          i += 2;
        } else {
          put_canonical(out, text[i]);
          sync(i);
          ++i;
        }
      }
      if (i < n) {
        out += '"';
        sync(i);
        ++i;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '\t':
      case '\n':
      case '\r':
      case ' ': continue;
      case '=':
        if (counter > 0) {
          if (cut) *cut = i - 1;
          return out;
        }
        ++counter;
        break;
      case '{':
        if (counter > 0) --counter;
        break;
      case ';':
        if (counter == 0) {
          if (cut) *cut = i - 1;
          return out;
        }
        --counter;
        break;
      default: break;
    }
    out += c;
    sync(i - 1);
  }
  return out;
}

}  // namespace

std::string db_clean(std::string_view text) { return clean_text(text, nullptr, nullptr); }

// ---- includes -------------------------------------------------------------

namespace {

// The file named by an include line, or "" when the line is not one.
std::string include_name(std::string_view line) {
  auto at = line.find("#include ");
  if (at == std::string_view::npos) return {};
  auto open = line.find('"', at + 9);
  auto close = line.rfind('"');
  if (open == std::string_view::npos || close == open || close - open < 2) return {};
  return std::string(line.substr(open + 1, close - open - 1));
}

// One pass; returns the number of lines replaced, or -1 when the result would
// exceed the expansion limit (the text is left as it was).
using file_cache_t = std::map<std::string, std::optional<std::string>>;

// The contents of an included file, read once per load.
const std::optional<std::string>& cached_file(file_cache_t& cache, const std::string& path) {
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::optional<std::string> contents;
  filedata_t inc;
  if (file_load_checked(inc, path, database_file)) {
    contents.emplace(reinterpret_cast<const char*>(inc.bytes().data()), inc.size);
  }
  return cache.emplace(path, std::move(contents)).first->second;
}

int include_pass(std::string& text, const std::string& base, file_cache_t& cache) {
  std::string out;
  out.reserve(text.size());
  int replaced = 0;
  std::size_t i = 0, n = text.size();
  while (i < n) {
    std::size_t e = i;
    while (e < n && text[e] != '\n' && text[e] != '\r') ++e;
    if (e > i) {
      std::string_view line(text.data() + i, e - i);
      std::string name = include_name(line);
      // An included file over the limit is refused by its size, before it is read.
      if (!name.empty() && file_size(base + name) > db_t::max_expanded_size) return -1;
      const std::optional<std::string>* inc = name.empty() ? nullptr : &cached_file(cache, base + name);
      if (inc && *inc) {
        if (out.size() + (*inc)->size() + 1 > db_t::max_expanded_size) return -1;
        out.append(**inc);
        ++replaced;
      } else {
        if (out.size() + line.size() + 1 > db_t::max_expanded_size) return -1;
        out.append(line);
      }
      out += '\n';
    }
    i = e + 1;
  }
  text = std::move(out);
  return replaced;
}

}  // namespace

int db_expand_includes(std::string& text, const std::string& base_folder) {
  int passes = 0;
  file_cache_t cache;
  while (passes < db_t::max_include_passes) {
    ++passes;
    int replaced = include_pass(text, base_folder, cache);
    if (replaced < 0) {
      log("db: includes stop after %d passes: the text would exceed %zu bytes\n", passes - 1, db_t::max_expanded_size);
      break;
    }
    if (replaced == 0) break;
  }
  return passes;
}

// ---- parsing --------------------------------------------------------------

namespace {

bool is_delimiter(char c) { return c == '=' || c == '{' || c == ';' || c == '}'; }

// Reads a quoted run starting after its opening quote; appends the content
// and returns the position after the closing quote (or the end).
std::size_t read_quoted(std::string_view s, std::size_t i, std::string& out) {
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
    out += s[i++];
  }
  return i < s.size() ? i + 1 : i;
}

struct name_token_t {
  std::string raw;                 // the text as written (block names)
  std::vector<std::string> parts;  // quotes removed, split at dots (assignments)
  std::size_t end = 0;             // position of the delimiter, or the text's end
};

name_token_t read_name(std::string_view s, std::size_t i) {
  name_token_t t;
  std::size_t start = i;
  std::string part;
  while (i < s.size() && !is_delimiter(s[i])) {
    if (s[i] == '"') {
      std::string q;
      i = read_quoted(s, i + 1, q);
      for (char c : q) {
        if (c == '.') {
          t.parts.push_back(std::move(part));
          part.clear();
        } else {
          part += c;
        }
      }
      continue;
    }
    if (s[i] == '.') {
      t.parts.push_back(std::move(part));
      part.clear();
    } else {
      part += s[i];
    }
    ++i;
  }
  t.parts.push_back(std::move(part));
  t.raw.assign(s.substr(start, i - start));
  t.end = i;
  return t;
}

// A value runs to ";" or "{" outside quotes; quoted runs lose their quotes.
std::size_t read_value(std::string_view s, std::size_t i, std::string& out) {
  while (i < s.size() && s[i] != ';' && s[i] != '{') {
    if (s[i] == '"') {
      i = read_quoted(s, i + 1, out);
    } else {
      out += s[i++];
    }
  }
  return i;
}

// Creates the last part of a dotted name below node; null when it already
// exists there (which stops the parse).
db_t* create_dotted(db_t* node, const std::vector<std::string>& parts) {
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    db_t* next = node->find(parts[k]);
    node = next ? next : node->add(parts[k]);
  }
  if (node->find(parts.back())) return nullptr;
  return node->add(parts.back());
}

bool name_is_empty(const name_token_t& t) { return t.parts.size() == 1 && t.parts[0].empty() && t.raw.empty(); }

}  // namespace

const char* db_t::parse(std::string_view s, db_stop_t* stop) {
  std::vector<db_t*> stack{this};
  std::size_t i = 0;
  const std::size_t n = s.size();
  std::size_t statement = 0;
  auto stopped = [&](std::size_t at, std::string reason) -> const char* {
    if (stop) {
      stop->stopped = true;
      stop->offset = at;
      stop->reason = std::move(reason);
    }
    return nullptr;
  };
  auto too_deep = [&] { return stopped(statement, "blocks nested too deep"); };
  auto defined = [&](const name_token_t& t) { return stopped(statement, "\"" + t.raw + "\" is already defined"); };
  while (i < n) {
    statement = i;
    db_t* cur = stack.back();
    if (s[i] == '}') {
      ++i;
      if (stack.size() == 1) return s.data() + i;
      stack.pop_back();
      continue;
    }
    name_token_t name = read_name(s, i);
    i = name.end;
    bool empty = name_is_empty(name);
    // Dotted names nest too: the same depth limit as blocks applies.
    if (!empty && stack.size() + name.parts.size() > std::size_t(max_depth)) return too_deep();
    if (i >= n) {
      // The text ended before ";": the name stays, without value.
      if (!empty) create_dotted(cur, name.parts);
      return nullptr;
    }
    char d = s[i];
    if (d == '{') {
      if (stack.size() > std::size_t(max_depth)) return too_deep();
      db_t* block = cur->find(name.raw);
      if (block) {
        block->value.reset();
      } else {
        block = cur->add(name.raw);
      }
      stack.push_back(block);
      ++i;
      continue;
    }
    if (d == ';' || d == '}') {
      if (empty) {
        if (d == ';') return stopped(i, "\";\" without a statement");
        continue;
      }
      if (!create_dotted(cur, name.parts)) return defined(name);
      if (d == ';') ++i;
      continue;
    }
    // d == '='
    db_t* target = empty ? cur : create_dotted(cur, name.parts);
    if (!target) return defined(name);
    std::string v;
    i = read_value(s, i + 1, v);
    if (i >= n) return nullptr;  // no ";": the name stays without value
    target->value = std::move(v);
    if (s[i] == '{') {
      if (stack.size() > std::size_t(max_depth)) return too_deep();
      stack.push_back(target);
    }
    ++i;
  }
  return nullptr;
}

namespace {

// The line (from 1) holding offset, and that line's text without surrounding blanks.
void locate(std::string_view text, std::size_t offset, int& line, std::string& statement) {
  offset = std::min(offset, text.size());
  line = 1;
  std::size_t begin = 0;
  for (std::size_t k = 0; k < offset; ++k) {
    if (text[k] == '\n') {
      ++line;
      begin = k + 1;
    }
  }
  std::size_t end = text.find('\n', offset);
  if (end == std::string_view::npos) end = text.size();
  std::string_view l = text.substr(begin, end - begin);
  const char* blanks = " \t\r";
  std::size_t first = l.find_first_not_of(blanks);
  std::size_t last = l.find_last_not_of(blanks);
  statement = first == std::string_view::npos ? std::string() : std::string(l.substr(first, last - first + 1));
  if (statement.size() > 80) statement = statement.substr(0, 77) + "...";
}

// The line number in text of its n-th non-empty line (lines end at "\n" or "\r", as the
// include pass splits them).
int file_line(std::string_view text, int n) {
  int seen = 0, line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
    if (e > i && ++seen == n) return line;
    if (e < text.size() && text[e] == '\n') ++line;
    i = e + 1;
  }
  return line;
}

}  // namespace

bool db_t::load_text(std::string_view text, db_load_report_t* report) {
  if (!report) {
    parse(db_clean(text));
    return !text.empty();
  }
  std::vector<std::size_t> origin;
  std::size_t cut = std::string_view::npos;
  std::string cleaned = clean_text(text, &origin, &cut);
  db_stop_t stop;
  const char* end = parse(cleaned, &stop);
  std::size_t consumed = end ? std::size_t(end - cleaned.data()) : cleaned.size();
  if (!stop.stopped && consumed < cleaned.size()) {
    stop = {true, consumed - 1, "\"}\" closes no block"};
  }
  std::size_t at = std::string_view::npos;
  if (stop.stopped) {
    at = stop.offset < origin.size() ? origin[stop.offset] : text.size();
    report->reason = stop.reason;
  } else if (cut != std::string_view::npos) {
    at = cut;
    report->reason = text[cut] == '=' ? "a second \"=\" in one statement" : "\";\" without a statement";
  }
  if (at != std::string_view::npos) {
    report->stopped = true;
    locate(text, at, report->line, report->statement);
  }
  return !text.empty();
}

bool db_t::load_file(const std::string& path, db_load_report_t* report) {
  filedata_t file;
  load_result_t loaded = file_load_checked(file, path, database_file);
  if (!loaded || file.size == 0) {
    if (report) report->error = loaded ? path + " is empty" : loaded.message;
    return false;
  }
  std::string text(reinterpret_cast<const char*>(file.bytes().data()), file.size);
  file_unload(file);
  const std::string base = path_parts(path).folder;
  std::string original = report ? text : std::string();
  bool expanded = db_expand_includes(text, base) > 1;
  load_text(text, report);
  if (report && report->stopped) {
    report->includes = expanded;
    // Without includes the expansion only dropped empty lines: count the file's own.
    if (!expanded) report->line = file_line(original, report->line);
  }
  return true;
}

// ---- writing --------------------------------------------------------------

namespace {

bool is_space_or_control(unsigned char c) { return c < 32 || c == 127 || c == ' '; }

// Quoting keeps every value readable back as it was: besides the characters
// that need quotes, ";", "=", "{" and "}" would end or cut the value.
bool needs_quotes(const std::string& v) {
  for (unsigned char c : v) {
    if (c == '"' || is_space_or_control(c) || c == ';' || c == '=' || c == '{' || c == '}') return true;
  }
  return false;
}

void write_quoted(std::string& out, const std::string& v) {
  out += '"';
  for (std::size_t k = 0; k < v.size(); ++k) {
    char c = v[k];
    switch (c) {
      case 7: out += "\\a"; break;
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 11: out += "\\v"; break;
      case 12: out += "\\f"; break;
      case 13: out += "\\r"; break;
      case 27: out += "\\e"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case '?': out += (k + 1 < v.size() && v[k + 1] == '?') ? "\\?" : "?"; break;
      default: out += c;
    }
  }
  out += '"';
}

void write_value(std::string& out, const std::string& v) {
  if (needs_quotes(v)) {
    write_quoted(out, v);
  } else {
    out += v;
  }
}

// Assignment names lose their quotes when read, so a name that would not
// survive cleaning is quoted there.
void write_name(std::string& out, const db_t& node) {
  if (node.value && needs_quotes(node.name)) {
    write_quoted(out, node.name);
  } else {
    out += node.name;
  }
}

}  // namespace

std::string db_t::to_text() const {
  std::string out;
  struct frame_t {
    const db_t* node;
    std::size_t next;
  };
  std::vector<frame_t> stack;
  auto open = [&](const db_t* node) {
    std::size_t depth = stack.size();
    out.append(depth, '\t');
    write_name(out, *node);
    if (node->value) {
      out += " = ";
      write_value(out, *node->value);
    }
    if (node->children_.empty() && node->value) {
      out += ";\n";
      return;
    }
    // A node without value or children is written as an empty block, so the
    // next line cannot run into its name when read back.
    out += " {\n";
    stack.push_back({node, 0});
  };
  open(this);
  while (!stack.empty()) {
    frame_t& f = stack.back();
    if (f.next < f.node->children_.size()) {
      open(f.node->children_[f.next++].get());
      continue;
    }
    stack.pop_back();
    out.append(stack.size(), '\t');
    out += "}\n";
  }
  return out;
}

bool db_t::save_file(const std::string& path) const {
  std::string text = to_text();
  return bool(safe_write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

// ---- enumerations ---------------------------------------------------------

bool db_t::get_enum(int& out, std::string_view enumeration, error_list_t& errors) const {
  if (name.empty()) return false;  // the shared empty node
  const std::string& v = text();
  long counter = 0;
  std::size_t i = 0;
  while (i <= enumeration.size()) {
    std::size_t e = enumeration.find(',', i);
    if (e == std::string_view::npos) e = enumeration.size();
    std::string_view entry = enumeration.substr(i, e - i);
    i = e + 1;
    if (entry.empty()) continue;
    std::string_view entry_name = entry;
    long number = counter;
    auto eq = entry.find('=');
    if (eq != std::string_view::npos) {
      entry_name = entry.substr(0, eq);
      std::string digits(entry.substr(eq + 1));
      // Numbers beyond int saturate, so counting on from them cannot overflow.
      number = std::clamp<long>(std::strtol(digits.c_str(), nullptr, 10), INT_MIN, INT_MAX);
    }
    counter = number + 1;
    std::size_t k = 0;
    while (k < entry_name.size() && k < v.size() && entry_name[k] == v[k]) ++k;
    if (k == entry_name.size() || k == v.size()) {
      out = int(std::clamp<long>(number, INT_MIN, INT_MAX));
      return false;
    }
  }
  errors.add(full_name() + " Not a known key: \"" + v + "\"");
  return true;
}

}  // namespace qo
