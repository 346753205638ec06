// Image decoders on hand-built and damaged files: result codes, bounds, and the pixel rules
// (palette alpha kept, 24-bit pixels with alpha 0, row order by the sign of the height or the
// origin bit, run-length packets cut at the last pixel, 16-bit pixels with their top bit as alpha).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/image_codec.h"
#include "tests/support/fixture_images.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

void put32(bytes_t& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

TEST(image_codec, bmp_damage_gives_its_code) {
  const auto pic = fixture::make_picture(9, 5, 2);
  const bytes_t good4 = fixture::make_bmp(pic, 4);
  struct case_t {
    const char* what;
    bytes_t bytes;
    int code;
  };
  std::vector<case_t> cases;
  cases.push_back({"53 bytes", bytes_t(good4.begin(), good4.begin() + 53), qo::bmp_code::short_header});
  {
    bytes_t b = good4;
    b[1] = 'X';
    cases.push_back({"no signature", b, qo::bmp_code::not_bmp});
  }
  {
    bytes_t b = good4;
    b[28] = 16;
    cases.push_back({"16 bits", b, qo::bmp_code::unsupported});
  }
  {
    bytes_t b = good4;
    put32(b, 14, 12);
    cases.push_back({"12-byte header", b, qo::bmp_code::unsupported});
  }
  {
    bytes_t b = good4;
    b[30] = 2;  // RLE4
    cases.push_back({"run-length", b, qo::bmp_code::unsupported});
  }
  cases.push_back({"last row short", bytes_t(good4.begin(), good4.end() - 4), qo::bmp_code::truncated});
  {
    bytes_t b = good4;
    put32(b, 10, 0xFFFFFFF0u);
    cases.push_back({"pixel offset beyond", b, qo::bmp_code::truncated});
  }
  {
    bytes_t b = good4;
    put32(b, 46, 2);  // two colours, but indices up to 15 are used
    cases.push_back({"index beyond table", b, qo::bmp_code::bad_colour_index});
  }
  {
    bytes_t b = good4;
    put32(b, 14, 0x7FFFFFF0u);  // colour table would start past the data
    cases.push_back({"header size beyond", b, qo::bmp_code::truncated});
  }
  for (auto [w, h] : {std::pair{0, 5}, {9, 0}, {-9, 5}, {70000, 5}, {9, 70000}}) {
    bytes_t b = good4;
    put32(b, 18, std::uint32_t(w));
    put32(b, 22, std::uint32_t(h));
    cases.push_back({"size", b, qo::bmp_code::bad_size});
  }
  {
    // A 32-bit picture claiming far more rows than it holds fails before allocating.
    bytes_t b = fixture::make_bmp(pic, 32);
    put32(b, 18, 16000);
    put32(b, 22, 16000);
    cases.push_back({"huge 32-bit", b, qo::bmp_code::truncated});
  }
  for (const auto& c : cases) {
    qo::bitmap_t out;
    EXPECT_EQ(qo::decode_bmp(c.bytes, out), c.code) << c.what;
  }
}

// A cut file either fails or, when only a last row's padding went, gives the same picture.
TEST(image_codec, truncated_files_fail_cleanly) {
  const auto pic = fixture::make_picture(13, 7, 4);
  const bytes_t files[] = {fixture::make_bmp(pic, 1), fixture::make_bmp(pic, 8), fixture::make_bmp(pic, 24),
                           fixture::make_tga(pic, 16, true, false), fixture::make_tga(pic, 32, false, true)};
  for (const auto& f : files) {
    qo::bitmap_t whole;
    ASSERT_EQ(qo::decode_image(f, whole), 0);
    for (std::size_t n = 0; n + 1 < f.size(); ++n) {
      bytes_t cut(f.begin(), f.begin() + n);
      qo::bitmap_t b;
      if (qo::decode_image(cut, b) == 0) {
        ASSERT_EQ(b.byte_count(), whole.byte_count());
        EXPECT_EQ(0, std::memcmp(b.pixels, whole.pixels, b.byte_count())) << "length " << n << " of " << f.size();
      }
    }
  }
}

TEST(image_codec, bmp_pixels_follow_the_palette_and_row_order) {
  // The alpha byte of a palette entry is kept: white with alpha 0x39.
  fixture::picture_t pic{2, 2, bytes_t(16, 0)};
  bytes_t b = fixture::make_bmp(pic, 4);
  put32(b, 54, 0x39FFFFFFu);
  qo::bitmap_t out;
  ASSERT_EQ(qo::decode_image(b, out), 0);
  EXPECT_EQ(out.row32(1)[1], 0x39FFFFFFu);
  // 24-bit pixels get alpha 0; a negative height stores the top row first.
  pic.rgba = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  for (bool top_down : {false, true}) {
    ASSERT_EQ(qo::decode_image(fixture::make_bmp(pic, 24, top_down), out), 0);
    EXPECT_EQ(out.row32(0)[0], 0x00010203u);
    EXPECT_EQ(out.row32(1)[1], 0x000A0B0Cu);
  }
}

bytes_t tga_header(std::uint8_t type, int bits, int w, int h, std::uint8_t descriptor) {
  bytes_t b(18, 0);
  b[2] = type;
  b[12] = std::uint8_t(w);
  b[14] = std::uint8_t(h);
  b[16] = std::uint8_t(bits);
  b[17] = descriptor;
  return b;
}

TEST(image_codec, tga_packets_pixels_and_row_order) {
  // 0x83 repeats one pixel four times, 0x03 brings four literal pixels.
  bytes_t b = tga_header(10, 24, 4, 2, 0x20);
  b.insert(b.end(), {0x83, 1, 2, 3, 0x03, 4, 0, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0});
  qo::bitmap_t out;
  ASSERT_EQ(qo::decode_tga(b, out), 0);
  EXPECT_EQ(out.row32(0)[3], 0xFF030201u);
  EXPECT_EQ(out.row32(1)[0], 0xFF000004u);
  EXPECT_EQ(out.row32(1)[3], 0xFF000007u);
  // A packet running past the last pixel is cut there.
  b = tga_header(10, 24, 2, 1, 0x20);
  b.insert(b.end(), {0xFF, 9, 9, 9});
  ASSERT_EQ(qo::decode_tga(b, out), 0);
  EXPECT_EQ(out.row32(0)[1], 0xFF090909u);
  // 16 bits: top bit and the five lowest set gives alpha 0xFF, blue 0xF8.
  b = tga_header(2, 16, 1, 2, 0x00);
  b.insert(b.end(), {0x1F, 0x80, 0x00, 0x7C});
  ASSERT_EQ(qo::decode_tga(b, out), 0);
  EXPECT_EQ(out.row32(1)[0], 0xFF0000F8u);  // bottom-first: the first pixel ends in the last row
  EXPECT_EQ(out.row32(0)[0], 0x00F80000u);
}

TEST(image_codec, tga_damage_gives_its_code) {
  struct case_t {
    const char* what;
    bytes_t bytes;
    int code;
  };
  std::vector<case_t> cases;
  cases.push_back({"17 bytes", bytes_t(17, 0), qo::tga_code::short_header});
  {
    bytes_t b = tga_header(2, 24, 1, 1, 0);
    b[0] = 200;
    b.resize(100);
    cases.push_back({"identification beyond", b, qo::tga_code::id_beyond});
  }
  {
    bytes_t b = tga_header(2, 24, 1, 1, 0);
    b[1] = 1;
    b[5] = 0xFF;
    b[7] = 24;
    b.resize(100);
    cases.push_back({"colour map beyond", b, qo::tga_code::map_beyond});
  }
  for (auto [type, bits] : {std::pair{1, 8}, {3, 8}, {9, 8}, {11, 8}, {2, 8}, {2, 15}, {10, 48}}) {
    bytes_t b = tga_header(std::uint8_t(type), bits, 1, 1, 0);
    b.resize(30);
    cases.push_back({"type or depth", b, qo::tga_code::unsupported});
  }
  {
    bytes_t b = tga_header(2, 32, 4, 4, 0);
    b.resize(18 + 63);
    cases.push_back({"raw pixels short", b, qo::tga_code::truncated});
  }
  {
    bytes_t b = tga_header(10, 24, 4, 4, 0);
    b.insert(b.end(), {0x85, 1, 2, 3, 0x05, 1, 2});
    cases.push_back({"literal packet short", b, qo::tga_code::truncated});
  }
  {
    bytes_t b = tga_header(10, 24, 255, 255, 0);
    b[13] = 0x3F;
    b[15] = 0x3F;
    b.insert(b.end(), {0xFF, 1, 2, 3});
    cases.push_back({"large picture, few packets", b, qo::tga_code::truncated});
  }
  {
    bytes_t b = tga_header(2, 24, 0, 5, 0);
    b[12] = 0;
    b[13] = 0;
    b[14] = 0xFF;
    b[15] = 0xFF;
    b.resize(64);
    cases.push_back({"too tall", b, qo::tga_code::bad_size});
  }
  for (const auto& c : cases) {
    qo::bitmap_t out;
    EXPECT_EQ(qo::decode_tga(c.bytes, out), c.code) << c.what;
  }
}

TEST(image_codec, tga_writer_packets) {
  qo::bitmap_t b;
  ASSERT_TRUE(b.size(2, 1, 4));
  b.row32(0)[0] = b.row32(0)[1] = 0x80112233u;
  bytes_t t = qo::encode_tga(b);
  ASSERT_EQ(t.size(), 18u + 5u);
  EXPECT_EQ(t[2], 10);
  EXPECT_EQ(t[16], 32);
  EXPECT_EQ(t[17], 0x20);
  EXPECT_EQ(t[18], 0x81);
  EXPECT_EQ(t[22], 0x80);
  // A raw packet stops before a pair of equal pixels; long runs split at 128.
  ASSERT_TRUE(b.size(135, 1, 4));
  const std::uint32_t row[5] = {1, 2, 3, 3, 3};
  for (int x = 0; x < 135; ++x) b.row32(0)[x] = x < 5 ? row[x] : 7;
  t = qo::encode_tga(b);
  const bytes_t want_headers = {0x01, 0x82, 0xFF, 0x81};
  std::size_t at = 18;
  for (std::uint8_t h : want_headers) {
    ASSERT_LT(at, t.size());
    EXPECT_EQ(t[at], h);
    at += 1 + 4 * ((h & 0x80) ? 1 : (h + 1));
  }
  EXPECT_EQ(at, t.size());
  qo::bitmap_t back;
  ASSERT_EQ(qo::decode_image(t, back), 0);
  EXPECT_EQ(0, std::memcmp(back.pixels, b.pixels, b.byte_count()));
}

TEST(image_codec, jpeg_structure_damage_gives_its_code) {
  struct case_t {
    const char* what;
    bytes_t bytes;
    int code;
  };
  const bytes_t sof = {0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
  auto with = [](std::initializer_list<bytes_t> parts) {
    bytes_t b = {0xFF, 0xD8};
    for (auto& p : parts)
      for (auto v : p) b.push_back(v);
    return b;
  };
  const case_t cases[] = {
      {"two bytes", {0xFF, 0xD8}, qo::jpeg_code::short_data},
      {"no start marker", {0x00, 0xD8, 0xFF, 0xD9}, qo::jpeg_code::not_jpeg},
      {"end before frame", with({{0xFF, 0xD9}}), qo::jpeg_code::no_frame},
      {"scan before frame", with({{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0}}), qo::jpeg_code::no_frame},
      {"segment past the end", with({{0xFF, 0xE0, 0x40, 0}}), qo::jpeg_code::no_frame},
      {"16-bit table", with({{0xFF, 0xDB, 0, 3, 0x10}}), qo::jpeg_code::unsupported},
      {"12-bit frame", with({{0xFF, 0xC0, 0, 11, 12, 0, 8, 0, 8, 1, 1, 0x11, 0}}), qo::jpeg_code::unsupported},
      {"zero width", with({{0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 0, 1, 1, 0x11, 0}}), qo::jpeg_code::bad_size},
      {"sampling 0", with({{0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x01, 0}}), qo::jpeg_code::damaged},
      {"scan without tables", with({sof, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0}}), qo::jpeg_code::damaged},
      {"over-full Huffman table",
       with({{0xFF, 0xC4, 0, 22, 0x00, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}}),
       qo::jpeg_code::damaged},
      {"frame without scan", with({sof}), qo::jpeg_code::truncated},
  };
  for (const auto& c : cases) {
    qo::bitmap_t out;
    EXPECT_EQ(qo::decode_jpeg(c.bytes, out), c.code) << c.what;
  }
}

// The fuzzer's seeds and the inputs it once failed on (named regression-*).
TEST(image_codec, fuzz_corpus_decodes_without_fault) {
  const std::string dir = std::string(NAVERO_SOURCE_DIR) + "/fuzz/corpus/decode_image";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes_t bytes((std::istreambuf_iterator<char>(in)), {});
    qo::bitmap_t b;
    const int code = qo::decode_any_image(bytes, b);
    const bool regression = entry.path().filename().string().rfind("regression-", 0) == 0;
    if (!regression) {
      EXPECT_EQ(code, 0) << entry.path();
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(image_codec, decode_image_reads_bmp_and_tga_only) {
  qo::bitmap_t out;
  const bytes_t jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_EQ(qo::decode_image(jpeg, out), -1);
  EXPECT_EQ(qo::decode_image(nullptr, 0, out), -1);
  // A TGA header whose pixels are missing entirely is not taken for a TGA.
  EXPECT_EQ(qo::decode_image(tga_header(2, 24, 1, 1, 0), out), -1);
  EXPECT_STREQ(qo::image_code_text(qo::image_format_t::tga, qo::tga_code::truncated), "pixel data ends early");
}

}  // namespace
