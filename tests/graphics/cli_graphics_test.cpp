// navero gfx and navero export from the outside: files, exit statuses and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/filedata.h"
#include "graphics/decompress.h"
#include "tests/support/fixture.h"
#include "tests/support/rom_file.h"
#include "tests/support/run_program.h"

namespace {

// This is the standard error expected from any command that loads the ROM: the catalogue stages
// followed by the list building.
const char* load_lines =
    "loading bitmaps...\niga\nwar/map\nzuno\nfont\nopening\nending\nbuilding lists...\n\titem list\n\n";

TEST(CliGfx, DecompressWritesTheDecodedBytes) {
  fixture::rom_file_t rom("cli-gfx", 31);
  std::string out = rom.folder + "map.bin";
  // The address "$15:CC67" names bank 0x15, offset 0xCC67, and is compared with
  // decompress_graphics at 0x15CC67. The 0x form on the later call gives the same bytes.
  auto r = fixture::run_navero({"gfx", "decompress", rom.path, "$15:CC67", out});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::uint8_t> expected;
  auto d = qo::gfx::decompress_graphics(rom.image, 0x15CC67, expected);
  EXPECT_EQ(fixture::read_bytes(out), expected);
  char summary[160];
  // The end of the source is reported split into bank (bits 16 and up) and a 16-bit offset, in
  // lowercase hex.
  std::snprintf(summary, sizeof summary,
                "decompressed %zu bytes (%d tiles) from the stream at $15:cc67 to $%02x:%04x\n", expected.size(),
                int(d.tiles), unsigned(d.source_end >> 16), unsigned(d.source_end & 0xFFFF));
  EXPECT_EQ(r.out, summary);
  EXPECT_EQ(r.err, load_lines);

  auto same = fixture::run_navero({"gfx", "decompress", rom.path, "0x15cc67", out + "2"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(fixture::read_bytes(out + "2"), expected);
}

TEST(CliGfx, CompressMakesAStreamTheRomDecodesBack) {
  fixture::rom_file_t rom("cli-gfx", 31);
  std::vector<std::uint8_t> data;
  // There are 5000 bytes in runs of seven equal values with a jump of 90 every 64 bytes. The
  // stream must come out under 1250 bytes.
  for (int k = 0; k < 5000; ++k) data.push_back(std::uint8_t((k / 7) % 13 + (k % 64 == 0 ? 90 : 0)));
  ASSERT_TRUE(fixture::write_file(rom.folder + "in.bin", data));
  auto r = fixture::run_navero({"gfx", "compress", rom.path, rom.folder + "in.bin", rom.folder + "s.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto stream = fixture::read_bytes(rom.folder + "s.bin");
  EXPECT_NE(r.out.find("compressed 5000 bytes to " + std::to_string(stream.size()) + " bytes\n"), std::string::npos);
  EXPECT_LT(stream.size(), data.size() / 4);
  auto image = rom.image;
  // The stream is placed at image offset 0xC0000 and expected to decode from address $18:8000.
  fixture::put_bytes(image, 0xC0000, stream);
  std::vector<std::uint8_t> back;
  EXPECT_TRUE(qo::gfx::decompress_graphics(image, 0x188000, back).ok());
  EXPECT_EQ(back, data);
}

TEST(CliGfx, Failures) {
  fixture::rom_file_t rom("cli-gfx", 31);
  ASSERT_TRUE(fixture::write_file(rom.folder + "big.bin", std::vector<std::uint8_t>(70000, 1)));
  ASSERT_TRUE(fixture::write_file(rom.folder + "not.sfc", std::vector<std::uint8_t>(4096, 0)));
  struct case_t {
    std::vector<std::string> args;
    int status;
    const char* message;  // in standard error
  };
  // Status 1 is expected for input that is read and refused. Status 2 is expected for a malformed
  // command line or address.
  const case_t cases[] = {
      {{"gfx", "decompress", rom.path, "$15:1234", rom.folder + "x"}, 1, "not in the cartridge"},
      {{"gfx", "decompress", rom.path, "$1f:fff0", rom.folder + "x"}, 1, "past the image"},
      {{"gfx", "decompress", rom.path, "nowhere", rom.folder + "x"}, 2, "bad address"},
      {{"gfx", "decompress", rom.folder + "not.sfc", "$15:9640", rom.folder + "x"}, 1, "not a compatible ROM"},
      {{"gfx", "decompress", rom.folder + "missing.sfc", "$15:9640", rom.folder + "x"}, 1, "cannot read"},
      {{"gfx", "compress", rom.path, rom.folder + "big.bin", rom.folder + "x"}, 1, "at most 65535 bytes"},
      {{"gfx", "compress", rom.path, rom.folder + "missing.bin", rom.folder + "x"}, 1, "cannot read"},
      {{"gfx", "compress", rom.path}, 2, "usage"},
      {{"gfx", "squash", rom.path, "a", "b"}, 2, "usage"},
      {{"export", "bitmaps", rom.path}, 2, "usage"},
      {{"export", "rom", rom.folder + "not.sfc"}, 1, "not a compatible ROM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // No failing case may leave the output file behind.
  EXPECT_FALSE(qo::file_exists(rom.folder + "x"));
}

TEST(CliExport, BitmapsAndRom) {
  fixture::rom_file_t rom("cli-gfx", 31);
  auto r = fixture::run_navero({"export", "bitmaps", rom.path, rom.folder + "pics"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, load_lines);
  // ts.box at 24x24 and 4 bits is 118 bytes of headers and table plus 24 rows of (96+31)/32*4 = 12
  // bytes: 406.
  EXPECT_EQ(fixture::read_bytes(rom.folder + "pics/bitmaps/ts.box.bmp").size(), 406u);
  EXPECT_TRUE(qo::file_exists(rom.folder + "pics/bitmaps/ending.angle.bmp"));

  // With no folder given, export rom writes modified_ plus the ROM's file name beside it. Since
  // nothing was edited, it must equal the image.
  r = fixture::run_navero({"export", "rom", rom.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::read_bytes(rom.folder + "modified_game.sfc"), rom.image);
  // A missing destination folder is created, and the written image is 1048576 bytes.
  r = fixture::run_navero({"export", "rom", rom.path, rom.folder + "new/dir"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::read_bytes(rom.folder + "new/dir/modified_game.sfc").size(), 1048576u);

  // A copier header is not written back.
  ASSERT_TRUE(fixture::write_file(rom.folder + "hdr.smc", fixture::with_copier_header(rom.image)));
  r = fixture::run_navero({"export", "rom", rom.folder + "hdr.smc"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The copier header is dropped, so the file equals the bare image.
  EXPECT_EQ(fixture::read_bytes(rom.folder + "modified_hdr.smc"), rom.image);
}

std::vector<std::string> tool_messages(const std::string& err) {
  std::vector<std::string> lines;
  // Each message runs from "navero: " to the next newline. The step of 8 is the prefix's length,
  // and a message without a newline takes the rest of the text.
  for (std::size_t at = 0; (at = err.find("navero: ", at)) != std::string::npos; at += 8) {
    lines.push_back(err.substr(at, err.find('\n', at) - at));
  }
  return lines;
}

// Files that cannot be written: exit status 1, one message per fault on standard error (a folder
// that cannot be made is one fault, not one per picture), and what was there stays.
TEST(CliExport, WriteFailures) {
  fixture::rom_file_t rom("cli-gfx", 31);
  const std::string& d = rom.folder;
  // pics/bitmaps and plain are ordinary files standing where folders are needed.
  // taken/modified_game.sfc is a folder standing where the ROM must be written.
  ASSERT_TRUE(std::filesystem::create_directories(d + "pics"));
  ASSERT_TRUE(fixture::write_file(d + "pics/bitmaps", std::vector<std::uint8_t>{'k'}));
  ASSERT_TRUE(fixture::write_file(d + "plain", std::vector<std::uint8_t>{'p'}));
  ASSERT_TRUE(std::filesystem::create_directories(d + "taken/modified_game.sfc"));
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"export", "bitmaps", rom.path, d + "pics"}, "cannot create the folder " + d + "pics/bitmaps: not a folder"},
      {{"export", "bitmaps", rom.path, d + "plain/sub", "--format", "png"},
       "cannot create the folder " + d + "plain: not a folder"},
      {{"export", "rom", rom.path, d + "plain/x"}, "cannot create the folder " + d + "plain: not a folder"},
      {{"export", "rom", rom.path, d + "taken"}, d + "taken/modified_game.sfc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[3]);
    auto r = fixture::run_navero(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    auto messages = tool_messages(r.err);
    ASSERT_EQ(messages.size(), 1u) << r.err.substr(0, 2000);
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
  }
  // A failed export must leave the files already in the way unchanged.
  EXPECT_EQ(fixture::read_file(d + "pics/bitmaps"), "k");
  EXPECT_EQ(fixture::read_file(d + "plain"), "p");
  EXPECT_TRUE(std::filesystem::is_directory(d + "taken/modified_game.sfc"));
}

}  // namespace
