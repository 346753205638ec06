// The xarc archive reader, the font description reader, load_font and the built-in fonts.
#include <gtest/gtest.h>

#include <string>

#include "foundation/archive.h"
#include "foundation/font.h"
#include "foundation/lzw.h"
#include "tests/support/fixture_images.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// Appends a zero byte unless told not to; without it the bytes serve as a bare four-byte tag or as
// an unterminated name.
bytes_t text_bytes(std::string_view s, bool zero = true) {
  bytes_t b(s.begin(), s.end());
  if (zero) b.push_back(0);
  return b;
}

bytes_t chunk(const char* tag, const bytes_t& body) {
  bytes_t out;
  qo::append_chunk(out, tag, body);
  return out;
}

// Concatenates the parts in the given order.
bytes_t cat(std::initializer_list<bytes_t> parts) {
  bytes_t out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Writes n as four little-endian bytes, so 0x01020304 gives {4, 3, 2, 1}.
bytes_t count(std::uint32_t n) {
  return {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
}

// A "file" chunk holding a "name" child and then a "data" child.
bytes_t file(std::string_view name, const bytes_t& data) {
  return chunk("file", cat({chunk("name", text_bytes(name)), chunk("data", data)}));
}

TEST(archive, folders_files_and_uncounted_names) {
  const bytes_t sub = chunk("xarc", cat({count(1), chunk("name", text_bytes("img")), file("a.tga", {1, 2})}));
  // The count is 3 and matches the file, node and nested xarc chunks; the name and junk chunks
  // between them are uncounted. The node, with its data before its names, becomes file "two", the
  // first of its two names.
  const bytes_t archive =
      chunk("xarc", cat({count(3), file("one", {7}), chunk("name", text_bytes("top")), chunk("junk", {9, 9}),
                         chunk("node", cat({chunk("data", {5, 6, 7}), chunk("name", text_bytes("two")),
                                            chunk("name", text_bytes("ignored"))})),
                         sub}));
  qo::archive_folder_t root;
  auto r = qo::read_archive(archive, root);
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(root.name, "top");
  ASSERT_EQ(root.files.size(), 2u);
  ASSERT_EQ(root.folders.size(), 1u);
  ASSERT_NE(root.find("two"), nullptr);
  EXPECT_EQ(root.find("two")->data.size(), 3u);
  EXPECT_EQ(root.find("two")->data[0], 5);
  // find matches names case for case.
  EXPECT_EQ(root.find("Two"), nullptr);
  // find_path walks the folder "img" and then the file inside it.
  ASSERT_NE(root.find_path("img/a.tga"), nullptr);
  EXPECT_EQ(root.find_path("img/a.tga")->data.size(), 2u);
  EXPECT_EQ(root.find_path("img/b.tga"), nullptr);

  // A name without its zero byte gives no name; a file without data stays empty.
  const bytes_t odd = chunk("xarc", cat({count(2), chunk("file", chunk("name", text_bytes("x", false))),
                                         chunk("file", chunk("name", text_bytes("y")))}));
  // root still holds the first tree; the expectations below show the new read replaced its files.
  ASSERT_TRUE(qo::read_archive(odd, root));
  EXPECT_EQ(root.files[0].name, "");
  EXPECT_TRUE(root.files[1].data.empty());
}

TEST(archive, damage_is_refused_and_changes_nothing) {
  const bytes_t good = chunk("xarc", cat({count(1), file("f", {1, 2, 3})}));
  bytes_t deep = chunk("xarc", count(0));
  // Each pass wraps the archive in one more xarc, giving 41 nested levels, which the reader must
  // refuse.
  for (int i = 0; i < 40; ++i) deep = chunk("xarc", cat({count(1), deep}));
  struct case_t {
    const char* what;
    bytes_t bytes;
  };
  std::vector<case_t> cases = {
      {"empty", {}},
      {"not xarc", chunk("xarx", count(0))},
      {"size below 8", cat({text_bytes("xarc", false), count(4), count(0)})},
      {"size beyond data", cat({text_bytes("xarc", false), count(400), count(0)})},
      {"count beyond entries", chunk("xarc", cat({count(2), file("f", {1})}))},
      {"inner size beyond", chunk("xarc", cat({count(1), text_bytes("file", false), count(0xFFFFFFF0u)}))},
      {"no count", chunk("xarc", {1, 2})},
      {"deep nesting", deep},
  };
  // Every prefix of the good archive, from 0 bytes up to one byte short, must be refused.
  for (std::size_t n = 0; n < good.size(); ++n) cases.push_back({"cut", bytes_t(good.begin(), good.begin() + n)});
  for (const auto& c : cases) {
    qo::archive_folder_t root;
    // root is filled first so that the size check below shows a failed read left the single file f
    // in place.
    ASSERT_TRUE(qo::read_archive(good, root));
    auto r = qo::read_archive(c.bytes, root);
    EXPECT_FALSE(r) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
    EXPECT_EQ(root.files.size(), 1u) << c.what;
  }
}

TEST(font, description_keys_blocks_and_kerning) {
  qo::font_t f;
  // The text mixes \r\n and \n endings and a blank line. Inside the width block, "} 3" sets the
  // width of '}', and the following "}" closes the block. Kerning lines give a pair with an
  // optional signed number; "X" names no pair.
  qo::read_font_description(
      "name = small one\r\nascent = 7\n\ndescent = 2\nspace = 4\ndefault_trailing = 2\n"
      "width {\nA 5\nB 6 7\n} 3\n}\nleading {\nA -1\n}\n"
      "kerning {\nAV\nTo-1\nLT+3\nX\n}\nascent = 8\n",
      f);
  EXPECT_TRUE(f.loaded);
  EXPECT_EQ(f.name, "small one");
  EXPECT_EQ(f.ascent, 8);  // a later line wins
  EXPECT_EQ(f.descent, 2);
  EXPECT_EQ(f.space, 4);
  EXPECT_EQ(f.glyphs['A'].width, 5);
  EXPECT_EQ(f.glyphs['A'].leading, -1);
  // No trailing block is given, so the 2 comes from default_trailing.
  EXPECT_EQ(f.glyphs['A'].trailing, 2);
  EXPECT_EQ(f.glyphs['B'].width, 0);  // three words: skipped
  EXPECT_EQ(f.glyphs['}'].width, 3);
  EXPECT_EQ(f.glyphs['C'].leading, 0);
  // The table index is second character times 256 plus first: 'V' is 86 and 'A' is 65, so this is
  // the pair AV. A pair written without a number gets -1.
  EXPECT_EQ(f.kerning[86 * 256 + 65], -1);
  EXPECT_EQ(f.kerning[111 * 256 + 84], -1);
  EXPECT_EQ(f.kern('L', 'T'), 3);

  // Numbers stay in range; widths are never negative.
  qo::font_t g;
  // Out-of-range values are clamped: ascent and widths to 0..4096, kerning to -128. The kerning
  // block is still read even though it is never closed.
  qo::read_font_description("ascent = 99999999999999999999\nwidth {\nA -5\nB 123456789\n}\nkerning {\nAB-900\n", g);
  EXPECT_EQ(g.ascent, 4096);
  EXPECT_EQ(g.glyphs['A'].width, 0);
  EXPECT_EQ(g.glyphs['B'].width, 4096);
  EXPECT_EQ(g.kern('A', 'B'), -128);
}

// A folder with a strip of 94 glyphs, 2 pixels each, as a 4-bit BMP.
bytes_t strip_bmp(int width) {
  // Eleven rows of all-255 bytes, four per pixel, written at 4 bits per pixel; a width of 188
  // holds 94 glyphs of 2 pixels.
  fixture::picture_t pic{width, 11, bytes_t(std::size_t(width) * 11 * 4, 255)};
  return fixture::make_bmp(pic, 4);
}

TEST(font, load_font_by_file_kind) {
  std::string widths = "width {\n";
  // Gives every printable character from 33 to 126 a width of 2.
  for (int c = 33; c <= 126; ++c) widths += std::string(1, char(c)) + " 2\n";
  widths += "}\n";
  const std::string text = "name = t\nascent = 9\ndescent = 2\nspace = 3\n" + widths;
  const bytes_t bmp = strip_bmp(188);
  struct case_t {
    const char* what;
    const char* image_name;
    bytes_t image;
    const char* text_name;
    bytes_t text;
  };
  const bytes_t plain(text.begin(), text.end());
  // Covers each way a file's kind is recognised: a .bmp or .lzw suffix, or LZW content under a
  // name with no suffix.
  const case_t cases[] = {
      {"bmp + x.txt", "bitmap.bmp", bmp, "x.txt", plain},
      {"bitmap + plain fontx", "bitmap", bmp, "fontx", plain},
      {"bitmap holding LZW + LZW fontx", "bitmap", qo::lzw_encode(bmp), "fontx", qo::lzw_encode(plain)},
      {"bitmap.lzw + x.lzw", "bitmap.lzw", qo::lzw_encode(bmp), "x.lzw", qo::lzw_encode(plain)},
  };
  for (const auto& c : cases) {
    qo::archive_folder_t folder;
    folder.files = {{c.image_name, c.image}, {c.text_name, c.text}};
    qo::font_t f;
    ASSERT_TRUE(qo::load_font(f, folder)) << c.what;
    EXPECT_EQ(f.name, "t");
    EXPECT_EQ(f.height, 11);
    // Glyphs sit left to right, so '~', the 94th, starts at 2 × 93 = 186.
    EXPECT_EQ(f.glyph_positions['~'], 2 * (126 - 33));
    EXPECT_EQ(f.glyph_image.row32(0)[0] & 0x00FFFFFFu, 0u) << "colour bits cleared";
  }
  // A strip narrower than the widths: the glyphs past its end get no width.
  qo::archive_folder_t narrow;
  // 101 pixels hold 50 whole glyphs of 2 pixels; the rest, '~' among them, get width 0.
  const bytes_t short_strip = strip_bmp(101);
  narrow.files = {{"bitmap.bmp", short_strip}, {"x.txt", plain}};
  qo::font_t f;
  ASSERT_TRUE(qo::load_font(f, narrow));
  for (int c = 33; c <= 126; ++c) EXPECT_LE(f.glyph_positions[c] + f.glyphs[c].width, 101) << c;
  EXPECT_EQ(f.glyphs['~'].width, 0);
  // Missing or unreadable parts leave the font untouched.
  qo::archive_folder_t broken;
  const bytes_t junk = {1, 2, 3};
  // The bitmap is named as LZW but holds bytes that cannot be read as such.
  broken.files = {{"bitmap.lzw", junk}, {"x.txt", plain}};
  qo::font_t untouched;
  EXPECT_FALSE(qo::load_font(untouched, broken));
  // A bitmap alone, with no description file, is not enough.
  broken.files = {{"bitmap.bmp", bmp}};
  EXPECT_FALSE(qo::load_font(untouched, broken));
  EXPECT_FALSE(untouched.loaded);
  // 1 is the space of a freshly made font_t, so the failed loads changed nothing.
  EXPECT_EQ(untouched.space, 1);
}

TEST(font, built_in_fonts) {
  const qo::font_t& f = qo::default_font();
  ASSERT_TRUE(f.loaded);
  EXPECT_EQ(f.name, "navero");
  EXPECT_EQ(f.ascent, 9);
  EXPECT_EQ(f.descent, 2);
  EXPECT_EQ(f.space, 3);
  EXPECT_EQ(f.height, 11);
  EXPECT_EQ(f.fixed_advance, 0);
  EXPECT_EQ(f.spacing, 3);
  EXPECT_EQ(f.kern('A', 'V'), -1);
  const qo::font_t& fixed = qo::fixed_font();
  EXPECT_EQ(fixed.name, "navero fixed");
  EXPECT_EQ(fixed.fixed_advance, 8);
  // The fixed font is drawn from a strip of the same width.
  EXPECT_EQ(fixed.glyph_image.width, f.glyph_image.width);
  // Every printable character has ink of its own inside the strip.
  int x = 0;
  // Positions must follow one another with no gaps; at the end, x must equal the strip width.
  for (int c = 33; c <= 126; ++c) {
    const auto& g = f.glyphs[c];
    EXPECT_EQ(f.glyph_positions[c], x);
    EXPECT_GT(g.width, 0) << char(c);
    // Every glyph has 1 pixel of trailing space except 'f' and 'r', which have none.
    EXPECT_EQ(g.trailing, c == 'f' || c == 'r' ? 0 : 1) << char(c);
    bool ink = false;
    for (int y = 0; y < f.height; ++y)
      for (int i = 0; i < g.width; ++i) {
        const std::uint32_t p = f.glyph_image.row32(y)[x + i];
        // Only the top byte may be set, so ink means a nonzero alpha.
        EXPECT_EQ(p & 0x00FFFFFFu, 0u);
        ink |= p != 0;
      }
    EXPECT_TRUE(ink) << char(c);
    x += g.width;
  }
  EXPECT_EQ(x, f.glyph_image.width);
}

}  // namespace
