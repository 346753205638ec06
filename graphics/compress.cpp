// The graphics compressor. Sections: code book from the tables, the match table over every
// distance, the shortest-path and greedy+lazy parses, stream layout in the order the decoder reads it.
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
  std::uint32_t length = 0;    // bytes copied; 0 for a literal
  std::uint32_t distance = 0;  // D of a match, the byte of a literal
};

constexpr std::uint32_t literal_bits = 9;  // its flag and its byte

// Distances grouped by the bits their code costs, cheapest first; a class is a
// set of runs of consecutive D.
struct distance_class_t {
  std::uint32_t bits = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [first, last] D
};

std::vector<distance_class_t> distance_classes(const code_book_t& book) {
  std::vector<distance_class_t> classes;
  for (std::uint32_t d = 0; d < book.distances.size();) {
    const auto& code = book.distances[d];
    if (!code.valid) {
      ++d;
      continue;
    }
    std::uint32_t last = d;
    while (last + 1 < book.distances.size() && book.distances[last + 1].valid &&
           book.distances[last + 1].consumed == code.consumed) {
      ++last;
    }
    auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.bits == code.consumed; });
    if (found == classes.end()) found = classes.insert(classes.end(), {code.consumed, {}});
    found->runs.push_back({d, last});
    d = last + 1;
  }
  std::sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) { return a.bits < b.bits; });
  return classes;
}

// For every position and distance class: the longest match the class offers
// (capped at the longest copy) and a distance that gives it. Built from the
// end: the match at D from position i is one longer than the one from i + 1
// when the bytes at i agree, so every distance is tried at every position.
// The decoder's output area holds 0xCD before the data, and matches may reach
// into it.
class match_table_t {
  // One step back for count distances: a match grows where the byte agrees and
  // ends where it does not. Returns the longest.
  // Signed 16-bit lanes: the plain vector unit has a signed maximum only.
  static std::int16_t extend(std::int16_t* __restrict r, const std::uint8_t* __restrict back, std::size_t count,
                             std::uint8_t here, std::int16_t cap) {
    std::int16_t m = 0;
    for (std::size_t d = 0; d < count; ++d) {
      std::int16_t longer = std::int16_t(r[d] + (r[d] < cap ? 1 : 0));
      std::int16_t v = back[d] == here ? longer : std::int16_t(0);
      r[d] = v;
      m = v > m ? v : m;
    }
    return m;
  }

 public:
  match_table_t(const code_book_t& book, std::span<const std::uint8_t> data)
      : classes_(distance_classes(book)), n_(data.size()), k_(classes_.size()) {
    longest_.assign(n_ * k_, 0);
    distance_.assign(n_ * k_, 0);
    if (k_ == 0 || n_ == 0) return;
    const std::uint32_t span = std::uint32_t(book.distances.size());  // D from 0 to the largest with a code
    const std::int16_t cap = std::int16_t(std::min<std::uint32_t>(book.max_length + 1, 0x7FFF));
    // Reversed, so that the byte D + 1 back lies at an increasing index as D grows.
    std::vector<std::uint8_t> reversed(n_ + span + 1, 0xCD);
    for (std::size_t i = 0; i < n_; ++i) reversed[n_ - 1 - i] = data[i];
    std::vector<std::int16_t> run(span, 0);
    std::int16_t* r = run.data();
    // Distances without a code are never used: only the classes' runs are kept up to date.
    struct stretch_t {
      std::uint32_t first, end;
      std::size_t c;
    };
    std::vector<stretch_t> stretches;
    for (std::size_t c = 0; c < k_; ++c) {
      for (auto [first, last] : classes_[c].runs) stretches.push_back({first, last + 1, c});
    }
    std::vector<std::int16_t> best(k_);
    for (std::size_t i = n_; i-- > 0;) {
      const std::uint8_t here = data[i];
      const std::uint8_t* back = reversed.data() + (n_ - i);  // back[D]: the byte D + 1 before i
      std::fill(best.begin(), best.end(), 0);
      for (const stretch_t& s : stretches) {
        std::int16_t m = extend(r + s.first, back + s.first, s.end - s.first, here, cap);
        best[s.c] = std::max(best[s.c], m);
      }
      for (std::size_t c = 0; c < k_; ++c) {
        if (best[c] < 2) continue;
        longest_[i * k_ + c] = std::uint16_t(best[c]);
        distance_[i * k_ + c] = first_with(c, best[c], r);
      }
    }
  }

  std::size_t classes() const { return k_; }
  std::uint32_t bits(std::size_t c) const { return classes_[c].bits; }
  std::uint16_t longest(std::size_t i, std::size_t c) const { return longest_[i * k_ + c]; }
  std::uint32_t distance(std::size_t i, std::size_t c) const { return distance_[i * k_ + c]; }

 private:
  std::uint32_t first_with(std::size_t c, std::int16_t length, const std::int16_t* r) const {
    for (auto [first, last] : classes_[c].runs) {
      for (std::size_t d = first; d <= std::size_t(last); ++d) {
        if (r[d] == length) return std::uint32_t(d);
      }
    }
    return 0;
  }

  std::vector<distance_class_t> classes_;
  std::size_t n_, k_;
  std::vector<std::uint16_t> longest_;
  std::vector<std::uint32_t> distance_;
};

std::vector<token_t> literals(std::span<const std::uint8_t> data) {
  std::vector<token_t> tokens;
  tokens.reserve(data.size());
  for (std::uint8_t b : data) tokens.push_back({0, b});
  return tokens;
}

// The cheapest parse in bits: a shortest path from the end, where a literal
// costs its flag and byte and a match its flag and its two codes. For each
// length the cheapest class that reaches it is the cheapest distance, so every
// (length, distance) pair is weighed.
std::vector<token_t> parse_optimal(const code_book_t& book, const match_table_t& table,
                                   std::span<const std::uint8_t> data) {
  const std::size_t n = data.size();
  constexpr std::uint64_t infinite = std::numeric_limits<std::uint64_t>::max() / 2;
  std::vector<std::uint64_t> cost(n + 1, infinite);
  std::vector<token_t> choice(n);
  cost[n] = 0;
  for (std::size_t i = n; i-- > 0;) {
    cost[i] = literal_bits + cost[i + 1];
    choice[i] = {0, data[i]};
    std::uint32_t reached = 1;
    for (std::size_t c = 0; c < table.classes(); ++c) {
      std::uint32_t longest = table.longest(i, c);
      if (longest <= reached) continue;
      std::uint64_t base = 1 + table.bits(c);
      for (std::uint32_t len = reached + 1; len <= longest; ++len) {
        const auto& lcode = book.lengths[len - 1];
        if (!lcode.valid) continue;
        std::uint64_t total = base + lcode.consumed + cost[i + len];
        if (total < cost[i]) {
          cost[i] = total;
          choice[i] = {len, table.distance(i, c)};
        }
      }
      reached = longest;
    }
  }
  std::vector<token_t> tokens;
  for (std::size_t i = 0; i < n;) {
    tokens.push_back(choice[i]);
    i += choice[i].length ? choice[i].length : 1;
  }
  return tokens;
}

// The longest usable match at i, the cheapest distance among those that give it.
token_t longest_match(const code_book_t& book, const match_table_t& table, std::size_t i) {
  token_t best;
  std::uint32_t best_bits = 0;
  for (std::size_t c = 0; c < table.classes(); ++c) {
    std::uint32_t len = table.longest(i, c);
    while (len >= 2 && !book.lengths[len - 1].valid) --len;
    if (len < 2) continue;
    std::uint32_t bits = table.bits(c) + book.lengths[len - 1].consumed;
    if (len > best.length || (len == best.length && bits < best_bits)) {
      best = {len, table.distance(i, c)};
      best_bits = bits;
    }
  }
  return best;
}

// The usual reference: take the longest match unless the next position starts a longer one.
std::vector<token_t> parse_greedy_lazy(const code_book_t& book, const match_table_t& table,
                                       std::span<const std::uint8_t> data) {
  std::vector<token_t> tokens;
  for (std::size_t i = 0; i < data.size();) {
    token_t here = longest_match(book, table, i);
    if (here.length && (i + 1 >= data.size() || longest_match(book, table, i + 1).length <= here.length)) {
      tokens.push_back(here);
      i += here.length;
    } else {
      tokens.push_back({0, data[i]});
      ++i;
    }
  }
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

std::uint64_t parse_bits(const code_book_t& book, const std::vector<token_t>& tokens) {
  std::uint64_t bits = 0;
  for (const token_t& t : tokens) {
    bits += t.length ? 1u + book.lengths[t.length - 1].consumed + book.distances[t.distance].consumed : literal_bits;
  }
  return bits;
}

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
  auto keep = [&](const std::vector<token_t>& tokens) {
    result.stream = lay_out(book, tokens);
    result.bits = parse_bits(book, tokens);
  };
  if (parse == parse_t::literal || !book.any_match) {
    keep(literals(data));
  } else {
    match_table_t table(book, data);
    auto greedy = parse_greedy_lazy(book, table, data);
    if (parse == parse_t::greedy_lazy) {
      keep(greedy);
    } else {
      keep(parse_optimal(book, table, data));
      // Bits round up to whole flag bytes and refill words: the greedy stream can come out a byte or two
      // shorter than the cheapest parse in bits, and then it is the one kept.
      if (parse == parse_t::optimal && lay_out(book, greedy).size() < result.stream.size()) keep(greedy);
    }
  }
  result.ok = true;
  return result;
}

}  // namespace qo::gfx
