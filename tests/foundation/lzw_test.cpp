// LZW: the documented code sequence, round trips across width changes and table resets, bad streams.
#include <gtest/gtest.h>

#include <string>

#include "foundation/lzw.h"
#include "tests/support/fixture.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// Packs codes most significant bit first at fixed widths.
bytes_t pack(const std::vector<std::pair<unsigned, int>>& codes) {
  bytes_t out;
  std::uint64_t acc = 0;
  int held = 0;
  for (auto [code, width] : codes) {
    acc = (acc << width) | code;
    held += width;
    while (held >= 8) out.push_back(std::uint8_t(acc >> (held -= 8)));
  }
  if (held) out.push_back(std::uint8_t(acc << (8 - held)));
  return out;
}

TEST(lzw, documented_example) {
  bytes_t out;
  ASSERT_TRUE(qo::lzw_decode(pack({{65, 9}, {66, 9}, {256, 9}, {258, 9}}), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "ABABABA");
  EXPECT_EQ(qo::lzw_encode(out), pack({{65, 9}, {66, 9}, {256, 9}, {258, 9}}));
}

// The width of the code read when `assigned` codes have been assigned since the start or the
// last reset: 9 bits, one more each time the next free code (256 + assigned) reaches 2^w - 1.
int width_after(unsigned assigned) {
  int w = 9;
  while (w < 16 && 256 + assigned + 1 >= (1u << w)) ++w;
  return w;
}

TEST(lzw, width_grows_one_code_early) {
  // 256 single bytes at 9 bits assign 256..510; the next free code is then 511 = 2^9 - 1,
  // so code 257 of the stream comes in 10 bits: 300 (bytes 44 and 45 of the input).
  std::vector<std::pair<unsigned, int>> codes;
  bytes_t expected;
  for (unsigned i = 0; i < 256; ++i) {
    unsigned byte = (i * 7 + 3) & 0xFF;
    codes.push_back({byte, 9});
    expected.push_back(std::uint8_t(byte));
  }
  codes.push_back({300, 10});
  expected.push_back(expected[44]);
  expected.push_back(expected[45]);
  codes.push_back({'z', 10});
  expected.push_back('z');
  EXPECT_EQ(width_after(254), 9);
  EXPECT_EQ(width_after(255), 10);
  EXPECT_EQ(width_after(767), 11);
  bytes_t out;
  ASSERT_TRUE(qo::lzw_decode(pack(codes), out));
  EXPECT_TRUE(out == expected) << out.size() << " bytes";
}

TEST(lzw, table_resets_after_code_65533) {
  // Single bytes until codes 256..65533 are assigned; widths grow up to 16 bits on the way.
  std::vector<std::pair<unsigned, int>> codes;
  bytes_t literal;
  const unsigned last = 65278;  // code number that assigns 65533
  for (unsigned i = 0; i <= last; ++i) {
    unsigned byte = (i * 13 + i / 256) & 0xFF;
    codes.push_back({byte, i == 0 ? 9 : width_after(i - 1)});
    literal.push_back(std::uint8_t(byte));
  }
  ASSERT_EQ(codes.back().second, 16);
  bytes_t expected = literal;
  // At next free code 65534 a code is still read in 16 bits and output (65533: the last two
  // literals but one), then the table empties: 9 bits again, the first code only output.
  codes.push_back({65533, 16});
  expected.push_back(literal[last - 1]);
  expected.push_back(literal[last]);
  codes.push_back({'Q', 9});
  codes.push_back({'R', 9});  // assigns 256 = "QR"
  codes.push_back({256, 9});
  for (std::uint8_t b : {'Q', 'R', 'Q', 'R'}) expected.push_back(b);
  bytes_t out;
  ASSERT_TRUE(qo::lzw_decode(pack(codes), out));
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
  // Without the reset, 256 would still name the first two literals.
  EXPECT_NE(literal[0], 'Q');
}

TEST(lzw, round_trips) {
  fixture::rng_t rng(7);
  struct case_t {
    const char* what;
    bytes_t data;
  };
  std::vector<case_t> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {42}});
  cases.push_back({"one run", bytes_t(100000, 'x')});
  bytes_t text;
  const std::string words[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "lazy ", "dog\n"};
  while (text.size() < 30000)
    for (char ch : words[rng.next(8)]) text.push_back(std::uint8_t(ch));
  cases.push_back({"words", text});
  bytes_t noise(300000);
  for (auto& b : noise) b = rng.byte();
  // Random bytes fill the table quickly: several resets at 65534 entries.
  cases.push_back({"noise", noise});
  bytes_t mixed;
  for (int i = 0; i < 200000; ++i) mixed.push_back(i % 7 ? std::uint8_t(i / 1000) : rng.byte());
  cases.push_back({"mixed", mixed});
  for (const auto& c : cases) {
    bytes_t packed = qo::lzw_encode(c.data);
    bytes_t back;
    ASSERT_TRUE(qo::lzw_decode(packed, back)) << c.what;
    EXPECT_TRUE(back == c.data) << c.what << ": " << back.size() << " of " << c.data.size() << " bytes back";
  }
  EXPECT_LT(qo::lzw_encode(text).size(), text.size() / 2);
}

TEST(lzw, bad_streams_are_refused) {
  bytes_t out = {1, 2, 3};
  // A first code beyond the single bytes, and a code beyond the next free one.
  EXPECT_FALSE(qo::lzw_decode(pack({{300, 9}}), out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(qo::lzw_decode(pack({{65, 9}, {66, 9}, {400, 9}}), out));
  // Output beyond the caller's limit.
  bytes_t big = qo::lzw_encode(bytes_t(5000, 'a'));
  EXPECT_FALSE(qo::lzw_decode(big, out, 4999));
  EXPECT_TRUE(qo::lzw_decode(big, out, 5000));
  // Bits left over after the last whole code are padding.
  ASSERT_TRUE(qo::lzw_decode(bytes_t{0x20, 0x80}, out));
  EXPECT_EQ(out, (bytes_t{0x41}));
}

}  // namespace
