// Decoder edge cases on hand-made streams over the fixture's code tables, and its failures.
#include <gtest/gtest.h>

#include <string>

#include "foundation/system.h"
#include "graphics/decompress.h"
#include "tests/support/fixture_graphics.h"

namespace {

using qo::gfx::decompress_graphics;
using qo::gfx::decompress_status_t;

// Lays a stream out in the order the decoder reads it: the first refill word,
// then per decision a flag byte when due, a literal byte, or the refill words
// the match's bit counts pull in. Codes are written as text of 0s and 1s; a
// length code includes its last bit (the one the distance skips).
class stream_t {
 public:
  stream_t& literal(std::uint8_t b) {
    decide(true);
    bytes_.push_back(b);
    return *this;
  }
  // length: bits text and consumed count; distance: bits after the skipped bit, consumed count.
  stream_t& match(const std::string& length_bits, unsigned length_consumed, const std::string& distance_bits,
                  unsigned distance_consumed) {
    decide(false);
    bits_ += length_bits + distance_bits;
    consume(length_consumed);
    consume(distance_consumed);
    return *this;
  }
  std::vector<std::uint8_t> end() {
    decide(false);
    bits_ += "00000001111111";
    std::vector<std::uint8_t> out;
    std::size_t word = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      if (word < word_at_.size() && word_at_[word] == i) {
        put_word(out, word);
        ++word;
        --i;
        continue;
      }
      out.push_back(bytes_[i]);
    }
    for (; word < word_at_.size(); ++word) put_word(out, word);
    return out;
  }
  stream_t() { word_at_.push_back(0); }

 private:
  // Appends refill word number word (bits past the end read as 0), low byte first.
  void put_word(std::vector<std::uint8_t>& out, std::size_t word) const {
    std::uint16_t w = 0;
    for (std::size_t b = 0; b < 16; ++b) {
      std::size_t at = 16 * word + b;
      if (at < bits_.size() && bits_[at] == '1') w |= std::uint16_t(0x8000 >> b);
    }
    out.push_back(std::uint8_t(w));
    out.push_back(std::uint8_t(w >> 8));
  }
  void decide(bool literal) {
    if (flags_left_ == 0) {
      flag_at_ = bytes_.size();
      bytes_.push_back(0);
      flags_left_ = 8;
    }
    --flags_left_;
    if (literal) bytes_[flag_at_] |= std::uint8_t(1u << flags_left_);
  }
  void consume(unsigned n) {
    consumed_ += n;
    if (16 * word_at_.size() < consumed_ + 16) word_at_.push_back(bytes_.size());
  }
  std::vector<std::uint8_t> bytes_;   // flags and literals
  std::vector<std::size_t> word_at_;  // refill word k comes before bytes_[word_at_[k]]
  std::string bits_;
  std::size_t consumed_ = 0;
  std::size_t flag_at_ = 0;
  int flags_left_ = 0;
};

// Fixture codes: distance D 0..7 is "0" + "00" + 3 bits (7 consumed with the skipped bit).
std::string near_small(unsigned d) {
  std::string s = "000";
  for (int b = 2; b >= 0; --b) s += ((d >> b) & 1) ? '1' : '0';
  return s;
}

struct image_t {
  std::vector<std::uint8_t> rom = std::vector<std::uint8_t>(fixture::rom_bytes, 0);
  image_t() { fixture::write_code_tables(rom); }
  std::uint32_t place(const std::vector<std::uint8_t>& stream, std::size_t offset = 0x40000) {
    fixture::put_bytes(rom, offset, stream);
    return qo::gfx::snes_address(std::uint32_t(offset));
  }
};

std::vector<std::uint8_t> decode(image_t& img, const std::vector<std::uint8_t>& stream, std::size_t offset = 0x40000) {
  std::vector<std::uint8_t> out;
  auto r = decompress_graphics(img.rom, img.place(stream, offset), out);
  EXPECT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.tiles, std::int32_t(out.size() / 32));
  return out;
}

TEST(Decompress, EndCodeFirstGivesNothing) {
  image_t img;
  auto stream = stream_t().end();
  ASSERT_EQ(stream, (std::vector<std::uint8_t>{0xFC, 0x01, 0x00}));
  std::vector<std::uint8_t> out{1, 2, 3};
  auto r = decompress_graphics(img.rom, img.place(stream), out);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(r.tiles, 0);
}

TEST(Decompress, WindowBit15IsTheTwoByteMatchAndConsumesNothing) {
  image_t img;
  // "1" is length 1 (two bytes); the distance code starts right after it.
  auto stream = stream_t().literal('A').literal('B').match("1", 0, near_small(1), 7).end();
  EXPECT_EQ(stream, (std::vector<std::uint8_t>{0x03, 0x82, 0xC0, 'A', 'B', 0x00, 0xF8}));
  auto out = decode(img, stream);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ABAB");
}

TEST(Decompress, DistanceZeroRepeatsTheLastByte) {
  image_t img;
  // "0" "01" "00": length 4, four bits consumed (the fifth stays for the distance to skip).
  auto out = decode(img, stream_t().literal('x').match("00100", 4, near_small(0), 7).end());
  EXPECT_EQ(std::string(out.begin(), out.end()), "xxxxxx");
}

TEST(Decompress, LengthsOfEveryCodeClass) {
  struct case_t {
    std::string bits;
    unsigned consumed;
    unsigned length;
  };
  // clang-format off
  const case_t cases[] = {
      {"010", 2, 2},         {"011", 2, 3},          {"00111", 4, 7},
      {"0001000", 6, 8},     {"0001111", 6, 15},     {"00000010001", 10, 17},
      {"00000011111", 10, 31}, {"00001000001", 10, 65}, {"00001111111", 10, 127},
      {"00000000000000", 13, 128}, {"00000001111101", 13, 253}, {"00000001111110", 13, 254},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    image_t img;
    auto out = decode(img, stream_t().literal('a').literal('b').match(c.bits, c.consumed, near_small(1), 7).end());
    ASSERT_EQ(out.size(), 2 + c.length + 1);
    for (std::size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], k % 2 ? 'b' : 'a');
  }
}

TEST(Decompress, FarDistances) {
  // Class 011 carries 7 bits (128..255); class 111 carries 11 bits (2048..4095).
  image_t img;
  stream_t s;
  for (int k = 0; k < 300; ++k) s.literal(std::uint8_t(k * 7));
  // D = 200: "011" + low 7 bits of 200 (0b1001000).
  s.match("010", 2, "0111001000", 11);
  auto out = decode(img, s.end());
  ASSERT_EQ(out.size(), 303u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(out[300 + k], out[300 + k - 201]);
}

TEST(Decompress, MatchAtTheStartCopiesTheFillByte) {
  image_t img;
  auto out = decode(img, stream_t().match("1", 0, near_small(5), 7).literal('z').end());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0xCD, 0xCD, 'z'}));
  // Reaching back before offset 0 after some output still finds 0xCD.
  out = decode(img, stream_t().literal('q').match("010", 2, near_small(3), 7).end());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{'q', 0xCD, 0xCD, 0xCD}));
}

TEST(Decompress, CopiesOfFillBytesThroughOverlap) {
  image_t img;
  // Copy 0xCD from before the start, then repeat that with D = 0.
  auto out = decode(img, stream_t().match("1", 0, near_small(7), 7).match("00111", 4, near_small(0), 7).end());
  EXPECT_EQ(out, std::vector<std::uint8_t>(10, 0xCD));
}

TEST(Decompress, StreamCrossesIntoTheNextBank) {
  stream_t s;
  for (int k = 0; k < 20; ++k) s.literal(std::uint8_t('a' + k));
  s.match("0001111", 6, near_small(0), 7);
  auto stream = s.end();
  image_t mid, edge;
  auto expected = decode(mid, stream, 0x40000);
  for (std::size_t start = 0x17FF0; start < 0x18000; start += 3) {
    SCOPED_TRACE(start);
    std::vector<std::uint8_t> out;
    auto r = decompress_graphics(edge.rom, edge.place(stream, start), out);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(r.source_end, qo::gfx::snes_address(std::uint32_t(start + stream.size())));
    EXPECT_EQ(r.source_end >> 16, 0x03u);
  }
}

TEST(Decompress, LengthNotAMultipleOf32KeepsTheTail) {
  image_t img;
  stream_t s;
  for (int k = 0; k < 70; ++k) s.literal(std::uint8_t(k));
  std::vector<std::uint8_t> out;
  auto r = decompress_graphics(img.rom, img.place(s.end()), out);
  EXPECT_EQ(out.size(), 70u);
  EXPECT_EQ(r.tiles, 2);
}

TEST(Decompress, DestinationWrapsAt64KiB) {
  image_t img;
  stream_t s;
  s.literal('a').literal('b').literal('c');
  // 258 copies of 255 bytes with D = 2 keep the "abc" period.
  for (int k = 0; k < 258; ++k) s.match("00000001111110", 13, near_small(2), 7);
  std::vector<std::uint8_t> out;
  auto r = decompress_graphics(img.rom, img.place(s.end()), out);
  ASSERT_TRUE(r.ok()) << r.message;
  std::size_t total = 3 + 258 * 255;
  ASSERT_EQ(out.size(), total - 65536);
  for (std::size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], "abc"[(k + 65536) % 3]) << k;
}

TEST(Decompress, FailuresKeepWhatWasDecodedAndSayWhy) {
  qo::output_capture_t log(qo::output_capture_t::channel_t::log);

  {
    // Literals up to the last byte of the image, and flags asking for more.
    image_t img;
    stream_t s;
    for (int k = 0; k < 9; ++k) s.literal('L');
    auto stream = s.end();
    ASSERT_EQ(stream.size(), 2 + 1 + 8 + 1 + 1u);
    stream[11] = 0xFF;
    std::size_t at = fixture::rom_bytes - stream.size();
    std::vector<std::uint8_t> out;
    auto r = decompress_graphics(img.rom, img.place(stream, at), out);
    EXPECT_EQ(r.status, decompress_status_t::past_image);
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(9, 'L'));
    EXPECT_NE(log.text().find("runs past the image"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("9 bytes decoded"), std::string::npos) << log.text();
  }
  {
    // Zero bytes never end: every decision is a 129-byte match consuming 20 bits.
    image_t img;
    std::vector<std::uint8_t> out;
    auto r = decompress_graphics(img.rom, 0x108000, out);
    EXPECT_EQ(r.status, decompress_status_t::no_end);
    EXPECT_FALSE(r.message.empty());
  }
  {
    image_t img;
    fixture::put_u8(img.rom, qo::gfx::code_table::near_bits, 2 * 17);
    std::vector<std::uint8_t> out;
    auto r = decompress_graphics(img.rom, img.place(stream_t().literal('k').match("1", 0, "000000", 7).end()), out);
    EXPECT_EQ(r.status, decompress_status_t::bad_table);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'k'}));
  }
  {
    image_t img;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(decompress_graphics(img.rom, 0x101234, out).status, decompress_status_t::not_rom);
    EXPECT_EQ(decompress_graphics(img.rom, 0x7F8000, out).status, decompress_status_t::not_rom);
    EXPECT_EQ(decompress_graphics(img.rom, 0x408000, out).status, decompress_status_t::past_image);
    std::vector<std::uint8_t> tiny(0x1000, 0);
    EXPECT_EQ(decompress_graphics(tiny, 0x008000, out).status, decompress_status_t::past_image);
    EXPECT_TRUE(out.empty());
  }
}

TEST(Decompress, TablesAreReadOnEveryCall) {
  image_t img;
  auto stream = stream_t().literal('a').literal('b').match("010", 2, near_small(1), 7).end();
  auto first = decode(img, stream);
  // Make the first near codes mean D = 0 instead of 1: the same stream decodes differently.
  for (unsigned j = 8; j < 16; ++j) fixture::put_u8(img.rom, qo::gfx::code_table::near_distance + j, 0);
  auto second = decode(img, stream);
  EXPECT_EQ(std::string(first.begin(), first.end()), "ababa");
  EXPECT_EQ(std::string(second.begin(), second.end()), "abbbb");
}

TEST(Decompress, ParsesAddresses) {
  struct case_t {
    const char* text;
    bool ok;
    std::uint32_t address;
  };
  // clang-format off
  const case_t cases[] = {
      {"$15:9640", true, 0x159640}, {"0x159640", true, 0x159640}, {"15:9640", true, 0x159640},
      {"$1f:f60d", true, 0x1FF60D}, {"$15:964", false, 0},        {"0x1234567", false, 0},
      {"", false, 0},               {"$zz:0000", false, 0},       {"$:8000", false, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::uint32_t a = 0;
    EXPECT_EQ(qo::gfx::parse_snes_address(c.text, a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a, c.address) << c.text;
    }
  }
}

}  // namespace
