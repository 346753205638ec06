// The fixture builder's frame: header, helpers, and the order in which subsystems fill the image.
#include "tests/support/fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fixture {

// Stores outside the image are dropped silently, so builders may write near the end without bounds
// checks; every other put_ helper goes through here and inherits this.
void put_u8(std::vector<std::uint8_t>& image, std::size_t at, std::uint8_t v) {
  if (at < image.size()) image[at] = v;
}

// Low byte first: 0x1234 at offset 10 puts 0x34 at 10 and 0x12 at 11. At the last byte of the
// image only the low half lands.
void put_u16(std::vector<std::uint8_t>& image, std::size_t at, std::uint16_t v) {
  put_u8(image, at, std::uint8_t(v));
  put_u8(image, at + 1, std::uint8_t(v >> 8));
}

void put_bytes(std::vector<std::uint8_t>& image, std::size_t at, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) put_u8(image, at + i, bytes[i]);
}

// With terminate, a zero byte follows the text, so "AB" at 5 fills 5 and 6 and puts 0 at 7.
void put_text(std::vector<std::uint8_t>& image, std::size_t at, std::string_view text, bool terminate) {
  for (std::size_t i = 0; i < text.size(); ++i) put_u8(image, at + i, std::uint8_t(text[i]));
  if (terminate) put_u8(image, at + text.size(), 0);
}

void write_header(std::vector<std::uint8_t>& image) {
  // 21-byte title field, space padded, then map mode, type and the size code.
  put_text(image, 0x7FC0, "NAVERO QUEST         ", false);
  put_u8(image, 0x7FD5, 0x20);
  put_u8(image, 0x7FD6, 0x02);
  put_u8(image, 0x7FD7, 10);
  put_u8(image, 0x7FD8, 3);
}

// The order matters. add_code ends each code region before the first byte already written there,
// so tables and graphics must come first. write_header runs last, so its bytes override anything
// the builders left in the header area. Every call to rng is sequential, which is why one seed
// always gives one image.
std::vector<std::uint8_t> build_rom(std::uint32_t seed) {
  std::vector<std::uint8_t> image(rom_bytes, 0);
  rng_t rng(seed);
  add_game_tables(image, rng);
  add_graphics(image, rng);
  add_code(image, rng);
  write_header(image);
  return image;
}

// The 512 header bytes stay zero, and the image follows unchanged from offset 512.
std::vector<std::uint8_t> with_copier_header(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> out(512 + image.size(), 0);
  std::copy(image.begin(), image.end(), out.begin() + 512);
  return out;
}

// The file is truncated first. Returns false when opening or writing fails.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

// A missing or unreadable file gives an empty string rather than an error.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::string s = read_file(path);
  return {s.begin(), s.end()};
}

// On Linux, TMPDIR is used when set and non-empty, else /tmp; tag "x" gives "/tmp/navero-x-" plus
// six random characters and a trailing "/". Returns empty when mkdtemp fails.
std::string temp_folder(const std::string& tag) {
#ifdef _WIN32
  // The Windows build links the fixture for the editor's --demo only; its tests run on Linux.
  (void)tag;
  return {};
#else
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/navero-" + tag + "-XXXXXX";
  // mkdtemp rewrites its argument in place, so it needs a writable, NUL-terminated buffer rather
  // than the string's storage.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return std::string(buf.data()) + "/";
#endif
}

}  // namespace fixture
