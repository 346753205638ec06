// Character tables: game bytes <-> UTF-8 text, from the common "XX=text" table files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

// One mapping: a byte sequence (no zero byte) and its text (UTF-8, not empty).
struct text_mapping_t {
  std::vector<std::uint8_t> bytes;
  std::string text;
};

struct text_encode_result_t {
  bool ok = false;
  std::vector<std::uint8_t> bytes;  // without a terminator
  std::string message;              // names the character and its position
  explicit operator bool() const { return ok; }
};

// The default table maps 0x20-0x7E to ASCII and 0x0A to a line feed. A table file adds to it:
// each "XX=text" line (hex bytes, then the text to the end of the line; "\n" in the text is a
// line feed, "\\" a backslash; "#" starts a comment line) replaces the mapping of those bytes.
// Decoding takes the longest byte sequence that has a mapping, encoding the longest text; on equal
// texts the file's line wins over the default, the earlier line over the later. A byte with no
// mapping shows as "[$XX]", and that form encodes to its byte.
class text_table_t {
 public:
  text_table_t();  // the default table

  // Reads a table file's bytes over the default table; false with a message naming the line.
  bool load(std::string_view file, std::string& message);

  std::string decode(std::span<const std::uint8_t> bytes) const;
  text_encode_result_t encode(std::string_view text) const;

  const std::vector<text_mapping_t>& mappings() const { return mappings_; }

 private:
  void index();
  const text_mapping_t* match_bytes(std::span<const std::uint8_t> bytes, std::size_t at) const;
  const text_mapping_t* match_text(std::string_view text, std::size_t at) const;
  std::vector<text_mapping_t> mappings_;    // file lines first, then the defaults they leave
  std::vector<std::size_t> by_bytes_[256];  // mapping indices by first byte, longest key first
  std::vector<std::size_t> by_text_[256];   // by first text byte, longest text first
};

// Whether text is well-formed UTF-8.
bool valid_utf8(std::string_view text);

}  // namespace qo
