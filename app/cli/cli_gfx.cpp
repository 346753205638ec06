// navero gfx decompress|compress: the game's graphics streams from and to plain bytes.
#include <cstdio>

#include "app/cli/cli.h"
#include "app/cli/cli_graphics_files.h"
#include "graphics/compress.h"
#include "graphics/decompress.h"

namespace navero_cli {
namespace {

std::string address_text(std::uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "$%02x:%04x", unsigned(a >> 16), unsigned(a & 0xFFFF));
  return text;
}

int decompress(const args_t& args) {
  std::uint32_t address = 0;
  if (!qo::gfx::parse_snes_address(args[2], address)) {
    error("bad address %s (use $bb:aaaa or 0xbbaaaa)", args[2].c_str());
    return usage_error("gfx");
  }
  navero_edit::data_t data;
  if (!graphics::load_rom(data, args[1])) return exit_failed;
  std::vector<std::uint8_t> out;
  auto r = qo::gfx::decompress_graphics(data.image(), address, out);
  if (!r.ok()) {
    error("stream at %s: %s (%zu bytes decoded); %s not written", address_text(address).c_str(),
          r.message.c_str(), out.size(), args[3].c_str());
    return exit_failed;
  }
  auto written = qo::safe_write(args[3], out);
  if (!written) {
    error("%s", written.message.c_str());
    return exit_failed;
  }
  std::printf("decompressed %zu bytes (%d tiles) from the stream at %s to %s\n", out.size(), int(r.tiles),
              address_text(address).c_str(), address_text(r.source_end).c_str());
  return exit_ok;
}

// Decodes the stream from a scratch copy of the image, where the tables are the image's own.
bool decodes_back(std::span<const std::uint8_t> image, const std::vector<std::uint8_t>& stream,
                  const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> scratch(image.begin(), image.end());
  constexpr std::size_t at = 0x80000;
  if (scratch.size() < at + stream.size()) return false;
  std::copy(stream.begin(), stream.end(), scratch.begin() + std::ptrdiff_t(at));
  std::vector<std::uint8_t> back;
  return qo::gfx::decompress_graphics(scratch, qo::gfx::snes_address(at), back).ok() && back == data;
}

int compress(const args_t& args) {
  navero_edit::data_t data;
  if (!graphics::load_rom(data, args[1])) return exit_failed;
  qo::filedata_t in;
  // The size is checked before the file is read: a stream holds at most this many bytes.
  qo::load_result_t loaded = qo::file_load_checked(in, args[2], qo::gfx::max_compress_input);
  if (!loaded) {
    error("%s", loaded.message.c_str());
    return exit_failed;
  }
  std::string why;
  auto book = qo::gfx::build_code_book(data.image(), &why);
  if (!book) {
    error("%s: %s", args[1].c_str(), why.c_str());
    return exit_failed;
  }
  std::vector<std::uint8_t> bytes(in.bytes().begin(), in.bytes().end());
  auto packed = qo::gfx::compress_graphics(*book, bytes);
  if (!packed.ok) {
    error("%s: %s", args[2].c_str(), packed.message.c_str());
    return exit_failed;
  }
  if (!decodes_back(data.image(), packed.stream, bytes)) {
    error("the stream does not decode back to %s; %s not written", args[2].c_str(), args[3].c_str());
    return exit_failed;
  }
  auto written = qo::safe_write(args[3], packed.stream);
  if (!written) {
    error("%s", written.message.c_str());
    return exit_failed;
  }
  std::printf("compressed %zu bytes to %zu bytes\n", bytes.size(), packed.stream.size());
  return exit_ok;
}

int run_gfx(const args_t& args) {
  if (args.size() == 4 && args[0] == "decompress") return decompress(args);
  if (args.size() == 4 && args[0] == "compress") return compress(args);
  return usage_error("gfx");
}

const bool registered = register_command(
    {"gfx",
     "navero gfx decompress ROM ADDRESS OUT    # ADDRESS as $bb:aaaa or 0xbbaaaa\n"
     "navero gfx compress ROM IN OUT           # stream that the ROM's own tables decode back to IN\n",
     run_gfx});

}  // namespace
}  // namespace navero_cli
