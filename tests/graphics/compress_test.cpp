// The compressor: round trips over seeds, sizes and kinds of data, on the fixture's and other code tables.
#include <gtest/gtest.h>

#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "tests/support/fixture_graphics.h"

namespace {

using qo::gfx::compress_graphics;

enum class kind_t { random, runs, picture, periodic };

// The data depends only on kind, n and seed, so a failing case can be rebuilt from the trace.
std::vector<std::uint8_t> make_data(kind_t kind, std::size_t n, std::uint32_t seed) {
  fixture::rng_t rng(seed);
  std::vector<std::uint8_t> d;
  switch (kind) {
    case kind_t::random:
      for (std::size_t k = 0; k < n; ++k) d.push_back(rng.byte());
      break;
    case kind_t::runs:
      while (d.size() < n) {
        // When rng.next(4) returns 0 the run repeats 0xCD, the decoder's fill byte, so matches
        // from before the data can pay.
        std::uint8_t v = rng.next(4) == 0 ? 0xCD : rng.byte();
        // Run lengths are 1..12, or 1..600 when rng.next(3) returns 0, giving runs longer than one
        // match.
        std::size_t len = 1 + rng.next(rng.next(3) == 0 ? 600 : 12);
        for (std::size_t k = 0; k < len && d.size() < n; ++k) d.push_back(v);
      }
      break;
    case kind_t::picture: {
      // One tile more than n / 32 is asked for, and the resize below cuts the result to exactly n
      // bytes.
      int tiles = int(n / 32) + 1;
      d = fixture::picture_tiles(rng, 1 + int(rng.next(16)), tiles, int(rng.next(4)));
      d.resize(n);
      break;
    }
    case kind_t::periodic:
      // The period is 5000 bytes: k = 7 gives 31, and k = 10 gives 310 / 7 = 44.
      for (std::size_t k = 0; k < n; ++k) d.push_back(std::uint8_t((k % 5000) * 31 / 7));
      break;
  }
  return d;
}

// Places the stream in an image with the given tables and decodes it back.
std::vector<std::uint8_t> round_trip(std::vector<std::uint8_t>& image, const qo::gfx::code_book_t& book,
                                     const std::vector<std::uint8_t>& data, std::size_t* stream_size = nullptr) {
  auto packed = compress_graphics(book, data);
  EXPECT_TRUE(packed.ok) << packed.message;
  if (stream_size) *stream_size = packed.stream.size();
  // The stream straddles offset 0x80000: 100 bytes start at 0x7FFBE and end at 0x80022. The cap of
  // 0x10000 keeps the start at or above 0x77FF0.
  std::size_t at = 0x7FFF0 - std::min<std::size_t>(packed.stream.size(), 0x10000) / 2;  // crosses a bank
  // Filling with 0x5A wipes the previous round's stream, so leftovers cannot make a short stream
  // decode.
  std::fill(image.begin() + 0x40000, image.end(), 0x5A);
  fixture::put_bytes(image, at, packed.stream);
  std::vector<std::uint8_t> out;
  auto r = qo::gfx::decompress_graphics(image, qo::gfx::snes_address(std::uint32_t(at)), out);
  EXPECT_TRUE(r.ok()) << r.message;
  // The decoder must stop exactly at the stream's last byte, neither short of it nor past it.
  EXPECT_EQ(qo::gfx::image_offset(r.source_end), std::int64_t(at + packed.stream.size()));
  return out;
}

std::vector<std::uint8_t> fixture_tables() {
  std::vector<std::uint8_t> image(fixture::rom_bytes, 0);
  fixture::write_code_tables(image);
  return image;
}

TEST(Compress, RoundTripsOverSeedsSizesAndKinds) {
  auto image = fixture_tables();
  auto book = qo::gfx::build_code_book(image);
  ASSERT_TRUE(book);
  // The sizes sit on edges: empty, 255/256/257, and 65535, the largest that is accepted (65536 is
  // refused below).
  const std::size_t sizes[] = {0, 1, 2, 3, 17, 32, 255, 256, 257, 1000, 4097, 9000, 30000, 65535};
  for (kind_t kind : {kind_t::random, kind_t::runs, kind_t::picture, kind_t::periodic}) {
    for (std::size_t n : sizes) {
      for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        // Above 10000 bytes only seed 1 runs.
        if (n > 10000 && seed > 1) continue;
        SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " size " << n << " seed " << seed);
        auto data = make_data(kind, n, seed);
        ASSERT_EQ(round_trip(image, *book, data), data);
      }
    }
  }
}

TEST(Compress, StreamsBeatThePlainLiteralEncoding) {
  auto image = fixture_tables();
  auto book = qo::gfx::build_code_book(image);
  ASSERT_TRUE(book);
  struct case_t {
    kind_t kind;
    double at_most;  // share of the literal stream's size
  };
  // Each limit is a share of the literal stream's size; random data may at most match it.
  const case_t cases[] = {{kind_t::runs, 0.05}, {kind_t::picture, 0.6}, {kind_t::periodic, 0.3}, {kind_t::random, 1.0}};
  for (const auto& c : cases) {
    auto data = make_data(c.kind, 20000, 9);
    std::size_t size = 0;
    ASSERT_EQ(round_trip(image, *book, data, &size), data);
    std::size_t literal = qo::gfx::literal_stream_size(data.size());
    // The literal parse must give exactly the size literal_stream_size predicts.
    EXPECT_EQ(compress_graphics(*book, data, qo::gfx::parse_t::literal).stream.size(), literal);
    EXPECT_LE(double(size), c.at_most * double(literal)) << "kind " << int(c.kind);
    RecordProperty("kind" + std::to_string(int(c.kind)), std::to_string(size) + "/" + std::to_string(literal));
  }
}

TEST(Compress, FollowsTheImagesOwnTables) {
  // Another consistent code: length and distance values permuted within each
  // code length, and a shorter far range. Streams must follow it.
  auto image = fixture_tables();
  namespace t = qo::gfx::code_table;
  // Only length entries 32..63 and the near distance table change, and the round trips must follow
  // those values.
  for (unsigned i = 32; i < 64; ++i) fixture::put_u8(image, t::length_value + i, std::uint8_t(i >= 48 ? 2 : 3));
  for (unsigned j = 0; j < 64; ++j) fixture::put_u8(image, t::near_distance + j, std::uint8_t(7 - ((j >> 3) & 7)));
  fixture::put_u8(image, t::far_shift + 7, 2 * 3);
  fixture::put_u8(image, t::far_bits + 7, 2 * 13);
  auto book = qo::gfx::build_code_book(image);
  ASSERT_TRUE(book);
  // Far entry 7 rewritten as in the parse test lowers the largest distance to 2047.
  EXPECT_EQ(book->max_distance, 2047u);
  for (kind_t kind : {kind_t::runs, kind_t::picture, kind_t::random}) {
    auto data = make_data(kind, 12000, 4);
    ASSERT_EQ(round_trip(image, *book, data), data);
  }
}

TEST(Compress, RefusesWhatNoStreamCanCarry) {
  auto image = fixture_tables();
  auto book = qo::gfx::build_code_book(image);
  ASSERT_TRUE(book);
  // 65536 bytes are refused with a message instead of giving a stream.
  auto r = compress_graphics(*book, std::vector<std::uint8_t>(65536, 1));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());

  std::string why;
  std::vector<std::uint8_t> tiny(0x1000, 0);
  // A 0x1000-byte image is too small to hold the tables.
  EXPECT_FALSE(qo::gfx::build_code_book(tiny, &why));
  EXPECT_FALSE(why.empty());
  // A bad mask entry must be rejected with a reason that names the mask.
  fixture::put_u16(image, qo::gfx::code_table::mask + 6, 0x00FF);
  EXPECT_FALSE(qo::gfx::build_code_book(image, &why));
  EXPECT_NE(why.find("mask"), std::string::npos);
}

TEST(Compress, TablesWithoutMatchCodesStillGiveLiteralStreams) {
  std::vector<std::uint8_t> image(fixture::rom_bytes, 0);
  // Masks (1 << k) - 1 for k = 0..16 are the only nonzero table bytes, so the book builds but has
  // no match code.
  for (unsigned k = 0; k <= 16; ++k)
    fixture::put_u16(image, qo::gfx::code_table::mask + 2 * k, std::uint16_t((1u << k) - 1));
  auto book = qo::gfx::build_code_book(image);
  ASSERT_TRUE(book);
  EXPECT_FALSE(book->any_match);
  auto data = make_data(kind_t::runs, 3000, 2);
  // With any_match false the compressor still round trips, using literals only.
  EXPECT_EQ(round_trip(image, *book, data), data);
}

}  // namespace
