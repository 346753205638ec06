// The graphics compressor: bytes to a stream that decompress_graphics decodes back exactly.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qo::gfx {

// Every length and distance the image's code tables can express, with the
// cheapest bit pattern for each. A length pattern holds consumed + 1 bits (its
// last bit is the one the distance decode skips); a distance pattern holds
// consumed - 1 bits (it starts after that skipped bit).
struct code_book_t {
  struct code_t {
    std::uint32_t pattern = 0;
    std::uint8_t consumed = 0;
    bool valid = false;
  };
  std::vector<code_t> lengths;    // by length code L (a copy of L + 1 bytes)
  std::vector<code_t> distances;  // by distance code D (from D + 1 bytes back)
  std::uint32_t max_length = 0;   // largest L with a code, 0 when none
  std::uint32_t max_distance = 0;
  bool any_match = false;  // at least one length and one distance have codes
};

// Reads the code tables in bank $00 of rom. Fails (with a reason) when they lie
// beyond the image or the mask table is not the plain one the bit reader needs.
std::optional<code_book_t> build_code_book(std::span<const std::uint8_t> rom, std::string* why = nullptr);

enum class parse_t {
  optimal,        // the shorter stream of shortest_path and greedy_lazy (bits round up to whole bytes)
  shortest_path,  // the cheapest parse in bits over every length and distance the tables can express
  greedy_lazy,    // the longest match unless the next byte starts a longer one: the reference
  literal,        // every byte a literal: the plain encoding to compare against
};

struct compress_result_t {
  bool ok = false;
  std::vector<std::uint8_t> stream;
  std::uint64_t bits = 0;  // the parse's flag, literal and code bits (without the end code)
  std::string message;     // why it failed
};

// The largest input a stream can carry: the decoder's output area is 64 KiB and
// its length wraps.
constexpr std::size_t max_compress_input = 0xFFFF;

compress_result_t compress_graphics(const code_book_t& book, std::span<const std::uint8_t> data,
                                    parse_t parse = parse_t::optimal);

// Size of the literal-only stream for n input bytes.
constexpr std::size_t literal_stream_size(std::size_t n) { return 2 + n + (n + 1 + 7) / 8; }

}  // namespace qo::gfx
