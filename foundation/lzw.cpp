// LZW decoder and encoder. Self-contained: the build-time resource tool compiles this file too.
//
// Code widths: with n the decoder's next free code, codes are read with
// bit_length(n + 1) bits (9 to 16); the encoder, one entry ahead, writes with
// bit_length(its entry count). At 65534 entries the table starts over after
// one more code.
#include "foundation/lzw.h"

#include <memory>
#include <unordered_map>

namespace qo {
namespace {

constexpr std::uint32_t first_code = 256;
constexpr std::uint32_t table_limit = 65534;
constexpr int min_width = 9, max_width = 16;

struct entry_t {
  std::uint16_t prefix;  // code of the string without its last byte
  std::uint8_t last;
  std::uint8_t first;
  std::uint32_t length;
};

class code_reader_t {
 public:
  explicit code_reader_t(std::span<const std::uint8_t> in) : in_(in) {}
  // The input ends when no byte is left and fewer than `width` bits are held;
  // a code cut short by the end is completed with 0xFF bytes.
  bool next(int width, std::uint32_t& code) {
    if (held_ < width && pos_ >= in_.size()) return false;
    while (held_ < width) {
      acc_ = (acc_ << 8) | (pos_ < in_.size() ? in_[pos_] : 0xFF);
      ++pos_;
      held_ += 8;
    }
    held_ -= width;
    code = std::uint32_t(acc_ >> held_) & ((1u << width) - 1);
    return true;
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::uint64_t acc_ = 0;
  int held_ = 0;
};

int bit_length(std::uint32_t v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

bool lzw_decode(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t max_output) {
  out.clear();
  // Entries are written before they are read: only the single bytes need a value now.
  std::unique_ptr<entry_t[]> table(new entry_t[table_limit + 1]);
  for (std::uint32_t i = 0; i < first_code; ++i) table[i] = {0, std::uint8_t(i), std::uint8_t(i), 1};
  code_reader_t reader(in);
  std::uint32_t next = first_code;
  int width = min_width;
  bool fresh = true;  // the next code only starts the table
  std::uint32_t previous = 0, code = 0;

  // Appends the string of a defined code by walking its prefixes backwards.
  auto emit = [&](std::uint32_t c) {
    const std::size_t n = table[c].length;
    if (n > max_output - out.size()) return false;
    out.resize(out.size() + n);
    std::uint8_t* p = out.data() + out.size();
    for (std::size_t k = 0; k < n; ++k) {
      *--p = table[c].last;
      c = table[c].prefix;
    }
    return true;
  };

  while (reader.next(width, code)) {
    if (fresh) {
      if (code >= first_code) return out.clear(), false;
      if (!emit(code)) return out.clear(), false;
      previous = code;
      fresh = false;
      continue;
    }
    std::uint8_t first;
    if (code < next) {
      first = table[code].first;
    } else if (code == next && next < table_limit) {
      first = table[previous].first;  // the string being defined: previous + its own first byte
    } else {
      return out.clear(), false;
    }
    if (next < table_limit) {
      table[next] = {std::uint16_t(previous), first, table[previous].first, table[previous].length + 1};
      ++next;
      if (next + 1 == (1u << width) && width < max_width) ++width;
      if (!emit(code)) return out.clear(), false;
      previous = code;
    } else {
      // Full table: this code is only output, then everything starts over.
      if (!emit(code)) return out.clear(), false;
      next = first_code;
      width = min_width;
      fresh = true;
    }
  }
  return true;
}

std::vector<std::uint8_t> lzw_encode(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> out;
  if (in.empty()) return out;
  std::uint64_t acc = 0;
  int held = 0;
  auto put = [&](std::uint32_t code, int width) {
    acc = (acc << width) | code;
    held += width;
    while (held >= 8) {
      held -= 8;
      out.push_back(std::uint8_t(acc >> held));
    }
  };

  std::unordered_map<std::uint32_t, std::uint32_t> dictionary;  // (prefix << 8 | byte) -> code
  std::uint32_t entries = first_code;
  bool full = false;  // the table is complete: one more code, then start over
  std::uint32_t prefix = in[0];
  for (std::size_t i = 1; i <= in.size(); ++i) {
    if (i < in.size()) {
      auto it = dictionary.find(prefix << 8 | in[i]);
      if (it != dictionary.end()) {
        prefix = it->second;
        continue;
      }
    }
    put(prefix, std::max(min_width, bit_length(full ? table_limit + 1 : entries)));
    if (i == in.size()) break;
    if (full) {
      dictionary.clear();
      entries = first_code;
      full = false;
    } else if (entries < table_limit) {
      dictionary[prefix << 8 | in[i]] = entries++;
    } else {
      full = true;
    }
    prefix = in[i];
  }
  if (held > 0) out.push_back(std::uint8_t(acc << (8 - held)));
  return out;
}

}  // namespace qo
