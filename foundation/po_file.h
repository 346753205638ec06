// Gettext PO catalogues: our writer, and reading through GNU gettext's own parser (libgettextpo).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qo {

struct po_entry_t {
  std::string context;    // msgctxt
  std::string id;         // msgid (UTF-8)
  std::string str;        // msgstr, empty when untranslated
  std::string extracted;  // "#." comment, one line
  std::string reference;  // "#:" comment, one line
  bool fuzzy = false;
};

using po_header_t = std::vector<std::pair<std::string, std::string>>;  // field, value

// The catalogue as PO text: the header entry (charset UTF-8 and the given fields), then one
// entry per element. Strings are escaped and never wrapped.
std::string write_po(const po_header_t& header, std::span<const po_entry_t> entries);
// A string as a quoted PO string.
std::string po_quoted(std::string_view text);

struct po_catalogue_t {
  bool ok = false;
  std::string message;              // the parser's first error, with its line, when not ok
  po_header_t header;               // fields of the header entry, in order
  std::vector<po_entry_t> entries;  // not the header, not obsolete ones
  explicit operator bool() const { return ok; }
  const std::string* field(const std::string& name) const;
};

// Parses PO bytes; `name` is the file name the messages use.
po_catalogue_t read_po(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace qo
