// Character tables: parsing table files, decoding game bytes, encoding text.
#include "foundation/text_table.h"

#include <algorithm>
#include <cstdio>

namespace qo {

namespace {

// Upper limits for one table line: a key of at most 8 bytes and a text of at most 64 bytes once
// escapes are resolved. parse_key and parse_text reject lines beyond them.
constexpr std::size_t max_key_bytes = 8;
constexpr std::size_t max_text_bytes = 64;

// Accepts both letter cases, so "0a" and "0A" both give 10. The -1 result is how callers learn
// that a key or an escape is malformed.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Always gives exactly five characters in the form escape_at reads back, e.g. byte 0x1F becomes
// "[$1F]".
std::string escape_of(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "[$%02X]", unsigned(byte));
  return text;
}

// The byte of an escape "[$XX]" at `at`, or -1.
int escape_at(std::string_view text, std::size_t at) {
  // Needs five characters from at: "[", "$", two hex digits, "]". The size test comes before any
  // indexing. Callers pass at < size. Example: "[$4a]" gives 4*16+10 = 74.
  if (text.size() - at < 5 || text[at] != '[' || text[at + 1] != '$' || text[at + 4] != ']') return -1;
  int hi = hex_digit(text[at + 2]), lo = hex_digit(text[at + 3]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
std::size_t utf8_length(unsigned char lead) {
  // Bytes 0x80-0xC1 and 0xF5-0xFF give 0: continuation bytes, or leads that could only start
  // overlong or out-of-range sequences.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The hex key of a table line; false when it is not an even run of hex digits.
bool parse_key(std::string_view hex, std::vector<std::uint8_t>& key) {
  // Empty, odd-length or longer-than-8-byte keys fail before any digit is read. Bytes are appended
  // to key as they parse, so a failing key may leave some behind; load then gives up on the whole
  // file anyway. Example: "1A2" fails on length, "1G" on its digit.
  if (hex.empty() || hex.size() % 2 || hex.size() / 2 > max_key_bytes) return false;
  for (std::size_t k = 0; k < hex.size(); k += 2) {
    int hi = hex_digit(hex[k]), lo = hex_digit(hex[k + 1]);
    if (hi < 0 || lo < 0) return false;
    key.push_back(std::uint8_t(hi * 16 + lo));
  }
  return true;
}

// The text of a table line with "\n" and "\\" resolved; a message when it cannot be one.
bool parse_text(std::string_view raw, std::string& text, std::string& why) {
  // Only "\n" and "\\" are escapes. A backslash before anything else, or at the end of the line,
  // stays a literal backslash. Tabs, other control characters and 0x7F reject the line.
  for (std::size_t k = 0; k < raw.size(); ++k) {
    char c = raw[k];
    if (c == '\\' && k + 1 < raw.size() && (raw[k + 1] == 'n' || raw[k + 1] == '\\')) {
      text += raw[++k] == 'n' ? '\n' : '\\';
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      why = "a control character in the text";
      return false;
    } else {
      text += c;
    }
  }
  // The length is measured after escapes are resolved, so "\n" counts as one byte toward the 64.
  if (text.empty()) why = "no text after \"=\"";
  if (text.size() > max_text_bytes) why = "a text longer than " + std::to_string(max_text_bytes) + " bytes";
  return why.empty();
}

}  // namespace

bool valid_utf8(std::string_view text) {
  // Works one sequence at a time. It checks the lead's length, that enough bytes remain, and that
  // each continuation has the form 10xxxxxx, then range-checks the second byte. Empty text counts
  // as valid.
  for (std::size_t k = 0; k < text.size();) {
    auto lead = static_cast<unsigned char>(text[k]);
    std::size_t n = utf8_length(lead);
    if (n == 0 || text.size() - k < n) return false;
    for (std::size_t m = 1; m < n; ++m)
      if ((static_cast<unsigned char>(text[k + m]) & 0xC0) != 0x80) return false;
    // For a one-byte sequence k+1 can be past the end. Clamping to k rereads the lead, and no
    // ASCII lead meets any of the four tests, which all need a lead of 0xE0 or more.
    auto second = static_cast<unsigned char>(text[k + 1 < text.size() ? k + 1 : k]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
      return false;  // overlong, surrogate or beyond U+10FFFF
    k += n;
  }
  return true;
}

// The default table is the line feed plus printable ASCII 0x20-0x7E, each a one-byte key mapped to
// the same character. index() must run before decode or encode can find any of them.
text_table_t::text_table_t() {
  mappings_.push_back({{0x0A}, "\n"});
  for (int b = 0x20; b < 0x7F; ++b) mappings_.push_back({{std::uint8_t(b)}, std::string(1, char(b))});
  index();
}

// Rebuilds both 256-entry lookups from scratch. It must run after every change to mappings_, since
// the lists hold indices into it. Keys and texts are never empty, so [0] is always readable.
void text_table_t::index() {
  for (auto& list : by_bytes_) list.clear();
  for (auto& list : by_text_) list.clear();
  for (std::size_t m = 0; m < mappings_.size(); ++m) {
    by_bytes_[mappings_[m].bytes[0]].push_back(m);
    by_text_[static_cast<unsigned char>(mappings_[m].text[0])].push_back(m);
  }
  // Longest first; stable, so on equal length the earlier mapping wins.
  for (auto& list : by_bytes_)
    std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
      return mappings_[a].bytes.size() > mappings_[b].bytes.size();
    });
  for (auto& list : by_text_)
    std::stable_sort(list.begin(), list.end(),
                     [&](std::size_t a, std::size_t b) { return mappings_[a].text.size() > mappings_[b].text.size(); });
}

bool text_table_t::load(std::string_view file, std::string& message) {
  // Drops a UTF-8 byte order mark first, so files saved with one load the same as files without.
  if (file.size() >= 3 && file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  // The whole file is checked once. Lines are split only at the ASCII bytes "\n" and "=", so every
  // key and text taken from it is valid UTF-8 as well.
  if (!valid_utf8(file)) {
    message = "not UTF-8 text";
    return false;
  }
  std::vector<text_mapping_t> lines;
  // Counts every line, blank and "#" lines included, so a message's number matches the file as an
  // editor shows it.
  std::size_t number = 0;
  while (!file.empty()) {
    ++number;
    std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string why;
    text_mapping_t m;
    std::size_t equals = line.find('=');
    // Any failing check aborts the load with mappings_ untouched, because the table is replaced
    // only at the end. Example: two lines "41=a" give "bytes 41 mapped twice".
    if (equals == std::string_view::npos || !parse_key(line.substr(0, equals), m.bytes))
      why = "expected hex bytes, \"=\" and a text";
    else if (std::find(m.bytes.begin(), m.bytes.end(), 0) != m.bytes.end())
      why = "byte 00 ends every text and cannot be mapped";
    else if (parse_text(line.substr(equals + 1), m.text, why))
      for (const auto& earlier : lines)
        if (earlier.bytes == m.bytes) why = "bytes " + std::string(line.substr(0, equals)) + " mapped twice";
    if (!why.empty()) {
      message = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    lines.push_back(std::move(m));
  }
  // Defaults whose exact byte sequence no file line uses are appended after the file lines.
  // Example: "41=A2" replaces the default for 0x41, while "4142=x" keeps it and adds a longer key.
  for (auto& d : mappings_) {
    bool replaced = false;
    for (const auto& l : lines) replaced = replaced || l.bytes == d.bytes;
    if (!replaced) lines.push_back(std::move(d));
  }
  mappings_ = std::move(lines);
  index();
  return true;
}

// Precondition: at < bytes.size(). The list is ordered longest key first, so the first key that
// fits in the remaining bytes and matches them is the longest match. The pointer into mappings_
// stays valid until the next load.
const text_mapping_t* text_table_t::match_bytes(std::span<const std::uint8_t> bytes, std::size_t at) const {
  for (std::size_t m : by_bytes_[bytes[at]]) {
    const auto& key = mappings_[m].bytes;
    if (bytes.size() - at >= key.size() && std::equal(key.begin(), key.end(), bytes.begin() + std::ptrdiff_t(at)))
      return &mappings_[m];
  }
  return nullptr;
}

const text_mapping_t* text_table_t::match_text(std::string_view text, std::size_t at) const {
  // Same search over text, comparing each mapping's whole text from at. Precondition: at <
  // text.size().
  for (std::size_t m : by_text_[static_cast<unsigned char>(text[at])]) {
    if (text.substr(at).starts_with(mappings_[m].text)) return &mappings_[m];
  }
  return nullptr;
}

std::string text_table_t::decode(std::span<const std::uint8_t> bytes) const {
  struct piece_t {
    std::string text;
    std::size_t begin, end;
    bool escaped;
  };
  std::vector<piece_t> pieces;
  // First pass: greedy longest-key pieces. Each piece is a mapping's text, or the escape of one
  // unmapped byte, and records the byte range it came from. An unmapped byte advances by 1, so the
  // loop always progresses.
  for (std::size_t at = 0; at < bytes.size();) {
    const text_mapping_t* m = match_bytes(bytes, at);
    std::size_t n = m ? m->bytes.size() : 1;
    pieces.push_back({m ? m->text : escape_of(bytes[at]), at, at + n, m == nullptr});
    at += n;
  }
  // A mapped text that would read back as an escape ("[" then "$41]") is written as escapes itself.
  for (;;) {
    // Each round rebuilds the output with owner giving the piece behind every character. It finds
    // the first "[$XX]" that starts in an unescaped piece and turns that piece into escapes of its
    // own bytes. Each round escapes one more piece, so there are at most pieces.size() rounds.
    // Example: bytes 5B 24 34 31 5D give "[$5B]$41]".
    std::string out;
    std::vector<std::size_t> owner;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      out += pieces[p].text;
      owner.resize(out.size(), p);
    }
    std::size_t bad = pieces.size();
    for (std::size_t k = 0; k < out.size() && bad == pieces.size(); ++k)
      if (escape_at(out, k) >= 0 && !pieces[owner[k]].escaped) bad = owner[k];
    if (bad == pieces.size()) return out;
    std::string escaped;
    for (std::size_t k = pieces[bad].begin; k < pieces[bad].end; ++k) escaped += escape_of(bytes[k]);
    pieces[bad].text = escaped;
    pieces[bad].escaped = true;
  }
}

// At each position encode tries a "[$XX]" escape first, then the longest mapped text, and
// otherwise fails. character is the 1-based position used in messages.
text_encode_result_t text_table_t::encode(std::string_view text) const {
  text_encode_result_t r;
  std::size_t character = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++character;
    int escaped = escape_at(text, at);
    // "[$00]" is refused because byte 00 ends every text.
    if (escaped == 0) {
      r.message = "[$00] at position " + std::to_string(character) + " would end the text";
      return r;
    }
    if (escaped > 0) {
      r.bytes.push_back(std::uint8_t(escaped));
      at += 5;
      // Together with the increment above, an escape advances the position by five, one per
      // character it occupies.
      character += 4;
      continue;
    }
    const text_mapping_t* m = match_text(text, at);
    if (m) {
      r.bytes.insert(r.bytes.end(), m->bytes.begin(), m->bytes.end());
      // The first code point was counted at the loop top. Each further byte that is not a
      // continuation adds one: "ab" adds 1, the two-byte "é" adds 0.
      for (std::size_t k = 0; k < m->text.size(); ++k)
        if ((static_cast<unsigned char>(m->text[k]) & 0xC0) != 0x80 && k) ++character;
      at += m->text.size();
      continue;
    }
    // Shows the whole UTF-8 sequence of the unmatched character. max() keeps at least one byte
    // when the lead is not a valid start. A line feed is shown as "\n" so the message stays on one
    // line.
    std::size_t n = std::max<std::size_t>(1, utf8_length(static_cast<unsigned char>(text[at])));
    std::string shown(text.substr(at, n));
    if (shown == "\n") shown = "\\n";
    r.message = "no byte for the character \"" + shown + "\" at position " + std::to_string(character);
    return r;
  }
  // ok is set only when all of the text was consumed. On failure, bytes hold what was encoded
  // before the failing character.
  r.ok = true;
  return r;
}

}  // namespace qo
