// Text measurement: leading, width, trailing, kerning, space, tab and the fixed variant.
#include <gtest/gtest.h>

#include <memory>

#include "gui/text_metrics.h"

namespace {

using qo::gui::text_width;

// A proportional font with a few glyphs of known size.
std::unique_ptr<qo::font_t> small_font() {
  auto f = std::make_unique<qo::font_t>();
  f->space = 3;
  f->spacing = 3;
  f->glyphs['a'] = {1, 4, 2};
  f->glyphs['b'] = {0, 5, 1};
  f->glyphs['?'] = {0, 6, 1};
  f->glyphs['i'] = {0, 1, 1};
  f->kerning[std::size_t('b') * 256 + 'a'] = -1;  // the pair "ab"
  return f;
}

TEST(text_metrics, proportional_widths) {
  auto f = small_font();
  struct case_t {
    const char* text;
    std::size_t count;
    int width;
  };
  const case_t cases[] = {
      {"", 0, 0},
      {"a", 0, 5},           // leading 1 + width 4, no trailing at the end
      {"ab", 0, 7 + 5 - 1},  // a's full advance, the pair's kerning, b without trailing
      {"ba", 0, 6 + 5},
      {"a b", 0, 7 + 3 + 5},   // a space is only its trailing, the font's space width
      {"a\tb", 0, 7 + 9 + 5},  // a tab is spacing x space
      {"a ", 0, 7},            // a trailing space adds nothing
      {"\x01", 0, 6},          // characters outside "!".."~" show "?"
      {"\xE9", 0, 6},
      {"ab", 1, 7 - 1},  // the first character of "ab": its trailing and the kerning count
      {"ab", 9, 11},     // a count beyond the text measures the whole text
  };
  for (const auto& c : cases) EXPECT_EQ(text_width(*f, c.text, c.count), c.width) << c.text << " " << c.count;
}

TEST(text_metrics, pieces_join_where_the_whole_text_runs) {
  auto f = small_font();
  std::string_view t = "abiab";
  for (std::size_t p = 1; p < t.size(); ++p) {
    EXPECT_EQ(text_width(*f, t, p) + text_width(*f, t.substr(p)), text_width(*f, t)) << p;
  }
}

TEST(text_metrics, fixed_font_counts_whole_cells) {
  auto f = small_font();
  f->fixed_advance = 8;
  EXPECT_EQ(text_width(*f, "ab"), 16);
  EXPECT_EQ(text_width(*f, "a b"), 24);
  EXPECT_EQ(text_width(*f, "a\tb"), 8 + 24 + 8);
  EXPECT_EQ(text_width(*f, "abab", 3), 24);
  // A narrow glyph is centred in its cell: leading floor((8 - 4 + 1) / 2) = 2.
  auto box = qo::gui::glyph_box(*f, 'a');
  EXPECT_EQ(box.leading, 2);
  EXPECT_EQ(box.trailing, 2);
  box = qo::gui::glyph_box(*f, 'b');
  EXPECT_EQ(box.leading, 2);
  EXPECT_EQ(box.trailing, 1);
}

TEST(text_metrics, built_in_fonts) {
  const qo::font_t& f = qo::default_font();
  ASSERT_TRUE(f.loaded);
  const auto& a = f.glyphs['a'];
  const auto& b = f.glyphs['b'];
  // The description's kerning block has no pair "ab": the first glyph's whole advance, then
  // the last one without its trailing.
  EXPECT_EQ(text_width(f, "ab"), a.leading + a.width + a.trailing + b.leading + b.width);
  // Its pairs "AV" (two characters: -1) and "To-1" are one pixel tighter.
  const auto& A = f.glyphs['A'];
  const auto& V = f.glyphs['V'];
  EXPECT_EQ(text_width(f, "AV"), A.leading + A.width + A.trailing - 1 + V.leading + V.width);
  const auto& T = f.glyphs['T'];
  const auto& o = f.glyphs['o'];
  EXPECT_EQ(text_width(f, "To"), T.leading + T.width + T.trailing - 1 + o.leading + o.width);
  EXPECT_EQ(text_width(f, "oT"), o.leading + o.width + o.trailing + T.leading + T.width);  // pairs are ordered
  EXPECT_EQ(text_width(qo::fixed_font(), "MMMMMMMMMM"), 80);
}

}  // namespace
