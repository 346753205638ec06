// Character tables: table files, decoding with longest byte match, encoding with longest text match,
// the "[$XX]" form for bytes without a mapping.
#include "foundation/text_table.h"

#include <gtest/gtest.h>

namespace {

using bytes_t = std::vector<std::uint8_t>;

// A refused load fails the calling test through EXPECT_TRUE but still returns the table.
qo::text_table_t table_of(std::string_view file) {
  qo::text_table_t t;
  std::string why;
  EXPECT_TRUE(t.load(file, why)) << why;
  return t;
}

// A fresh table without a file holds the default mapping.
TEST(text_table, default_table_round_trips_every_byte) {
  qo::text_table_t t;
  struct {
    bytes_t bytes;
    std::string text;
  } cases[] = {
      {{'H', 'i', 0x0A, '!'}, "Hi\n!"},
      {{0x80, 'a', 0xFF}, "[$80]a[$FF]"},
      {{0x09}, "[$09]"},
      // Text that reads like an escape is written as escapes, so it encodes back to itself.
      {{'[', '$', '4', '1', ']'}, "[$5B]$41]"},
      {{'[', '$', 'Z', 'Z', ']'}, "[$ZZ]"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.decode(c.bytes), c.text);
    auto back = t.encode(c.text);
    ASSERT_TRUE(back) << back.message;
    EXPECT_EQ(back.bytes, c.bytes) << c.text;
  }
  // Starts at 1 because byte 00 cannot be encoded. Each byte is doubled, so an escape followed by
  // the same byte must also read back unchanged.
  for (int b = 1; b < 256; ++b) {
    bytes_t one = {std::uint8_t(b), std::uint8_t(b)};
    EXPECT_EQ(t.encode(t.decode(one)).bytes, one) << b;
  }
}

TEST(text_table, file_maps_glyphs_multi_byte_keys_and_longer_texts) {
  // The file mixes CRLF and LF endings, a "#" comment, a blank line and a text with a trailing
  // space that must be kept. "\n" written in the file stands for a line feed.
  auto t = table_of(
      "# accented letters drawn over unused glyphs\r\n"
      "80=\xC3\xA9\r\n"  // é
      "81=\xC3\x9F\n"    // ß
      "\n"
      "F0F1=the \n"
      "F0=<A>\n"
      "82=\\n--\n"
      "41=Ab\n");
  struct {
    bytes_t bytes;
    std::string text;
  } cases[] = {
      {{0x80, 0x81}, "\xC3\xA9\xC3\x9F"},
      {{0xF0, 0xF1, 'x'}, "the x"},  // the longer key wins
      {{0xF0, 'x'}, "<A>x"},
      {{0xF1}, "[$F1]"},
      {{0x82}, "\n--"},
      {{0x41, 'c'}, "Abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.decode(c.bytes), c.text);
    auto back = t.encode(c.text);
    ASSERT_TRUE(back) << back.message;
    EXPECT_EQ(back.bytes, c.bytes) << c.text;
  }
  // The longest text wins: "\n--" over the line feed, "Ab" over "A" (which has no byte any more).
  EXPECT_EQ(t.encode("\n--\n").bytes, (bytes_t{0x82, 0x0A}));
  EXPECT_EQ(t.encode("Abb").bytes, (bytes_t{0x41, 'b'}));
  auto lost = t.encode("xA");
  EXPECT_FALSE(lost);
  // Positions count characters from 1, not bytes: "A" is the second character of "xA".
  EXPECT_EQ(lost.message, "no byte for the character \"A\" at position 2");
}

TEST(text_table, encoding_failures_name_the_character_and_its_position) {
  qo::text_table_t t;
  struct {
    std::string text, message;
  } cases[] = {
      {"ab\xE2\x82\xAC", "no byte for the character \"\xE2\x82\xAC\" at position 3"},
      {"[$41]\xC3\xA9", "no byte for the character \"\xC3\xA9\" at position 6"},
      {"x[$00]", "[$00] at position 2 would end the text"},
      {"a\tb", "no byte for the character \"\t\" at position 2"},
  };
  for (const auto& c : cases) {
    auto r = t.encode(c.text);
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(text_table, bad_table_files_are_refused_with_their_line) {
  struct {
    std::string file, message;
  } cases[] = {
      {"41=a\nzz=b\n", "line 2: expected hex bytes, \"=\" and a text"},
      {"4=a\n", "line 1: expected hex bytes, \"=\" and a text"},
      {"41\n", "line 1: expected hex bytes, \"=\" and a text"},
      {"#\n\n41=\n", "line 3: no text after \"=\""},
      {"0041=a\n", "line 1: byte 00 ends every text and cannot be mapped"},
      {"41=a\n41=b\n", "line 2: bytes 41 mapped twice"},
      {"41=a\tb\n", "line 1: a control character in the text"},
      {"41=\xC3\n", "not UTF-8 text"},
      {"4142434445464748494A=a\n", "line 1: expected hex bytes, \"=\" and a text"},
  };
  for (const auto& c : cases) {
    // Each bad file goes into a fresh default table, so the decode check shows a refused load
    // leaves the mapping as it was.
    qo::text_table_t t;
    std::string why;
    EXPECT_FALSE(t.load(c.file, why)) << c.file;
    EXPECT_EQ(why, c.message);
    EXPECT_EQ(t.decode(bytes_t{'A'}), "A") << "a refused file changes nothing";
  }
}

TEST(text_table, utf8_validation) {
  struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"plain", true},     {"\xC3\xA9", true},      {"\xE2\x82\xAC", true},  {"\xF0\x9F\x98\x80", true},
      {"\xC0\xAF", false}, {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
      {"\xC3", false},     {"\x80", false},         {"\xFF", false},
  };
  // Besides valid sequences of one to four bytes, the cases reject truncated sequences, a lone
  // continuation byte, a byte never used in UTF-8 and sequences that standard UTF-8 forbids.
  for (const auto& c : cases) EXPECT_EQ(qo::valid_utf8(c.text), c.valid) << c.text;
}

}  // namespace
