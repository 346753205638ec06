// Gettext PO catalogues: writing ours.
#include "foundation/po_file.h"

namespace qo {

namespace {

// Writes one keyword line such as `msgid "text"`; write_po uses it for msgctxt too, so every entry
// gets a msgctxt line even when the context is empty.
void add_string(std::string& out, const char* keyword, std::string_view text) {
  out += keyword;
  out += ' ';
  out += po_quoted(text);
  out += '\n';
}

}  // namespace

// CR and LF each become one space, so "a\r\nb" gives "a  b" and a "#." or "#:" comment cannot
// spill onto a second line.
std::string po_one_line(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// Escapes only backslash, quote, LF, tab and CR; all other bytes, UTF-8 included, pass unchanged:
// say "hi" plus LF becomes "say \"hi\"\n" with its quotes.
std::string po_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string write_po(const po_header_t& header, std::span<const po_entry_t> entries) {
  // The header entry has an empty msgid; each field then follows as its own quoted "Field:
  // value\n" line.
  std::string out = "msgid \"\"\nmsgstr \"\"\n";
  for (const auto& [field, value] : header) out += po_quoted(field + ": " + value + "\n") + "\n";
  for (const auto& e : entries) {
    out += '\n';
    if (!e.extracted.empty()) out += "#. " + po_one_line(e.extracted) + "\n";
    if (!e.reference.empty()) out += "#: " + po_one_line(e.reference) + "\n";
    if (e.fuzzy) out += "#, fuzzy\n";
    add_string(out, "msgctxt", e.context);
    add_string(out, "msgid", e.id);
    add_string(out, "msgstr", e.str);
  }
  return out;
}

// Linear search that returns the first match as a pointer into header, or nullptr when the field
// is absent.
const std::string* po_catalogue_t::field(const std::string& name) const {
  for (const auto& [k, v] : header)
    if (k == name) return &v;
  return nullptr;
}

}  // namespace qo
