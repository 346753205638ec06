// Hostile files handed to the command-line tool: FIFOs, huge sparse files, a patch and a picture
// that expand a thousandfold, a database of one name repeated, links and FIFOs as outputs. Each
// is answered within a small budget of memory and time, with a clear message and nothing written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/patch.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using bytes_t = std::vector<std::uint8_t>;

// What the tool may use for any of these files: address space, processor and clock seconds.
#ifdef __SANITIZE_ADDRESS__
// The address sanitizer reserves terabytes of shadow memory and runs several times slower: its
// build checks the same refusals with the time alone, the release build checks the memory bound.
constexpr fixture::child_limits_t budget{0, 20, 60, 0};
#else
constexpr fixture::child_limits_t budget{100ul << 20, 2, 30, 0};
#endif
constexpr std::uint64_t gib = std::uint64_t(1) << 30;

bytes_t bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

void put_u32(bytes_t& out, std::uint32_t v, bool big_endian = false) {
  for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * (big_endian ? 3 - k : k))));
}


std::uint32_t crc_of(const bytes_t& b) { return std::uint32_t(::crc32(0, b.data(), uInt(b.size()))); }

// The CRC-32 of `size` zero bytes, without holding them.
std::uint32_t crc_of_zeros(std::uint64_t size) {
  const bytes_t block(1 << 20, 0);
  const uLong block_crc = ::crc32(0, block.data(), uInt(block.size()));
  uLong crc = 0;
  for (std::uint64_t done = 0; done < size;) {
    std::uint64_t n = std::min<std::uint64_t>(block.size(), size - done);
    crc = ::crc32_combine(crc, n == block.size() ? block_crc : ::crc32(0, block.data(), uInt(n)), z_off_t(n));
    done += n;
  }
  return std::uint32_t(crc);
}

// A patch of about 30 bytes whose target is `target_size` zero bytes: one byte read, then
// a copy of it that reads its own output. With a wrong target CRC when asked.
bytes_t expanding_bps(const bytes_t& source, std::uint64_t target_size, bool true_crc) {
  bytes_t p = bytes_of("BPS1");
  qo::put_bps_number(p, source.size());
  qo::put_bps_number(p, target_size);
  qo::put_bps_number(p, 0);
  qo::put_bps_number(p, 1);  // target read of one byte
  p.push_back(0);
  qo::put_bps_number(p, ((target_size - 2) << 2) | 3);  // target copy of the rest
  qo::put_bps_number(p, 0);
  put_u32(p, crc_of(source));
  put_u32(p, true_crc ? crc_of_zeros(target_size) : 0x12345678);
  put_u32(p, crc_of(p));
  return p;
}

void put_chunk(bytes_t& png, const char* type, const bytes_t& data) {
  put_u32(png, std::uint32_t(data.size()), true);
  bytes_t body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put_u32(png, crc_of(body), true);
}

// A valid one-bit grey PNG of side × side pixels, all black: tens of kilobytes on disk.
bytes_t huge_png(std::uint32_t side) {
  bytes_t png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes_t header;
  put_u32(header, side, true);
  put_u32(header, side, true);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // depth 1, grey, deflate, no filter kinds, no interlace
  put_chunk(png, "IHDR", header);
  z_stream z{};
  EXPECT_EQ(::deflateInit(&z, 9), Z_OK);
  bytes_t row(1 + side / 8, 0), idat(1 << 20);
  z.next_out = idat.data();
  z.avail_out = uInt(idat.size());
  for (std::uint32_t y = 0; y < side; ++y) {
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    EXPECT_EQ(::deflate(&z, Z_NO_FLUSH), Z_OK);
  }
  EXPECT_EQ(::deflate(&z, Z_FINISH), Z_STREAM_END);
  idat.resize(z.total_out);
  ::deflateEnd(&z);
  put_chunk(png, "IDAT", idat);
  put_chunk(png, "IEND", {});
  return png;
}

// A database where `count` places of the cartridge share one name.
std::string one_name_database(int count) {
  std::string text = "navero {\n\tbios {\n\t\tdata {\n";
  char line[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "\t\t\t%02x%04x = same;\n", i / 0x8000, 0x8000 + i % 0x8000);
    text += line;
  }
  text += "\t\t}\n\t}\n}\n";
  return text;
}

// Every name in the folder with its kind and size: what a run wrote or left behind shows here.
std::map<std::string, std::string> listing(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::error_code ec;
    auto st = fs::symlink_status(e.path(), ec);
    std::uintmax_t size = st.type() == fs::file_type::regular ? fs::file_size(e.path(), ec) : 0;
    out[e.path().string()] = std::to_string(int(st.type())) + ":" + std::to_string(size);
  }
  return out;
}

struct hostile_files_t {
  std::string d = fixture::temp_folder("cli-hostile");
  std::string rom = d + "game.sfc", fifo = d + "fifo", huge = d + "huge", small = d + "small.bin";
  std::string picture = d + "out/bitmaps/ts.box.png";  // the entry as exported: imports cleanly

  hostile_files_t() {
    EXPECT_TRUE(fixture::write_file(rom, fixture::build_rom(5)));
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, off_t(gib)), 0);  // sparse: nothing is stored
    ::close(fd);
    const bytes_t source(64, 7);
    EXPECT_TRUE(fixture::write_file(small, source));
    EXPECT_TRUE(fixture::write_file(d + "bomb.bps", expanding_bps(source, gib, true)));
    EXPECT_TRUE(fixture::write_file(d + "bomb-crc.bps", expanding_bps(source, gib, false)));
    EXPECT_TRUE(fixture::write_file(d + "huge.png", huge_png(16384)));
    EXPECT_TRUE(fixture::write_file(d + "stopped.db.txt",
                                    bytes_of("navero { bios { func { 9fd0 = a; 9fd0 = b; a000 = c; } } }\n")));
    EXPECT_TRUE(fixture::write_file(d + "one-name.db.txt", bytes_of(one_name_database(40000))));
    auto exported = fixture::run_navero({"export", "bitmaps", rom, d + "out", "--format", "png"});
    EXPECT_EQ(exported.status, 0) << exported.err;
  }
};

TEST(cli_hostile_files, are_refused_quickly_and_change_nothing) {
  hostile_files_t f;
  const std::string& d = f.d;
  const std::string out = d + "new.sfc";
  struct case_t {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"FIFO as patch", {"patch", "apply", f.rom, f.fifo, out}, f.fifo + " is not a regular file"},
      {"FIFO as original", {"patch", "create", f.fifo, f.rom, d + "p.bps"}, f.fifo + " is not a regular file"},
      {"FIFO as picture", {"gfx", "import", f.rom, "ts.box", f.fifo, out}, f.fifo + " is not a regular file"},
      {"FIFO as stream data", {"gfx", "compress", f.rom, f.fifo, out}, f.fifo + " is not a regular file"},
      {"FIFO as database", {"db", "check", f.fifo}, f.fifo + " is not a regular file"},
      {"FIFO as ROM", {"disasm", f.fifo, d + "listing"}, f.fifo + " is not a regular file"},
      {"FIFO as PO catalogue", {"text", "import", f.rom, f.fifo, out}, f.fifo + " is not a regular file"},
      {"FIFO as text table",
       {"text", "export", f.rom, d + "t.po", "--table", f.fifo},
       f.fifo + " is not a regular file"},
      {"folder as patch", {"patch", "apply", f.rom, d + "out", out}, d + "out is not a regular file"},
      {"device as patch", {"patch", "apply", f.rom, "/dev/zero", out}, "/dev/zero is not a regular file"},
      {"1 GiB as ROM", {"report", f.huge, "0"}, f.huge + " is too large for a ROM image"},
      {"1 GiB as save", {"sram", "check", f.huge}, f.huge + " is too large for a save file"},
      {"1 GiB as patch", {"patch", "apply", f.rom, f.huge, out}, f.huge + " is too large for a patch"},
      {"1 GiB as picture", {"gfx", "import", f.rom, "ts.box", f.huge, out}, f.huge + " is too large for a picture"},
      {"1 GiB as database", {"db", "check", f.huge}, f.huge + " is too large for a database"},
      {"1 GiB as PO catalogue", {"text", "room", f.rom, f.huge}, f.huge + " is too large for a PO catalogue"},
      {"1 GiB as text table", {"text", "room", f.rom, "--table", f.huge}, f.huge + " is too large for a text table"},
      {"BPS to 1 GiB", {"patch", "apply", f.small, d + "bomb.bps", out}, "larger than 16777216 bytes"},
      {"BPS to 1 GiB, wrong CRC", {"patch", "apply", f.small, d + "bomb-crc.bps", out}, "larger than 16777216 bytes"},
      {"16384 x 16384 PNG",
       {"gfx", "import", f.rom, "ts.box", d + "huge.png", out},
       "the picture is 16384x16384 pixels; ts.box is 24x24"},
      {"database read in part",
       {"labels", f.rom, d + "game.sym", "--db", d + "stopped.db.txt"},
       "not read to its end; " + d + "game.sym not written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = listing(d);
    auto r = fixture::run_navero(c.args, {}, budget);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(listing(d), before) << "nothing is written or left behind";
  }
}

TEST(cli_hostile_files, outputs_go_through_the_safe_write_path) {
  hostile_files_t f;
  const std::string& d = f.d;
  ASSERT_TRUE(fixture::write_file(d + "target.sfc", bytes_of("old")));
  ASSERT_EQ(::symlink("target.sfc", (d + "link.sfc").c_str()), 0);

  // A link as OUT: the file it names gets the new image; the link stays.
  auto linked = fixture::run_navero({"gfx", "import", f.rom, "ts.box", f.picture, d + "link.sfc"}, {}, budget);
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(d + "link.sfc"));
  auto plain = fixture::run_navero({"gfx", "import", f.rom, "ts.box", f.picture, d + "plain.sfc"}, {}, budget);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(fixture::read_bytes(d + "target.sfc"), fixture::read_bytes(d + "plain.sfc"));

  // A FIFO as OUT is no file to replace.
  auto before = listing(d);
  auto piped = fixture::run_navero({"gfx", "import", f.rom, "ts.box", f.picture, f.fifo}, {}, budget);
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find(f.fifo + " is not a regular file"), std::string::npos) << piped.err;
  EXPECT_EQ(listing(d), before);

  // A write past the file size limit fails like a full disk: status 1, no temporary file.
  fixture::child_limits_t small_files = budget;
  small_files.file_size = 64 << 10;
  auto cut = fixture::run_navero({"gfx", "import", f.rom, "ts.box", f.picture, d + "cut.sfc"}, {}, small_files);
  EXPECT_EQ(cut.status, 1) << cut.err;
  EXPECT_NE(cut.err.find("File too large"), std::string::npos) << cut.err;
  EXPECT_EQ(listing(d), before);
}

TEST(cli_hostile_files, many_places_of_one_name_are_labelled_in_linear_time) {
  hostile_files_t f;
  auto r = fixture::run_navero({"labels", f.rom, f.d + "game.sym", "--db", f.d + "one-name.db.txt"}, {}, budget);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream sym(fixture::read_file(f.d + "game.sym"));
  std::set<std::string> names;
  int same = 0;
  for (std::string line; std::getline(sym, line);) {
    std::string name = line.substr(line.find(' ') + 1);
    same += name.rfind("bios_same", 0) == 0;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(same, 40000);
}

TEST(cli_hostile_files, control_characters_in_names_are_escaped) {
  const std::string d = fixture::temp_folder("cli-hostile");
  std::vector<std::uint8_t> a = fixture::build_sram(3), b = a;
  fixture::put_text(b, 0x0A9, "Ju\nbei");
  fixture::put_text(b, 0x0A9 + 4096, "Ju\x1b[2Jbei");
  ASSERT_TRUE(fixture::write_file(d + "a.srm", a));
  ASSERT_TRUE(fixture::write_file(d + "b.srm", b));
  for (const char* command : {"diff", "dump"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {"sram", command, d + "b.srm"};
    if (std::string(command) == "diff") args.insert(args.begin() + 2, d + "a.srm");
    auto r = fixture::run_navero(args);
    EXPECT_NE(r.out.find("Ju\\x0abei"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Ju\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  }
}

}  // namespace
