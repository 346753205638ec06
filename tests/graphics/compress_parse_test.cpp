// The compressor's parse: the cheapest in bits (against an exhaustive search) and never longer than greedy+lazy.
#include <gtest/gtest.h>

#include <limits>

#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_graphics.h"

namespace {

using qo::gfx::compress_graphics;
using qo::gfx::parse_t;

// Every (position, distance, length) weighed directly on the bytes, 0xCD before the data.
std::uint64_t exhaustive_bits(const qo::gfx::code_book_t& book, const std::vector<std::uint8_t>& data) {
  // cost[i] is the fewest bits that encode data[i..n), filled from the end backwards, so cost[0]
  // is the bound the shortest-path parse must meet exactly.
  const std::size_t n = data.size();
  // Positions before the data read as 0xCD, the byte the decoder yields when a match reaches
  // before offset 0.
  auto byte_at = [&](std::int64_t k) { return k < 0 ? std::uint8_t(0xCD) : data[std::size_t(k)]; };
  std::vector<std::uint64_t> cost(n + 1, std::numeric_limits<std::uint64_t>::max() / 2);
  cost[n] = 0;
  for (std::size_t i = n; i-- > 0;) {
    // A literal costs 9 bits: one flag bit and the eight data bits.
    cost[i] = 9 + cost[i + 1];
    for (std::uint32_t d = 0; d < book.distances.size(); ++d) {
      if (!book.distances[d].valid) continue;
      // Lengths are indexed by len - 1 (the code "1" means two bytes), so the loop runs to
      // max_length + 1 bytes.
      for (std::size_t len = 1; i + len <= n && len <= book.max_length + 1u; ++len) {
        // Distance code d copies from d + 1 bytes back, compared byte by byte so overlapping
        // copies count: with i = 10, d = 0 and len = 3, the bytes at 10..12 are checked against
        // 9..11.
        std::int64_t from = std::int64_t(i + len - 1) - std::int64_t(d) - 1;
        // One mismatch ends every longer match at this distance.
        if (data[i + len - 1] != byte_at(from)) break;
        // A single byte is never a match, and a length with no valid code is skipped while the
        // match keeps growing.
        if (len < 2 || !book.lengths[len - 1].valid) continue;
        // A match costs one flag bit plus the bits its length code and distance code consume.
        cost[i] = std::min(cost[i], 1u + book.lengths[len - 1].consumed + book.distances[d].consumed + cost[i + len]);
      }
    }
  }
  return cost[0];
}

// The image is taken by value, so writing the stream at offset 0x40000 leaves the caller's tables
// untouched.
std::vector<std::uint8_t> decode(std::vector<std::uint8_t> image, const std::vector<std::uint8_t>& stream) {
  fixture::put_bytes(image, 0x40000, stream);
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(qo::gfx::decompress_graphics(image, 0x088000, out).ok());
  return out;
}

TEST(CompressParse, ShortestPathMatchesAnExhaustiveSearch) {
  std::vector<std::uint8_t> image(fixture::rom_bytes, 0);
  fixture::write_code_tables(image);
  auto other = image;  // a second code: far distances end at 2047
  fixture::put_u8(other, qo::gfx::code_table::far_shift + 7, 2 * 3);
  fixture::put_u8(other, qo::gfx::code_table::far_bits + 7, 2 * 13);
  for (const auto* tables : {&image, &other}) {
    auto book = qo::gfx::build_code_book(*tables);
    ASSERT_TRUE(book);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(seed);
      fixture::rng_t rng(seed);
      // Sizes are cut to 150..349 bytes, where the exhaustive search stays quick.
      std::vector<std::uint8_t> data = fixture::picture_tiles(rng, 1 + int(rng.next(6)), 8, int(seed % 4));
      data.resize(150 + rng.next(200));
      // Forty leading 0xCD bytes let the cheapest parse copy from before the data.
      if (seed == 5) data.insert(data.begin(), 40, 0xCD);  // matches into the area before the data
      auto r = compress_graphics(*book, data, parse_t::shortest_path);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.bits, exhaustive_bits(*book, data));
      EXPECT_EQ(decode(*tables, r.stream), data);
    }
  }
}

TEST(CompressParse, NeverLongerThanGreedyLazyOnFixturePictures) {
  auto image = fixture::build_rom(11);
  auto book = qo::gfx::build_code_book(image);
  ASSERT_TRUE(book);
  std::size_t optimal_total = 0, greedy_total = 0;
  fixture::rng_t rng(3);
  for (const auto& p : fixture::stream_placements(image)) {
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(qo::gfx::decompress_graphics(image, p.address, data).ok());
    // The picture as it is, with a few bytes changed, and with a tile copied over another.
    auto edited = data;
    // Six random bytes get XORed with random values.
    for (int k = 0; k < 6 && !edited.empty(); ++k) edited[rng.next(std::uint32_t(edited.size()))] ^= rng.byte();
    auto copied = data;
    // Only pictures of at least 64 bytes get their first 32 bytes copied over the last 32.
    if (copied.size() >= 64) std::copy_n(copied.begin(), 32, copied.end() - 32);
    for (const auto* d : {&data, &edited, &copied}) {
      // The default parse is compared in whole stream bytes, while the shortest path is compared
      // in bits.
      auto optimal = compress_graphics(*book, *d);
      auto shortest = compress_graphics(*book, *d, parse_t::shortest_path);
      auto greedy = compress_graphics(*book, *d, parse_t::greedy_lazy);
      ASSERT_TRUE(optimal.ok && shortest.ok && greedy.ok);
      EXPECT_LE(optimal.stream.size(), greedy.stream.size());
      EXPECT_LE(shortest.bits, greedy.bits);
      EXPECT_LE(shortest.bits, optimal.bits);
      EXPECT_EQ(decode(image, optimal.stream), *d);
      optimal_total += optimal.stream.size();
      greedy_total += greedy.stream.size();
    }
  }
  // Over all pictures the default parse must be strictly shorter than greedy+lazy, not merely no
  // longer.
  EXPECT_LT(optimal_total, greedy_total);
  RecordProperty("optimal_over_greedy", std::to_string(optimal_total) + "/" + std::to_string(greedy_total));
}

}  // namespace
