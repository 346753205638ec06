// Build-time tool: turns the drawn font (resources/font_11.txt) into the glyph strip, the font
// description and the "xarc" archive with LZW members, written as a C++ header the program carries.
//
// Usage: font_tool SOURCE OUT_DIR   (writes OUT_DIR/builtin_font.h, OUT_DIR/font/bitmap.bmp,
//                                    OUT_DIR/font/fontx.txt)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lzw.h"

namespace {

struct glyph_t {
  int width = 0;
  std::vector<std::uint8_t> alpha;  // 0..15, rows of `width`
  bool defined = false;
};

struct font_source_t {
  std::vector<std::string> key_lines;
  int ascent = 0, descent = 0;
  glyph_t glyphs[128];
  std::map<char, int> leading, trailing;
  std::vector<std::string> kerning;
};

bool fail(const std::string& why) {
  std::fprintf(stderr, "font_tool: %s\n", why.c_str());
  return false;
}

// "path:line: " followed by the parts.
template <typename... T>
bool fail_at(const std::string& path, std::size_t line, const T&... parts) {
  std::ostringstream s;
  s << path << ":" << line << ": ";
  (s << ... << parts);
  return fail(s.str());
}

std::vector<std::string> split_spaces(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int key_number(const std::string& line) {
  auto eq = line.find('=');
  return eq == std::string::npos ? 0 : std::atoi(line.c_str() + eq + 1);
}

bool parse_source(const std::string& path, font_source_t& font) {
  std::ifstream in(path);
  if (!in) return fail("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    auto words = split_spaces(line);
    if (words[0] == "glyphs") {
      const int rows = font.ascent + font.descent;
      if (rows <= 0) return fail_at(path, i + 1, "ascent and descent must come before the glyphs");
      std::vector<char> chars;
      for (std::size_t k = 1; k < words.size(); ++k) {
        if (words[k].size() != 1 || words[k][0] < 33 || words[k][0] > 126)
          return fail_at(path, i + 1, "\"", words[k], "\" is not one printable character");
        chars.push_back(words[k][0]);
      }
      for (int r = 0; r < rows; ++r) {
        if (++i >= lines.size()) return fail_at(path, i, "the block has fewer than ", rows, " rows");
        auto groups = split_spaces(lines[i]);
        if (groups.size() != chars.size())
          return fail_at(path, i + 1, groups.size(), " column groups for ", chars.size(), " characters");
        for (std::size_t k = 0; k < chars.size(); ++k) {
          glyph_t& g = font.glyphs[int(chars[k])];
          if (r == 0) {
            if (g.defined) return fail_at(path, i + 1, "'", chars[k], "' is drawn twice");
            g = {int(groups[k].size()), {}, true};
          }
          if (int(groups[k].size()) != g.width) return fail_at(path, i + 1, "'", chars[k], "' changes its width");
          for (char c : groups[k]) {
            if (c != '#' && c != '+' && c != '.') return fail_at(path, i + 1, "unknown pixel '", c, "'");
            g.alpha.push_back(c == '#' ? 15 : c == '+' ? 8 : 0);
          }
        }
      }
    } else if (words[0] == "leading" || words[0] == "trailing") {
      if (words.size() != 3 || words[1].size() != 1) return fail_at(path, i + 1, "expected \"", words[0], " C N\"");
      (words[0] == "leading" ? font.leading : font.trailing)[words[1][0]] = std::atoi(words[2].c_str());
    } else if (words[0] == "kerning") {
      while (++i < lines.size() && lines[i] != "}") {
        if (lines[i].size() < 2) return fail_at(path, i + 1, "a kerning pair needs two characters");
        font.kerning.push_back(lines[i]);
      }
    } else if (line.find('=') != std::string::npos) {
      font.key_lines.push_back(line);
      if (words[0] == "ascent") font.ascent = key_number(line);
      if (words[0] == "descent") font.descent = key_number(line);
    } else {
      return fail_at(path, i + 1, "cannot read \"", line, "\"");
    }
  }
  for (int c = 33; c <= 126; ++c)
    if (!font.glyphs[c].defined) return fail_at(path, lines.size(), "'", char(c), "' is not drawn");
  return true;
}

void put16(std::vector<std::uint8_t>& v, unsigned x) {
  v.push_back(std::uint8_t(x));
  v.push_back(std::uint8_t(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}

// The strip: characters 33 to 126 side by side, 4 bits per pixel, bottom row first.
std::vector<std::uint8_t> glyph_strip_bmp(const font_source_t& font) {
  const int height = font.ascent + font.descent;
  int width = 0;
  for (int c = 33; c <= 126; ++c) width += font.glyphs[c].width;
  std::vector<std::uint8_t> index(std::size_t(width) * height);
  for (int c = 33, x0 = 0; c <= 126; x0 += font.glyphs[c].width, ++c)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < font.glyphs[c].width; ++x)
        index[std::size_t(y) * width + x0 + x] = font.glyphs[c].alpha[std::size_t(y) * font.glyphs[c].width + x];
  const std::size_t stride = ((std::size_t(width) + 1) / 2 + 3) & ~std::size_t(3);
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  put32(bmp, std::uint32_t(54 + 64 + stride * height));
  put32(bmp, 0);
  put32(bmp, 54 + 64);
  put32(bmp, 40);
  put32(bmp, std::uint32_t(width));
  put32(bmp, std::uint32_t(height));
  put16(bmp, 1);
  put16(bmp, 4);
  for (int i = 0; i < 6; ++i) put32(bmp, i == 4 ? 16 : 0);  // compression .. colours used
  for (std::uint32_t i = 0; i < 16; ++i) put32(bmp, (i * 17) << 24 | 0xFFFFFFu);
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < width; ++x)
      row[std::size_t(x) / 2] |= std::uint8_t(index[std::size_t(y) * width + x] << (x % 2 ? 0 : 4));
    bmp.insert(bmp.end(), row.begin(), row.end());
  }
  return bmp;
}

std::string description(const font_source_t& font) {
  std::string d;
  for (const auto& l : font.key_lines) d += l + "\n";
  d += "width {\n";
  for (int c = 33; c <= 126; ++c) d += std::string(1, char(c)) + " " + std::to_string(font.glyphs[c].width) + "\n";
  d += "}\n";
  for (auto [key, table] : {std::pair{"leading", &font.leading}, {"trailing", &font.trailing}}) {
    if (table->empty()) continue;
    d += std::string(key) + " {\n";
    for (auto [c, n] : *table) d += std::string(1, c) + " " + std::to_string(n) + "\n";
    d += "}\n";
  }
  d += "kerning {\n";
  for (const auto& k : font.kerning) d += k + "\n";
  d += "}\n";
  return d;
}

void chunk(std::vector<std::uint8_t>& out, const char* tag, const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), tag, tag + 4);
  put32(out, std::uint32_t(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> file_chunk_body(const std::string& name, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> body;
  std::vector<std::uint8_t> n(name.begin(), name.end());
  n.push_back(0);
  chunk(body, "name", n);
  chunk(body, "data", data);
  return body;
}

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out) || fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_tool SOURCE OUT_DIR\n");
    return 2;
  }
  font_source_t font;
  if (!parse_source(argv[1], font)) return 1;
  const std::string dir = std::string(argv[2]) + "/";
  const auto bmp = glyph_strip_bmp(font);
  const std::string text = description(font);
  const std::vector<std::uint8_t> text_bytes(text.begin(), text.end());

  std::vector<std::uint8_t> folder;
  put32(folder, 2);
  chunk(folder, "file", file_chunk_body("bitmap.lzw", qo::lzw_encode(bmp)));
  chunk(folder, "file", file_chunk_body("x.lzw", qo::lzw_encode(text_bytes)));
  std::vector<std::uint8_t> archive;
  chunk(archive, "xarc", folder);

  std::string header =
      "// Generated by tools/font_tool from resources/font_11.txt; do not edit.\n"
      "#pragma once\n#include <cstdint>\n\nnamespace qo::generated {\n\n"
      "inline constexpr std::uint8_t builtin_archive[] = {";
  for (std::size_t i = 0; i < archive.size(); ++i) {
    header += (i % 20 ? " " : "\n    ") + std::to_string(archive[i]) + ",";
  }
  header += "\n};\n\n}  // namespace qo::generated\n";
  const std::vector<std::uint8_t> header_bytes(header.begin(), header.end());
  std::error_code ec;
  std::filesystem::create_directories(dir + "font", ec);
  if (!write_bytes(dir + "font/bitmap.bmp", bmp) || !write_bytes(dir + "font/fontx.txt", text_bytes)) return 1;
  // Written last under a temporary name, so a failed run never leaves half a header.
  if (!write_bytes(dir + "builtin_font.h.tmp", header_bytes)) return 1;
  std::filesystem::rename(dir + "builtin_font.h.tmp", dir + "builtin_font.h", ec);
  if (ec) return fail("cannot rename the header"), 1;
  return 0;
}
