// Our BMP, TGA and JPEG decoders and TGA writer against ImageMagick and libjpeg-turbo's tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/image_codec.h"
#include "tests/foundation/outside_tools.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_images.h"

namespace {

// Copies the characters of a string into a byte vector, since the fixture readers return file
// contents as std::string.
std::vector<std::uint8_t> as_bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Reads the whole file and runs the given decoder on it. The bitmap is returned even when decoding
// failed, so callers must check `code` first. Lambdas without captures convert to this
// function-pointer parameter.
qo::bitmap_t decode_file(const std::string& path, int (*decode)(std::span<const std::uint8_t>, qo::bitmap_t&),
                         int& code) {
  auto bytes = as_bytes(fixture::read_file(path));
  qo::bitmap_t b;
  code = decode(bytes, b);
  return b;
}

// ImageMagick's reading of a file as 8-bit RGBA. Its TGA reader only records a
// bottom-left origin, so the rows are put in display order explicitly.
bool magick_rgba(const std::string& path, const std::string& dir, std::vector<std::uint8_t>& rgba) {
  // One fixed file name in `dir`, so each call overwrites the previous reference.
  const std::string raw = dir + "magick.rgba";
  // -auto-orient applies the recorded origin, and "rgba:" writes headerless 8-bit RGBA, top row
  // first, 4 bytes a pixel. A failed run has already been reported by run_tool, so this only
  // returns false.
  if (!outside::run_tool("convert", {path, "-auto-orient", "-depth", "8", "rgba:" + raw})) return false;
  rgba = as_bytes(fixture::read_file(raw));
  return true;
}

// Has ImageMagick convert dir + "src.pam" with the options into name ("FORMAT:file", the file
// put in dir); file receives the written path.
bool magick_write(const std::string& dir, const char* name, const std::vector<std::string>& options,
                  std::string& file) {
  // `name` must contain a colon. For "BMP3:1.bmp", `file` becomes dir + "1.bmp" and the output
  // argument becomes "BMP3:" + dir + "1.bmp".
  const char* colon = std::strchr(name, ':');
  file = dir + (colon + 1);
  std::vector<std::string> args = {dir + "src.pam"};
  // The options sit between the input and the output, where convert applies them to the read
  // image.
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(std::string(name, colon + 1) + file);
  return outside::run_tool("convert", args);
}

// Compares channels of our bitmap with RGBA bytes; `alpha` includes the fourth channel.
void expect_same_pixels(const qo::bitmap_t& b, const std::vector<std::uint8_t>& rgba, bool alpha,
                        const std::string& what, bool five_bit = false) {
  // A size mismatch aborts this helper before any indexing. ASSERT in a void function only returns
  // from it, so the caller continues.
  ASSERT_EQ(rgba.size(), std::size_t(b.width) * b.height * 4) << what;
  int bad = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t ours = b.row32(y)[x];
      const std::uint8_t* ref = &rgba[(std::size_t(y) * b.width + x) * 4];
      // Our pixels pack alpha in the top byte, then red, green and blue. Unpacking into R, G, B, A
      // matches the byte order of the reference.
      const int o[4] = {int(ours >> 16 & 255), int(ours >> 8 & 255), int(ours & 255), int(ours >> 24)};
      for (int c = 0; c < (alpha ? 4 : 3); ++c) {
        int want = ref[c];
        // 5-bit channels: we widen c to c * 8, ImageMagick to round(c * 255 / 31).
        if (five_bit && c < 3) want = int(std::lround(want * 31.0 / 255.0)) * 8;
        // Every mismatch is counted, but only the first five are printed, which keeps a wholly
        // wrong image from flooding the log.
        if (o[c] != want && bad++ < 5)
          ADD_FAILURE() << what << " pixel (" << x << "," << y << ") channel " << c << ": ours " << o[c]
                        << ", reference " << want;
      }
    }
  EXPECT_EQ(bad, 0) << what;
}

TEST(image_outside, bmp_variants_match_imagemagick) {
  if (!outside::available("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string dir = fixture::temp_folder("bmp_outside");
  auto pic = fixture::make_picture(37, 23, 5);
  fixture::write_file(dir + "src.pam", fixture::encode_pam(pic));
  struct case_t {
    const char* name;
    std::vector<std::string> options;
    int bits;
  };
  // `bits` is the depth each option set is meant to produce. It is checked against the file, so a
  // depth ImageMagick picked on its own cannot pass silently.
  const case_t cases[] = {
      {"BMP3:1.bmp", {"-monochrome"}, 1},
      {"BMP3:4.bmp", {"-alpha", "off", "-colors", "16"}, 4},
      {"BMP3:8.bmp", {"-alpha", "off", "-colors", "200", "-compress", "None"}, 8},
      {"BMP3:24.bmp", {"-alpha", "off", "-type", "truecolor"}, 24},
      {"BMP:32.bmp", {"-type", "truecolormatte"}, 32},         // large header, bit fields
      {"BMP:4v5.bmp", {"-alpha", "off", "-colors", "12"}, 4},  // colour table after a 124-byte header
  };
  for (const auto& c : cases) {
    std::string file;
    ASSERT_TRUE(magick_write(dir, c.name, c.options, file));
    auto bytes = as_bytes(fixture::read_file(file));
    // 54 bytes is the BMP file header plus the 40-byte info header. Byte 28 is the bits-per-pixel
    // field inside it.
    ASSERT_GE(bytes.size(), 54u) << c.name;
    ASSERT_EQ(bytes[28], c.bits) << c.name << ": ImageMagick wrote another depth";
    qo::bitmap_t b;
    ASSERT_EQ(qo::decode_image(bytes, b), 0) << c.name;
    std::vector<std::uint8_t> ref;
    ASSERT_TRUE(magick_rgba(file, dir, ref));
    // Alpha is compared only for the 32-bit file. The other variants have no alpha to compare.
    expect_same_pixels(b, ref, c.bits == 32, c.name);
  }
}

// This test does not skip up front: the decoder is exercised with or without ImageMagick, and the
// skip is reported only at the end.
TEST(image_outside, hand_built_bmps_match_imagemagick) {
  const std::string dir = fixture::temp_folder("bmp_hand");
  auto pic = fixture::make_picture(29, 13, 8);
  const bool magick = outside::available("convert");
  for (int bits : {1, 4, 8, 24, 32})
    for (bool top_down : {false, true}) {
      // The file name encodes depth and row order, e.g. "h8t.bmp" for 8 bits stored top-down.
      const std::string file = dir + "h" + std::to_string(bits) + (top_down ? "t" : "b") + ".bmp";
      auto bytes = fixture::make_bmp(pic, bits, top_down);
      fixture::write_file(file, bytes);
      qo::bitmap_t b;
      ASSERT_EQ(qo::decode_image(bytes, b), 0) << file;
      std::vector<std::uint8_t> ref;
      if (magick) {
        ASSERT_TRUE(magick_rgba(file, dir, ref));
        // Only colour is compared, because the palette alpha checked below is the decoder's own
        // and not what ImageMagick reports.
        expect_same_pixels(b, ref, false, file);
      }
      // Palette alpha is kept by the decoder itself.
      if (bits <= 8) {
        // For palette depths, the top-left pixel must equal the fixture's palette entry for that
        // pixel's index, including its alpha byte.
        std::uint32_t want = fixture::bmp_palette(fixture::bmp_index(&pic.rgba[0], bits), bits);
        EXPECT_EQ(b.row32(0)[0], want) << file;
      }
    }
  // Skipping after the checks leaves their results in force while marking that the outside
  // comparison did not run.
  if (!magick) GTEST_SKIP() << "ImageMagick is not installed: the decoder was checked on its own only";
}

TEST(image_outside, tga_variants_match_imagemagick) {
  if (!outside::available("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string dir = fixture::temp_folder("tga_outside");
  auto pic = fixture::make_picture(41, 19, 3);
  fixture::write_file(dir + "src.pam", fixture::encode_pam(pic));
  struct magick_case_t {
    const char* name;
    std::vector<std::string> options;
    bool alpha;
  };
  const magick_case_t cases[] = {
      {"TGA:24.tga", {"-alpha", "off", "-type", "truecolor"}, false},
      {"TGA:24r.tga", {"-alpha", "off", "-type", "truecolor", "-compress", "RLE"}, false},
      {"TGA:32.tga", {"-type", "truecolormatte"}, true},
      {"TGA:32r.tga", {"-type", "truecolormatte", "-compress", "RLE"}, true},
  };
  for (const auto& c : cases) {
    std::string file;
    ASSERT_TRUE(magick_write(dir, c.name, c.options, file));
    qo::bitmap_t b;
    // A value no success can have, so a decoder that never sets `code` fails the assertion.
    int code = -9;
    b = decode_file(
        file, [](std::span<const std::uint8_t> s, qo::bitmap_t& out) { return qo::decode_image(s, out); }, code);
    ASSERT_EQ(code, 0) << c.name;
    std::vector<std::uint8_t> ref;
    ASSERT_TRUE(magick_rgba(file, dir, ref));
    expect_same_pixels(b, ref, c.alpha, c.name);
  }
  // Our own files cover 16 bits and both row orders.
  for (int bits : {16, 24, 32})
    for (bool rle : {false, true})
      for (bool top : {false, true}) {
        const std::string file = dir + "h" + std::to_string(bits) + (rle ? "r" : "u") + (top ? "t" : "b") + ".tga";
        auto bytes = fixture::make_tga(pic, bits, rle, top);
        fixture::write_file(file, bytes);
        qo::bitmap_t b;
        ASSERT_EQ(qo::decode_image(bytes, b), 0) << file;
        std::vector<std::uint8_t> ref;
        ASSERT_TRUE(magick_rgba(file, dir, ref));
        // 16-bit TGA stores 5 bits a colour channel, so the reference is rounded the way our
        // decoder widens. Alpha is compared only for 32 bits.
        expect_same_pixels(b, ref, bits == 32, file, bits == 16);
      }
}

TEST(image_outside, written_tga_reads_back_in_imagemagick) {
  if (!outside::available("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string dir = fixture::temp_folder("tga_writer");
  auto pic = fixture::make_picture(53, 17, 11);
  qo::bitmap_t b;
  // A bitmap with 4 bytes a pixel. size() reports failure, which would stop the test.
  ASSERT_TRUE(b.size(pic.width, pic.height, 4));
  for (int i = 0; i < pic.width * pic.height; ++i) {
    const std::uint8_t* c = &pic.rgba[std::size_t(i) * 4];
    // Packs each RGBA byte quartet into the alpha-high word that expect_same_pixels unpacks, so
    // the bitmap itself serves as the expected image.
    reinterpret_cast<std::uint32_t*>(b.pixels)[i] = std::uint32_t(c[3]) << 24 | c[0] << 16 | c[1] << 8 | c[2];
  }
  ASSERT_TRUE(qo::write_tga(b, dir + "w.tga"));
  std::vector<std::uint8_t> ref;
  ASSERT_TRUE(magick_rgba(dir + "w.tga", dir, ref));
  // Alpha is included, so the writer must keep the fourth channel.
  expect_same_pixels(b, ref, true, "written TGA");
}

// ---- JPEG against djpeg ----------------------------------------------------------------

struct jpeg_case_t {
  const char* name;
  int width, height;
  bool gray;
  // Options passed to cjpeg ahead of the output and input file arguments.
  std::vector<std::string> cjpeg;
};

void check_jpeg_against_djpeg(const jpeg_case_t& c, const std::string& dir) {
  // The third argument depends on the size. For 64x48 it is 64 * 31 + 48 = 2032.
  auto pic = fixture::make_picture(c.width, c.height, std::uint32_t(c.width * 31 + c.height));
  // Grayscale cases feed cjpeg a one-channel PGM; colour cases feed it a PPM.
  const std::string src = dir + c.name + (c.gray ? ".pgm" : ".ppm");
  const std::string jpg = dir + c.name + ".jpg";
  const std::string ref_file = dir + c.name + ".pnm";
  fixture::write_file(src, c.gray ? fixture::encode_pgm(pic) : fixture::encode_ppm(pic));
  std::vector<std::string> args = c.cjpeg;
  args.insert(args.end(), {"-outfile", jpg, src});
  ASSERT_TRUE(outside::run_tool("cjpeg", args));
  // djpeg's decode of the same JPEG is the reference, so both sides start from identical
  // compressed data.
  ASSERT_TRUE(outside::run_tool("djpeg", {"-pnm", "-outfile", ref_file, jpg}));
  outside::pnm_t ref;
  // parse_pnm widens grayscale to RGB triples, so colour and gray cases share the three-channel
  // comparison below.
  ASSERT_TRUE(outside::parse_pnm(fixture::read_file(ref_file), ref)) << c.name;

  auto bytes = as_bytes(fixture::read_file(jpg));
  qo::bitmap_t b;
  ASSERT_EQ(qo::decode_jpeg(bytes, b), qo::jpeg_code::ok) << c.name;
  ASSERT_EQ(b.width, ref.width);
  ASSERT_EQ(b.height, ref.height);
  int worst = 0;
  double sum = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t p = b.row32(y)[x];
      const int ours[3] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
      // JPEG carries no alpha, so every decoded pixel must be opaque.
      EXPECT_EQ(p >> 24, 0xFFu);
      for (int k = 0; k < 3; ++k) {
        int d = std::abs(ours[k] - ref.rgb[(std::size_t(y) * b.width + x) * 3 + k]);
        worst = std::max(worst, d);
        sum += d;
      }
    }
  // The mean runs over every channel sample. Small per-sample differences up to 3 are tolerated,
  // but an average below 1 keeps them rare.
  const double mean = sum / (double(b.width) * b.height * 3);
  EXPECT_LE(worst, 3) << c.name;
  EXPECT_LT(mean, 1.0) << c.name;
}

TEST(image_outside, jpeg_matches_djpeg) {
  if (!outside::available("cjpeg") || !outside::available("djpeg"))
    GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
  const std::string dir = fixture::temp_folder("jpeg_outside");
  // Cases cover each chroma subsampling, sizes that are not whole MCUs (down to 1x1), restart
  // intervals in MCU rows and in blocks ("3B"), extreme qualities and optimised Huffman tables.
  const jpeg_case_t cases[] = {
      {"s444", 64, 48, false, {"-sample", "1x1"}},
      {"s422", 64, 48, false, {"-sample", "2x1"}},
      {"s420", 64, 48, false, {"-sample", "2x2"}},
      {"s440", 64, 48, false, {"-sample", "1x2"}},
      {"s411", 64, 48, false, {"-sample", "4x1"}},
      {"gray", 64, 48, true, {"-grayscale"}},
      {"odd444", 37, 23, false, {"-sample", "1x1"}},
      {"odd422", 37, 23, false, {"-sample", "2x1"}},
      {"odd420", 37, 23, false, {"-sample", "2x2"}},
      {"odd_gray", 19, 7, true, {"-grayscale"}},
      {"tiny420", 1, 1, false, {"-sample", "2x2"}},
      {"narrow420", 3, 45, false, {"-sample", "2x2"}},
      {"restart_rows", 77, 61, false, {"-sample", "2x2", "-restart", "1"}},
      {"restart_blocks", 77, 61, false, {"-sample", "2x1", "-restart", "3B"}},
      {"restart_gray", 50, 50, true, {"-grayscale", "-restart", "7B"}},
      {"quality100", 40, 40, false, {"-quality", "100"}},
      {"quality5", 40, 40, false, {"-quality", "5", "-baseline"}},
      {"optimized", 70, 30, false, {"-optimize", "-sample", "2x2"}},
      {"large", 640, 480, false, {"-sample", "2x2", "-quality", "85"}},
  };
  for (const auto& c : cases) {
    // Failures raised inside the helper carry the case name.
    SCOPED_TRACE(c.name);
    check_jpeg_against_djpeg(c, dir);
  }
}

TEST(image_outside, jpeg_in_separate_scans_matches_djpeg) {
  if (!outside::available("cjpeg") || !outside::available("djpeg"))
    GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
  // A sequential picture whose components come in three scans.
  const std::string dir = fixture::temp_folder("jpeg_scans");
  // The scan script puts components 0, 1 and 2 each in its own scan.
  fixture::write_file(dir + "scans.txt", std::vector<std::uint8_t>{'0', ';', '1', ';', '2', ';', '\n'});
  check_jpeg_against_djpeg({"three_scans", 45, 33, false, {"-sample", "2x2", "-scans", dir + "scans.txt"}}, dir);
}

TEST(image_outside, jpeg_beyond_baseline_is_refused) {
  if (!outside::available("cjpeg")) GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
  const std::string dir = fixture::temp_folder("jpeg_refused");
  auto pic = fixture::make_picture(16, 16, 1);
  fixture::write_file(dir + "p.ppm", fixture::encode_ppm(pic));
  // Progressive coding, and quantisation tables of 16-bit precision.
  const std::vector<std::vector<std::string>> options = {{"-progressive"}, {"-arithmetic"}, {"-quality", "2"}};
  // `args` is a copy for each iteration, so appending the file arguments leaves `options`
  // untouched. The option is saved first for the failure message.
  for (auto args : options) {
    const std::string option = args[0];
    args.insert(args.end(), {"-outfile", dir + "p.jpg", dir + "p.ppm"});
    ASSERT_TRUE(outside::run_tool("cjpeg", args));
    auto bytes = as_bytes(fixture::read_file(dir + "p.jpg"));
    qo::bitmap_t b;
    // The result must be the specific unsupported code, not just any failure.
    EXPECT_EQ(qo::decode_jpeg(bytes, b), qo::jpeg_code::unsupported) << option;
  }
}

}  // namespace
