// Export through the data owner: BMP files of every entry read back by ImageMagick, and the modified ROM.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "disasm/exports.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/catalogue.h"
#include "graphics/rom_files.h"
#include "tests/graphics/image_magick.h"
#include "tests/support/fixture.h"

namespace {

using navero_edit::data_t;

// Names starting with '.' are skipped, which drops "." and ".."; a folder that cannot be opened
// gives an empty set.
std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') out.insert(e->d_name);
    }
    ::closedir(d);
  }
  return out;
}

struct loaded_t {
  std::string folder = fixture::temp_folder("export");
  std::vector<std::uint8_t> image = fixture::build_rom(21);
  data_t data;
  // With a name, monster record 0 is rewritten: its 16 name bytes are cleared, the text is put in
  // and sprite 30 is set at offset 37, before the image is written and loaded.
  explicit loaded_t(const char* monster = nullptr) {
    if (monster) {
      // Monster record 0 carries sprite 30: its name makes a file name.
      std::memset(image.data() + 0xD806, 0, 16);
      fixture::put_text(image, 0xD806, monster);
      fixture::put_u16(image, 0xD806 + 37, 30);
    }
    EXPECT_TRUE(fixture::write_file(folder + "game.sfc", image));
    // The capture keeps the loader's output out of the test log.
    qo::output_capture_t quiet;
    EXPECT_TRUE(navero_edit::load_rom(data, folder, "game.sfc"));
  }
};

TEST(Export, EveryEntryAsABmpFileReadBackByImageMagick) {
  loaded_t l;
  const auto& catalogue = *l.data.catalogue;
  // The catalogue from build_rom(21) holds 586 entries, and each gives one file.
  ASSERT_EQ(catalogue.count, 586);
  std::string out = l.folder + "out/";
  navero_edit::export_data(l.data, navero_edit::export_bitmaps, out);
  std::string dir = out + "bitmaps/";
  auto files = files_in(dir);
  ASSERT_EQ(files.size(), 586u);

  // ts.box: 24x24, 4 bits, 16 colours; 118 + 12 x 24 bytes.
  auto box = fixture::read_bytes(dir + "ts.box.bmp");
  // The pixel data starts at 118 = 14 + 40 + 16 × 4 header and palette bytes; 24 pixels at 4 bits
  // make 12-byte rows, and 24 rows give 288 bytes, 406 in all.
  ASSERT_EQ(box.size(), 406u);
  // Bytes 10, 28 and 46 hold the pixel data offset, the bits per pixel and the colours used.
  EXPECT_EQ(box[10], 118);
  EXPECT_EQ(box[28], 4);
  EXPECT_EQ(box[46], 16);
  // Colour table alpha: entry 0 transparent, the rest opaque.
  EXPECT_EQ(box[54 + 3], 0);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(box[54 + 4 * i + 3], 0xFF);
  // magic.bullet: 8 rows of 4 bytes, the bottom row first.
  auto bullet = fixture::read_bytes(dir + "magic.bullet.bmp");
  const qo::bitmap_t& b = *catalogue.at(catalogue["magic.bullet"]);
  ASSERT_EQ(bullet.size(), 118u + 32);
  // Rows are stored bottom first, so the high nibble of the first pixel byte is row 7, column 0 of
  // the 8-pixel-wide bullet.
  EXPECT_EQ(bullet[118] >> 4, b.pixels[7 * 8] & 15);

  // A second export overwrites the same files.
  auto before = fixture::read_bytes(dir + "map.bmp");
  // Exporting again must keep the file count and give byte-identical files.
  navero_edit::export_data(l.data, navero_edit::export_bitmaps, out);
  EXPECT_EQ(files_in(dir).size(), 586u);
  EXPECT_EQ(fixture::read_bytes(dir + "map.bmp"), before);

  // The header and pixel checks above still run when ImageMagick is missing.
  if (!magick::available()) GTEST_SKIP() << "ImageMagick is not installed: the files were not read back";
  std::vector<std::string> paths;
  for (std::int32_t i = 0; i < catalogue.count; ++i) paths.push_back(dir + catalogue.at(i)->name() + ".bmp");
  // identify prints width, height, depth and format for each path, in catalogue order.
  std::string lines = magick::identify("%w %h %z %m\n", paths);
  std::string expected;
  for (std::int32_t i = 0; i < catalogue.count; ++i) {
    const auto& e = *catalogue.at(i);
    expected += std::to_string(e.width) + " " + std::to_string(e.height) + " 4 BMP3\n";
  }
  EXPECT_EQ(lines, expected);

  // Every 23rd entry is compared pixel by pixel with its palette colour, read as 0xRRGGBB.
  for (std::int32_t i = 0; i < catalogue.count; i += 23) {
    const auto& e = *catalogue.at(i);
    SCOPED_TRACE(e.name());
    std::string px = magick::rgba(paths[std::size_t(i)]);
    ASSERT_EQ(px.size(), std::size_t(4 * e.width * e.height));
    for (int k = 0; k < e.width * e.height; ++k) {
      std::uint32_t c = e.palette[e.pixels[k] & 15];
      ASSERT_EQ(std::uint8_t(px[std::size_t(4 * k)]), (c >> 16) & 0xFF) << k;
      ASSERT_EQ(std::uint8_t(px[std::size_t(4 * k + 1)]), (c >> 8) & 0xFF) << k;
      ASSERT_EQ(std::uint8_t(px[std::size_t(4 * k + 2)]), c & 0xFF) << k;
    }
  }
}

TEST(Export, NamesFromTheRomStayInsideTheFolder) {
  // The monster name is made to escape its folder and to hold characters that are not allowed in
  // file names.
  loaded_t l("../x/y:z");
  ASSERT_GE((*l.data.catalogue)["combat.../x/y:z"], 0);
  std::string out = l.folder + "deep/out/";
  auto summary = navero_edit::export_data_summary(l.data, navero_edit::export_bitmaps, out);
  EXPECT_TRUE(summary.failed.empty());
  EXPECT_EQ(summary.written, 586);
  // The '/' and ':' characters become '_', while the dots stay, so the file lands inside bitmaps/.
  EXPECT_TRUE(qo::file_exists(out + "bitmaps/combat..._x_y_z.bmp"));
  // deep/ holds only out/, so nothing was written beside it.
  EXPECT_EQ(files_in(l.folder + "deep/").size(), 1u);
}

TEST(Export, ModifiedRom) {
  loaded_t l;
  // The edit lives only in data.rom; the export must write memory, not the loaded file.
  l.data.rom[0x1234] ^= 0xFF;  // an edit in memory
  // An empty folder puts the modified ROM next to the loaded game.sfc.
  navero_edit::export_data(l.data, navero_edit::export_rom, "");
  auto written = fixture::read_bytes(l.folder + "modified_game.sfc");
  ASSERT_EQ(written.size(), 1048576u);
  // The written ROM is the first 0x100000 bytes of data.rom, edit included.
  EXPECT_EQ(written, std::vector<std::uint8_t>(l.data.rom, l.data.rom + 0x100000));
  EXPECT_NE(written, l.image);

  std::string elsewhere = l.folder + "a/b/";
  auto summary = navero_edit::export_data_summary(l.data, navero_edit::export_rom, elsewhere);
  EXPECT_EQ(summary.target, elsewhere + "modified_game.sfc");
  EXPECT_EQ(fixture::read_bytes(elsewhere + "modified_game.sfc").size(), 1048576u);
  // A folder given without its separator is still that folder.
  navero_edit::export_data(l.data, navero_edit::export_rom, l.folder + "c");
  EXPECT_TRUE(qo::file_exists(l.folder + "c/modified_game.sfc"));
}

// Files that cannot be written are reported one by one (a folder that cannot be made once), and
// whatever stood in the way stays.
TEST(Export, WriteFailuresAreReported) {
  loaded_t l;
  // A file where the bitmaps folder belongs: not one picture can be written.
  std::string blocked = l.folder + "blocked/";
  qo::make_folders(blocked);
  // A file named bitmaps sits where the folder must be created.
  ASSERT_TRUE(fixture::write_file(blocked + "bitmaps", std::vector<std::uint8_t>{'k'}));
  auto summary = navero_edit::export_data_summary(l.data, navero_edit::export_bitmaps, blocked);
  EXPECT_TRUE(summary.ran);
  EXPECT_EQ(summary.written, 0);
  // One failure naming the folder and why, not one per picture.
  ASSERT_EQ(summary.failed.size(), 1u);
  // The message is the exact text naming the folder and the reason.
  EXPECT_EQ(summary.failed[0], "cannot create the folder " + blocked + "bitmaps: not a folder");
  EXPECT_EQ(fixture::read_file(blocked + "bitmaps"), "k");

  // A folder named like the modified ROM, and a file where the folder belongs.
  std::string taken = l.folder + "taken/";
  // A folder occupies the path the modified ROM would take, and it must stay and stay empty.
  qo::make_folders(taken + "modified_game.sfc/");
  summary = navero_edit::export_data_summary(l.data, navero_edit::export_rom, taken);
  EXPECT_TRUE(summary.ran);
  EXPECT_EQ(summary.written, 0);
  ASSERT_EQ(summary.failed.size(), 1u);
  EXPECT_NE(summary.failed[0].find(taken + "modified_game.sfc"), std::string::npos) << summary.failed[0];
  EXPECT_TRUE(std::filesystem::is_directory(taken + "modified_game.sfc"));
  EXPECT_TRUE(files_in(taken + "modified_game.sfc").empty());

  // A target folder below a plain file also fails once and leaves the file as it was.
  summary = navero_edit::export_data_summary(l.data, navero_edit::export_rom, blocked + "bitmaps/");
  EXPECT_EQ(summary.written, 0);
  EXPECT_EQ(summary.failed.size(), 1u);
  EXPECT_EQ(fixture::read_file(blocked + "bitmaps"), "k");
}

TEST(Export, WithoutARom) {
  data_t data;
  std::string folder = fixture::temp_folder("export-none");
  // With no ROM the bitmap export still creates an empty bitmaps folder.
  navero_edit::export_data(data, navero_edit::export_bitmaps, folder);
  EXPECT_TRUE(files_in(folder + "bitmaps/").empty());
  EXPECT_EQ(files_in(folder), std::set<std::string>{"bitmaps"});
  auto summary = navero_edit::export_data_summary(data, navero_edit::export_rom, folder);
  EXPECT_FALSE(summary.ran);
  // Export kind 7 does not run either, and nothing new appears in the folder.
  EXPECT_FALSE(navero_edit::export_data_summary(data, 7, folder).ran);
  EXPECT_EQ(files_in(folder), std::set<std::string>{"bitmaps"});
}

}  // namespace

namespace {

TEST(Export, DisassemblyRunsIntoTheFolderOnlyWithARom) {
  std::string folder = fixture::temp_folder("export-disasm");
  data_t none;
  // With no ROM the disassembly does not run and no file is written.
  EXPECT_FALSE(navero_edit::export_data_summary(none, navero_edit::export_disassembly, folder + "x/").ran);
  EXPECT_FALSE(qo::file_exists(folder + "x/sysops.txt"));

  loaded_t l;
  qo::output_capture_t quiet;
  // With a ROM it runs into a folder two levels deep that did not exist, and it prints output.
  auto summary = navero_edit::export_data_summary(l.data, navero_edit::export_disassembly, l.folder + "dis/a/");
  EXPECT_TRUE(summary.ran);
  EXPECT_FALSE(files_in(l.folder + "dis/a/").empty());
  EXPECT_FALSE(quiet.text().empty());
}

}  // namespace
