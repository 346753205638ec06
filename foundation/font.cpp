// The font description reader and the font loader.
#include "foundation/font.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "foundation/image_codec.h"
#include "foundation/lzw.h"
#include "foundation/system.h"

namespace qo {
namespace {

// The bound number_at keeps every parsed number within, on both sides.
constexpr std::int32_t number_limit = 4096;

// Lines cut at every "\n" and "\r", empty lines dropped.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      if (i > start) lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

// Words separated by the given characters, empty words dropped.
std::vector<std::string_view> split_words(std::string_view line, std::string_view separators) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || separators.find(line[i]) != std::string_view::npos) {
      if (i > start) words.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

std::string_view key_of(std::string_view line) {
  auto words = split_words(line, " =");
  return words.empty() ? std::string_view() : words[0];
}

// A leading decimal number (sign allowed), 0 when there is none, kept within the limit.
std::int32_t number_at(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // std::from_chars accepts a leading '-' but not '+', so a '+' is stepped over here; with no
  // digits at all v stays 0.
  if (i < text.size() && text[i] == '+') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  long long v = 0;
  auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
  // An overflowing number saturates toward its sign and the clamp below bounds ordinary ones:
  // "5000" gives 4096, "-99999999999999999999" gives -4096.
  if (r.ec == std::errc::result_out_of_range) v = negative ? -number_limit : number_limit;
  return std::int32_t(std::clamp<long long>(v, -number_limit, number_limit));
}

// The text two characters after the line's first "=".
std::string_view value_of(std::string_view line) {
  // The value is expected after "= ": in "name = x" the '=' is at 5 and the value starts at 7,
  // while "name =" gives an empty view.
  auto eq = line.find('=');
  if (eq == std::string_view::npos || eq + 2 > line.size()) return {};
  return line.substr(eq + 2);
}

// The lines of the block after line i, up to a line that is exactly "}".
std::size_t block_end(const std::vector<std::string_view>& lines, std::size_t i) {
  // The result is the index of the closing "}", or lines.size() when there is none, so a caller
  // stepping one past it skips the brace.
  std::size_t j = i + 1;
  while (j < lines.size() && lines[j] != "}") ++j;
  return j;
}

bool is_block_key(std::string_view key) {
  return key == "width" || key == "leading" || key == "trailing" || key == "kerning";
}

bool has_name_line(std::string_view text) {
  for (auto line : split_lines(text))
    if (key_of(line) == "name") return true;
  return false;
}

std::string_view as_text(std::span<const std::uint8_t> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Decodes an image by content: BMP when it starts with "BM", else TGA.
bool read_image(std::span<const std::uint8_t> bytes, bitmap_t& image) { return decode_image(bytes, image) == 0; }

}  // namespace

// The first pass reads single keys and jumps over whole blocks, the second fills glyphs and
// kerning from the blocks, so a default_leading line placed after a width block still applies.
void read_font_description(std::string_view text, font_t& font) {
  const auto lines = split_lines(text);
  std::int32_t default_leading = 0, default_trailing = 1;
  // Keys first, so every glyph record starts from the defaults.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto key = key_of(lines[i]);
    if (is_block_key(key)) {
      i = block_end(lines, i);
      continue;
    }
    const auto value = value_of(lines[i]);
    if (key == "name") font.name = std::string(value);
    else if (key == "ascent") font.ascent = number_at(value);
    else if (key == "descent") font.descent = number_at(value);
    else if (key == "space") font.space = number_at(value);
    else if (key == "default_leading") default_leading = number_at(value);
    else if (key == "default_trailing") default_trailing = number_at(value);
  }
  // Every glyph, named by a block or not, is reset to width 0 with the default leading and
  // trailing, and every kerning pair to 0, so nothing from an earlier description survives.
  for (auto& g : font.glyphs) g = {default_leading, 0, default_trailing};
  font.kerning.fill(0);

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto key = key_of(lines[i]);
    if (!is_block_key(key)) continue;
    const std::size_t end = block_end(lines, i);
    for (std::size_t j = i + 1; j < end; ++j) {
      const auto line = lines[j];
      if (key == "kerning") {
        // line[0] is the first character and line[1] the second, matching kern(): "AV-2" sets
        // kerning['V' * 256 + 'A'] to -2, and a one-character line pairs with character 0.
        const std::size_t index =
            std::size_t(std::uint8_t(line.size() > 1 ? line[1] : 0)) * 256 + std::uint8_t(line[0]);
        // Values are clamped to the int8 range, so "AV-300" stores -128; a bare two-character pair
        // stores -1.
        if (line.size() > 2) font.kerning[index] = std::int8_t(std::clamp(number_at(line.substr(2)), -128, 127));
        else if (line.size() == 2) font.kerning[index] = -1;
        continue;
      }
      const auto words = split_words(line, " ");
      // Only "character number" lines count, and the character is the first word's first byte, so
      // "Ab 5" sets 'A'.
      if (words.size() != 2) continue;
      glyph_metrics_t& g = font.glyphs[std::uint8_t(words[0][0])];
      const std::int32_t n = number_at(words[1]);
      // Anything that is not width or leading is trailing here, as kerning lines never reach this
      // point.
      if (key == "width") g.width = std::max(n, 0);
      else if (key == "leading") g.leading = n;
      else g.trailing = n;
    }
    i = end;
  }
  font.loaded = true;
}

// Nothing in font changes until both files are found and decoded; the first name found in each
// list wins.
bool load_font(font_t& font, const archive_folder_t& folder) {
  const archive_file_t* image_file = nullptr;
  std::string image_name;
  for (const char* n : {"bitmap", "bitmap.bmp", "bitmap.tga", "bitmap.lzw"})
    if ((image_file = folder.find(n))) {
      image_name = n;
      break;
    }
  const archive_file_t* text_file = nullptr;
  std::string text_name;
  for (const char* n : {"fontx", "x.txt", "x.lzw"})
    if ((text_file = folder.find(n))) {
      text_name = n;
      break;
    }
  if (!image_file || !text_file) return false;

  bitmap_t image;
  std::vector<std::uint8_t> unpacked;
  bool image_ok = false;
  if (image_name == "bitmap.bmp") {
    image_ok = decode_bmp(image_file->data, image) == 0;
  } else if (image_name == "bitmap.tga") {
    image_ok = decode_tga(image_file->data, image) == 0;
  } else if (image_name == "bitmap") {
    // A plain "bitmap" is tried as BMP or TGA first and only then as LZW-packed data.
    image_ok =
        read_image(image_file->data, image) || (lzw_decode(image_file->data, unpacked) && read_image(unpacked, image));
  } else {
    image_ok = lzw_decode(image_file->data, unpacked) && read_image(unpacked, image);
  }
  if (!image_ok) {
    log("load_font: the glyph image \"%s\" cannot be read\n", image_name.c_str());
    return false;
  }

  std::string_view text;
  // decoded_text holds the bytes that text views, so it must live until read_font_description has
  // copied what it keeps.
  std::vector<std::uint8_t> decoded_text;
  // "fontx" is read as plain text only when it has a name line; otherwise it is taken as
  // LZW-packed, like "x.lzw".
  const bool plain = text_name == "x.txt" || (text_name == "fontx" && has_name_line(as_text(text_file->data)));
  if (plain) {
    text = as_text(text_file->data);
  } else if (lzw_decode(text_file->data, decoded_text)) {
    text = as_text(decoded_text);
  } else {
    log("load_font: the description \"%s\" cannot be read\n", text_name.c_str());
    return false;
  }

  // Only alpha remains of the glyph pixels.
  for (std::int32_t y = 0; y < image.height; ++y)
    for (std::int32_t x = 0; x < image.width; ++x) image.row32(y)[x] &= 0xFF000000u;
  font.glyph_image = std::move(image);
  font.height = font.glyph_image.height;
  read_font_description(text, font);

  // Characters 33 to 126 lie side by side in the strip; none may reach past it.
  std::int32_t x = 0;
  // Positions run left to right in character order: in an image 100 wide, a glyph at x = 95 with
  // width 8 is cut to 5, and every later glyph gets width 0.
  for (int c = 33; c <= 126; ++c) {
    auto& g = font.glyphs[std::size_t(c)];
    font.glyph_positions[std::size_t(c)] = x;
    g.width = std::clamp(g.width, 0, font.glyph_image.width - x);
    x += g.width;
  }
  return true;
}

}  // namespace qo
