// navero text export|import|room from the outside: gettext accepts the export, the identity catalogue
// gives the ROM back byte for byte, and every refusal writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "foundation/filedata.h"
#include "foundation/po_file.h"
#include "game/text_places.h"
#include "graphics/picture_import.h"
#include "tests/support/fixture.h"
#include "tests/support/program_path.h"
#include "tests/support/rom_file.h"
#include "tests/support/run_program.h"

namespace {

// The exported catalogue with every msgstr set by `translate` (key, msgid -> msgstr).
template <class F>
void write_translated(const std::string& from, const std::string& to, F translate) {
  // read_po returns a result that tests false on failure and carries a message; each msgstr is
  // replaced by translate(context, msgid) before the catalogue is written back out.
  std::string text = fixture::read_file(from);
  auto po = qo::read_po({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, from);
  ASSERT_TRUE(po) << po.message;
  for (auto& e : po.entries) e.str = translate(e.context, e.id);
  std::string out = qo::write_po(po.header, po.entries);
  ASSERT_TRUE(fixture::write_file(to, {reinterpret_cast<const std::uint8_t*>(out.data()), out.size()}));
}

// Gives each entry its own msgid as translation, which must leave the ROM unchanged.
std::string same(const std::string&, const std::string& id) { return id; }

// The file checks run before the skip, so the text of the export is tested even without gettext.
TEST(cli_text, export_is_accepted_by_msgfmt) {
  fixture::rom_file_t rom("cli-text-msgfmt", 1);
  std::string po = rom.folder + "game.po";
  auto r = fixture::run_navero({"text", "export", rom.path, po});
  ASSERT_EQ(r.status, 0) << r.err;
  // A summary goes to standard output and standard error stays empty.
  EXPECT_NE(r.out.find("exported "), std::string::npos);
  EXPECT_EQ(r.err, "");
  std::string text = fixture::read_file(po);
  EXPECT_NE(text.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"X-Navero-ROM-CRC32: "), std::string::npos);
  EXPECT_NE(text.find("msgctxt \"covl7/game_flags#0\"\nmsgid \"Flag\\nzero\"\nmsgstr \"\"\n"), std::string::npos);
  auto msgfmt = fixture::need_program("msgfmt", "gettext");
  if (msgfmt.empty()) GTEST_SKIP() << "gettext is not installed";
  auto check = fixture::run_program({msgfmt, "--check", "-o", "/dev/null", po});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err.find("error"), std::string::npos) << check.err;
}

// Runs on the plain ROM and on a copy with a copier header; the identity catalogue must report 0
// changes and write bytes equal to its input, header included.
TEST(cli_text, identity_catalogue_writes_the_rom_byte_for_byte) {
  fixture::rom_file_t rom("cli-text-identity", 2);
  std::string headered = rom.folder + "headered.smc";
  ASSERT_TRUE(fixture::write_file(headered, fixture::with_copier_header(rom.image)));
  for (const std::string& path : {rom.path, headered}) {
    SCOPED_TRACE(path);
    std::string po = rom.folder + "game.po", same_po = rom.folder + "same.po", out = rom.folder + "out.sfc";
    ASSERT_EQ(fixture::run_navero({"text", "export", path, po}).status, 0);
    write_translated(po, same_po, same);
    auto r = fixture::run_navero({"text", "import", path, same_po, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(0 texts changed)"), std::string::npos) << r.out;
    EXPECT_TRUE(fixture::read_bytes(out) == fixture::read_bytes(path));
  }
}

// Imports through a symbolic link to a file of three bytes, first without a table, which fails,
// then with one.
TEST(cli_text, translation_lands_with_the_header_checksum_and_through_a_link) {
  fixture::rom_file_t rom("cli-text-translate", 1);
  std::string po = rom.folder + "game.po", de = rom.folder + "de.po", target = rom.folder + "target.sfc",
              link = rom.folder + "link.sfc";
  ASSERT_TRUE(fixture::write_file(target, std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_EQ(::symlink("target.sfc", link.c_str()), 0);
  ASSERT_EQ(fixture::run_navero({"text", "export", rom.path, po}).status, 0);
  write_translated(po, de, [](const std::string& key, const std::string& id) -> std::string {
    if (key == "names/items#5") return "Schwert";
    // Longer, with room from the others.
    if (key == "covl7/locations#2") return "Ein l\xC3\xA4ngerer Ort";
    // Every other location becomes "L", which frees bytes that the longer text needs.
    return key.rfind("covl7/locations#", 0) == 0 ? "L" : id;
  });
  auto r = fixture::run_navero({"text", "import", rom.path, de, link});
  ASSERT_EQ(r.status, 1) << "\xC3\xA4 has no byte in the default table";
  // The position counts from 1: in "Ein l\xC3\xA4ngerer" the character after E, i, n, the space
  // and l is the 6th.
  EXPECT_NE(r.err.find("covl7/locations#2: no byte for the character \"\xC3\xA4\" at position 6"), std::string::npos)
      << r.err;
  std::string table = rom.folder + "de.tbl";
  // The table line "84=" followed by UTF-8 ä gives that character the byte 0x84, which the scan
  // later finds in the written ROM.
  ASSERT_TRUE(fixture::write_file(table, std::vector<std::uint8_t>{'8', '4', '=', 0xC3, 0xA4, '\n'}));
  r = fixture::run_navero({"text", "import", rom.path, de, link, "--table", table});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(19 texts changed)"), std::string::npos) << r.out;
  char buf[64] = {};
  // readlink does not add a terminator; the zero-filled buffer and the size less one keep one in
  // place for the string compare.
  ASSERT_GT(::readlink(link.c_str(), buf, sizeof buf - 1), 0) << "the link stays a link";
  EXPECT_STREQ(buf, "target.sfc");
  auto written = fixture::read_bytes(target);
  ASSERT_EQ(written.size(), rom.image.size());
  auto scan = navero_edit::scan_texts(written);
  std::map<std::string, std::string> texts;
  for (const auto& e : scan.entries) texts[e.key] = std::string(e.bytes.begin(), e.bytes.end());
  EXPECT_EQ(texts["names/items#5"], "Schwert");
  EXPECT_EQ(texts["covl7/locations#2"], "Ein l\x84ngerer Ort");
  // The header checksum is little-endian at 0x7FDE and its complement at 0x7FDC, so the two XOR to
  // 0xFFFF.
  std::uint16_t sum = std::uint16_t(written[0x7FDE] | written[0x7FDF] << 8);
  EXPECT_EQ(sum, qo::gfx::rom_checksum(written));
  EXPECT_EQ(std::uint16_t(sum ^ (written[0x7FDC] | written[0x7FDD] << 8)), 0xFFFF);
}

// Each refusal must leave out.sfc holding "old" and the source ROM unchanged, whatever stage
// fails.
TEST(cli_text, refusals_write_nothing) {
  fixture::rom_file_t rom("cli-text-refusals", 1);
  fixture::rom_file_t other("cli-text-refusals-other", 2);
  const std::string dir = rom.folder, po = dir + "game.po", out = dir + "out.sfc";
  ASSERT_EQ(fixture::run_navero({"text", "export", rom.path, po}).status, 0);
  write_translated(po, dir + "long.po", [](const std::string& key, const std::string& id) {
    // "Fireball" is 8 bytes where the field holds 7, one over.
    return key == "names/spells#3" ? std::string("Fireball") : id;
  });
  write_translated(po, dir + "same.po", same);
  // Only item 5 gets a translation and every other msgstr is empty; imported into the other ROM
  // this catalogue is refused unless --force is given.
  write_translated(po, dir + "one.po", [](const std::string& key, const std::string&) {
    return key == "names/items#5" ? std::string("Schwert") : std::string();
  });
  // The appended msgid has no closing quote before the newline, so the parse fails and names
  // broken.po.
  std::string broken = fixture::read_file(po) + "\nmsgctxt \"x\"\nmsgid \"a\nmsgstr \"\"\n";
  ASSERT_TRUE(
      fixture::write_file(dir + "broken.po", {reinterpret_cast<const std::uint8_t*>(broken.data()), broken.size()}));
  ASSERT_TRUE(fixture::write_file(dir + "bad.tbl", std::vector<std::uint8_t>{'4', '1', '\n'}));
  ASSERT_TRUE(fixture::write_file(out, std::vector<std::uint8_t>{'o', 'l', 'd'}));
  struct case_t {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const case_t cases[] = {
      {{"import", rom.path, dir + "long.po", out}, 1, "names/spells#3: 8 bytes, the field holds 7 (1 over)"},
      {{"import", other.path, dir + "one.po", out}, 1, "; use --force to import it anyway"},
      {{"import", rom.path, dir + "broken.po", out}, 1, "broken.po:"},
      {{"import", rom.path, dir + "same.po", out, "--table", dir + "bad.tbl"}, 1, "bad.tbl: line 1: expected hex"},
      {{"import", dir + "missing.sfc", dir + "same.po", out}, 1, "missing.sfc"},
      {{"import", rom.path, dir + "same.po", dir + "no/out.sfc"}, 1, "no/out.sfc not written: "},
      {{"import", rom.path, dir + "same.po", rom.path}, 2, "OUT must be a new file"},
      {{"export", rom.path, po, "--force"}, 2, "--force applies to text import only"},
      {{"import", rom.path, dir + "same.po", out, "--tabel", "x"}, 2, "unknown option --tabel"},
      {{"import", rom.path, dir + "same.po"}, 2, "usage:"},
      {{"room"}, 2, "usage:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Every case's arguments follow "text", so the table holds only the subcommand and its
    // arguments.
    std::vector<std::string> args = {"text"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = fixture::run_navero(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(fixture::read_file(out), "old");
  }
  EXPECT_TRUE(fixture::read_bytes(rom.path) == rom.image);
  // The same catalogue from another ROM goes in with --force.
  auto forced = fixture::run_navero({"text", "import", other.path, dir + "one.po", out, "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
}

TEST(cli_text, room_before_and_after_a_catalogue) {
  fixture::rom_file_t rom("cli-text-room", 1);
  std::string po = rom.folder + "game.po", long_po = rom.folder + "long.po";
  ASSERT_EQ(fixture::run_navero({"text", "export", rom.path, po}).status, 0);
  write_translated(po, long_po, [](const std::string& key, const std::string& id) {
    if (key == "names/spells#3") return std::string("Fireball");
    if (key == "covl7/castle_inn_tea#0") return id + "and a much longer text than there is room for";
    return id;
  });
  auto before = fixture::run_navero({"text", "room", rom.path});
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find("covl7/castle_inn_tea         table       3      15        16\n"), std::string::npos)
      << before.out;
  auto after = fixture::run_navero({"text", "room", rom.path, long_po});
  ASSERT_EQ(after.status, 0) << after.err;
  // The catalogue needs 60 bytes where 16 are there: 60 − 16 = 44 bytes over.
  EXPECT_NE(after.out.find("covl7/castle_inn_tea         table       3      15        16         60  44 bytes over\n"),
            std::string::npos)
      << after.out;
  EXPECT_NE(after.out.find("  1 too long\n"), std::string::npos) << after.out;
}

}  // namespace
