// The graphics compressor. Sections: code book from the tables, match finding and
// optimal parse, stream layout in the order the decoder reads it.
#include "graphics/compress.h"

#include <algorithm>
#include <limits>

#include "graphics/code_decode.h"

namespace qo::gfx {
namespace {

constexpr std::uint32_t no_value = 0xFFFFFFFFu;

// For every prefix of the window (top m bits, m = 0..bits), the one value all
// windows under it share, or no_value. Level m holds 2^m entries.
class prefix_table_t {
 public:
  prefix_table_t(const std::vector<std::uint32_t>& leaves, unsigned bits) : bits_(bits), levels_(bits + 1) {
    levels_[bits] = leaves;
    for (unsigned m = bits; m-- > 0;) {
      const auto& below = levels_[m + 1];
      auto& level = levels_[m];
      level.resize(std::size_t(1) << m);
      for (std::size_t p = 0; p < level.size(); ++p) {
        std::uint32_t a = below[2 * p], b = below[2 * p + 1];
        level[p] = (a == b) ? a : no_value;
      }
    }
  }
  // The shared value of the windows whose top m bits equal those of window.
  std::uint32_t uniform(std::uint32_t window, unsigned m) const { return levels_[m][window >> (bits_ - m)]; }

 private:
  unsigned bits_;
  std::vector<std::vector<std::uint32_t>> levels_;
};

bool plain_masks(std::span<const std::uint8_t> rom) {
  for (unsigned k = 0; k <= 16; ++k) {
    std::uint32_t at = code_table::mask + 2 * k;
    std::uint16_t word = std::uint16_t(rom[at] | (rom[at + 1] << 8));
    if (word != std::uint16_t((1u << k) - 1)) return false;
  }
  return true;
}

void keep_cheaper(code_book_t::code_t& slot, std::uint32_t pattern, unsigned consumed) {
  if (!slot.valid || consumed < slot.consumed) {
    slot.pattern = pattern;
    slot.consumed = std::uint8_t(consumed);
    slot.valid = true;
  }
}

}  // namespace

std::optional<code_book_t> build_code_book(std::span<const std::uint8_t> rom, std::string* why) {
  if (rom.size() < code_table::end) {
    if (why) *why = "the code tables in bank $00 lie beyond the image";
    return std::nullopt;
  }
  if (!plain_masks(rom)) {
    if (why) *why = "the mask table at $00:9545 is not the plain one";
    return std::nullopt;
  }
  code_book_t book;
  book.lengths.resize(0x10000);
  book.distances.resize(0x10000);

  // Lengths: a window's code is its top consumed + 1 bits when every window
  // sharing them decodes alike (the bits after them belong to the next codes).
  std::vector<std::uint32_t> leaves(0x10000);
  for (std::uint32_t w = 0; w < 0x10000; ++w) {
    length_code_t c = read_length_code(rom, std::uint16_t(w));
    leaves[w] = (c.end || c.consumed > 16) ? no_value : (c.consumed << 16) | c.length;
  }
  {
    prefix_table_t table(leaves, 16);
    for (std::uint32_t w = 0; w < 0x10000; ++w) {
      if (leaves[w] == no_value) continue;
      unsigned consumed = leaves[w] >> 16;
      unsigned m = std::min(consumed + 1, 16u);
      if (table.uniform(w, m) != leaves[w]) continue;
      std::uint32_t pattern = (w >> (16 - m)) << (consumed + 1 - m);
      keep_cheaper(book.lengths[leaves[w] & 0xFFFF], pattern, consumed);
    }
  }

  // Distances: window bit 15 is skipped, so the 15 bits below it are the leaves;
  // the code is their top consumed - 1 bits.
  leaves.assign(0x8000, 0);
  for (std::uint32_t w = 0; w < 0x8000; ++w) {
    distance_code_t c = read_distance_code(rom, std::uint16_t(w));
    leaves[w] = (c.consumed == 0 || c.consumed > 16) ? no_value : (c.consumed << 16) | c.distance;
  }
  {
    prefix_table_t table(leaves, 15);
    for (std::uint32_t w = 0; w < 0x8000; ++w) {
      if (leaves[w] == no_value) continue;
      unsigned consumed = leaves[w] >> 16;
      unsigned m = std::min(consumed - 1, 15u);
      if (table.uniform(w, m) != leaves[w]) continue;
      std::uint32_t pattern = (w >> (15 - m)) << (consumed - 1 - m);
      keep_cheaper(book.distances[leaves[w] & 0xFFFF], pattern, consumed);
    }
  }
  bool any_length = false, any_distance = false;
  for (std::uint32_t v = 0; v < 0x10000; ++v) {
    if (book.lengths[v].valid) {
      book.max_length = v;
      any_length = true;
    }
    if (book.distances[v].valid) {
      book.max_distance = v;
      any_distance = true;
    }
  }
  book.distances.resize(book.max_distance + 1);
  book.lengths.resize(book.max_length + 1);
  book.any_match = any_length && any_distance;
  return book;
}

namespace {

struct token_t {
  std::uint32_t length = 0;  // bytes copied; 0 for a literal
  std::uint32_t distance = 0;  // D of a match, the byte of a literal
};

// Match candidates at one position, by increasing length.
struct candidate_t {
  std::uint32_t length;
  std::uint32_t distance;  // D
};

class match_finder_t {
 public:
  match_finder_t(std::span<const std::uint8_t> buf, std::size_t history, std::uint32_t max_distance,
                 std::uint32_t max_bytes)
      : buf_(buf), max_distance_(max_distance), max_bytes_(max_bytes), head_(0x10000, -1), prev_(buf.size(), -1) {
    for (std::size_t i = 0; i < history; ++i) insert(i);
  }

  void insert(std::size_t i) {
    if (i + 1 >= buf_.size()) return;
    unsigned h = buf_[i] | (buf_[i + 1] << 8);
    prev_[i] = head_[h];
    head_[h] = std::int32_t(i);
  }

  // Fills out with the longest match for each new length found, nearest first.
  void find(std::size_t i, std::vector<candidate_t>& out) {
    out.clear();
    if (i + 1 >= buf_.size()) return;
    std::size_t limit = std::min<std::size_t>(max_bytes_, buf_.size() - i);
    unsigned h = buf_[i] | (buf_[i + 1] << 8);
    std::uint32_t best = 1;
    int depth = 0;
    for (std::int32_t j = head_[h]; j >= 0 && depth < max_depth; j = prev_[std::size_t(j)], ++depth) {
      std::size_t d = i - std::size_t(j) - 1;
      if (d > max_distance_) break;
      if (buf_[std::size_t(j) + best] != buf_[i + best]) continue;
      std::size_t n = 0;
      while (n < limit && buf_[std::size_t(j) + n] == buf_[i + n]) ++n;
      if (n > best) {
        best = std::uint32_t(n);
        out.push_back({best, std::uint32_t(d)});
        if (n == limit) break;
      }
    }
  }

 private:
  static constexpr int max_depth = 64;
  std::span<const std::uint8_t> buf_;
  std::uint32_t max_distance_;
  std::uint32_t max_bytes_;
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> prev_;
};

std::vector<token_t> parse_optimal(const code_book_t& book, std::span<const std::uint8_t> data) {
  // The decoder's output area holds 0xCD before the data: matches may reach into it.
  std::size_t history = std::min<std::size_t>(book.max_distance + 1, 0x2000);
  std::vector<std::uint8_t> buf(history + data.size(), 0xCD);
  std::copy(data.begin(), data.end(), buf.begin() + std::ptrdiff_t(history));
  std::uint32_t max_bytes = book.max_length + 1;
  match_finder_t finder(buf, history, book.max_distance, max_bytes);

  // The cheapest distance code for every D up to the largest.
  std::size_t n = data.size();
  constexpr std::uint32_t infinite = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> cost(n + 1, infinite);
  std::vector<token_t> choice(n + 1);
  cost[0] = 0;
  std::vector<candidate_t> candidates;
  constexpr std::uint32_t long_match = 200;

  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = history + i;
    if (cost[i] == infinite) {
      finder.insert(at);
      continue;
    }
    if (cost[i] + 9 < cost[i + 1]) {
      cost[i + 1] = cost[i] + 9;
      choice[i + 1] = {0, data[i]};
    }
    if (book.any_match) finder.find(at, candidates);
    finder.insert(at);
    std::uint32_t covered = 1;
    for (const candidate_t& c : candidates) {
      const auto& dcode = book.distances[c.distance];
      if (!dcode.valid) continue;
      for (std::uint32_t len = covered + 1; len <= c.length; ++len) {
        const auto& lcode = book.lengths[len - 1];
        if (!lcode.valid) continue;
        std::uint32_t total = cost[i] + 1 + lcode.consumed + dcode.consumed;
        if (total < cost[i + len]) {
          cost[i + len] = total;
          choice[i + len] = {len, c.distance};
        }
      }
      covered = c.length;
    }
    // A very long match is taken as it is: the positions it covers start nothing.
    if (!candidates.empty() && candidates.back().length >= long_match &&
        book.lengths[candidates.back().length - 1].valid && book.distances[candidates.back().distance].valid) {
      std::size_t end = i + candidates.back().length;
      for (std::size_t k = i + 1; k < end; ++k) finder.insert(history + k);
      i = end - 1;
    }
  }
  std::vector<token_t> tokens;
  for (std::size_t i = n; i > 0;) {
    token_t t = choice[i];
    tokens.push_back(t);
    i -= t.length ? t.length : 1;
  }
  std::reverse(tokens.begin(), tokens.end());
  return tokens;
}

// The bit stream: appended most significant bit first.
class bit_stream_t {
 public:
  void put(std::uint32_t pattern, unsigned count) {
    for (unsigned k = count; k-- > 0;) {
      if ((size_ & 15) == 0) words_.push_back(0);
      if ((pattern >> k) & 1) words_.back() |= std::uint16_t(0x8000u >> (size_ & 15));
      ++size_;
    }
  }
  std::uint16_t word(std::size_t k) const { return k < words_.size() ? words_[k] : 0; }

 private:
  std::vector<std::uint16_t> words_;
  std::size_t size_ = 0;
};

// Lays out flag bytes, refill words and literals in the order the decoder reads them.
std::vector<std::uint8_t> lay_out(const code_book_t& book, const std::vector<token_t>& tokens) {
  bit_stream_t bits;
  for (const token_t& t : tokens) {
    if (!t.length) continue;
    const auto& l = book.lengths[t.length - 1];
    const auto& d = book.distances[t.distance];
    bits.put(l.pattern, l.consumed + 1u);
    bits.put(d.pattern, d.consumed - 1u);
  }
  bits.put(0x7F, 14);  // the end code: window bits 15..9 clear, 8..2 set

  std::vector<std::uint8_t> out;
  std::size_t consumed = 0;   // bits consumed so far
  std::size_t available = 0;  // bits read from refill words
  std::size_t words = 0;
  auto consume = [&](std::size_t n) {
    consumed += n;
    if (available < consumed + 16) {
      std::uint16_t w = bits.word(words++);
      out.push_back(std::uint8_t(w));
      out.push_back(std::uint8_t(w >> 8));
      available += 16;
    }
  };
  consume(0);  // the first word, read before any flag
  std::size_t flag_at = 0;
  int flags_left = 0;
  auto decision = [&](bool literal) {
    if (flags_left == 0) {
      flag_at = out.size();
      out.push_back(0);
      flags_left = 8;
    }
    --flags_left;
    if (literal) out[flag_at] |= std::uint8_t(1u << flags_left);
  };
  for (const token_t& t : tokens) {
    decision(t.length == 0);
    if (t.length == 0) {
      out.push_back(std::uint8_t(t.distance));
    } else {
      consume(book.lengths[t.length - 1].consumed);
      consume(book.distances[t.distance].consumed);
    }
  }
  decision(false);  // the end code, seen without consuming
  return out;
}

}  // namespace

compress_result_t compress_graphics(const code_book_t& book, std::span<const std::uint8_t> data, parse_t parse) {
  compress_result_t result;
  if (data.size() > max_compress_input) {
    result.message = "at most " + std::to_string(max_compress_input) + " bytes fit in one stream (" +
                     std::to_string(data.size()) + " given)";
    return result;
  }
  std::vector<token_t> tokens;
  if (parse == parse_t::literal || !book.any_match) {
    tokens.reserve(data.size());
    for (std::uint8_t b : data) tokens.push_back({0, b});
  } else {
    tokens = parse_optimal(book, data);
  }
  result.stream = lay_out(book, tokens);
  result.ok = true;
  return result;
}

}  // namespace qo::gfx
