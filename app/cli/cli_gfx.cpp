// navero gfx decompress|compress: the game's graphics streams from and to plain bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/cli/cli.h"
#include "app/cli/cli_game_files.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "graphics/picture_import.h"

namespace navero_cli {
namespace {

// Splits a 24-bit address into bank and offset, e.g. 0x1F8000 gives "$1f:8000".
std::string address_text(std::uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "$%02x:%04x", unsigned(a >> 16), unsigned(a & 0xFFFF));
  return text;
}

// args is {"decompress", ROM, ADDRESS, OUT}, and run_gfx has already checked the count. The
// address is parsed before the ROM is loaded, so a bad address is reported without a load.
int decompress(const args_t& args) {
  std::uint32_t address = 0;
  if (!qo::gfx::parse_snes_address(args[2], address)) {
    error("bad address %s (use $bb:aaaa or 0xbbaaaa)", args[2].c_str());
    return usage_error("gfx");
  }
  navero_edit::data_t data;
  if (!load_rom_file(data, args[1])) return exit_failed;
  std::vector<std::uint8_t> out;
  auto r = qo::gfx::decompress_graphics(data.image(), address, out);
  if (!r.ok()) {
    // On failure, out holds whatever was decoded before the error; its size is reported and OUT is
    // left unwritten.
    error("stream at %s: %s (%zu bytes decoded); %s not written", address_text(address).c_str(), r.message.c_str(),
          out.size(), args[3].c_str());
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
  // The whole image is copied, so the loaded ROM data stays untouched.
  std::vector<std::uint8_t> scratch(image.begin(), image.end());
  // The stream is placed at file offset 0x80000 of the copy and decoded from the matching SNES
  // address. An image shorter than 0x80000 plus the stream length makes the check fail.
  constexpr std::size_t at = 0x80000;
  if (scratch.size() < at + stream.size()) return false;
  std::copy(stream.begin(), stream.end(), scratch.begin() + std::ptrdiff_t(at));
  std::vector<std::uint8_t> back;
  // Success needs both a clean decode and a byte-for-byte match with the original input.
  return qo::gfx::decompress_graphics(scratch, qo::gfx::snes_address(at), back).ok() && back == data;
}

// args is {"compress", ROM, IN, OUT}. The code book comes from the ROM image. The packed stream is
// decoded back before OUT is written, so a stream that does not round-trip is never written.
int compress(const args_t& args) {
  navero_edit::data_t data;
  if (!load_rom_file(data, args[1])) return exit_failed;
  qo::filedata_t in;
  // The size is checked before the file is read: a stream holds at most this many bytes.
  if (!load_input(in, args[2], qo::file_kind_t{"graphics stream", qo::gfx::max_compress_input})) return exit_failed;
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

// Whether two paths name one file (the same text, or the same file on disk).
bool same_file(const std::string& a, const std::string& b) { return a == b || qo::same_file(a, b); }

// The new image loaded as a ROM, as a later load of OUT will: the entry shows the picture,
// every other entry is as before.
bool reloads_as_expected(std::span<const std::uint8_t> image, const std::string& out,
                         const navero_edit::bitmaps_t& before, const qo::gfx::import_result_t& imported,
                         std::string& why) {
  // The modified image is copied into a fresh file named OUT and loaded into a new data owner,
  // just as a later load of OUT would load it.
  navero_edit::data_t data;
  qo::filedata_t file;
  file.allocate(std::uint32_t(image.size()));
  std::copy(image.begin(), image.end(), file.data());
  file.name = out;
  {
    qo::output_capture_t quiet;
    if (!navero_edit::load_rom_data(data, std::move(file), "", out) || !data.catalogue) {
      why = "it does not load as a ROM";
      return false;
    }
  }
  const navero_edit::bitmaps_t& after = *data.catalogue;
  // The entry counts must match before the catalogues can be compared index by index.
  if (after.count != before.count) {
    why = "its catalogue differs";
    return false;
  }
  for (std::int32_t i = 0; i < after.count; ++i) {
    const qo::bitmap_t& a = *after.at(i);
    // The imported entry must equal the picture the import produced; every other entry must equal
    // the catalogue from before the import. Width, height, palette and pixel bytes are all
    // compared.
    const qo::bitmap_t& b = i == imported.entry ? imported.picture : *before.at(i);
    if (a.width != b.width || a.height != b.height || a.palette != b.palette ||
        std::memcmp(a.pixels, b.pixels, a.byte_count()) != 0) {
      why = std::string("its entry ") + (a.name() ? a.name() : "?") + " is not what the import made";
      return false;
    }
  }
  return true;
}

int import(const args_t& args) {
  const std::string &rom = args[1], &name = args[2], &picture_path = args[3], &out = args[4];
  // OUT must differ from the ROM both as text and as a file on disk, so a different path that
  // names the same file is also refused.
  if (same_file(rom, out)) {
    error("OUT must be a new file, not the ROM %s", rom.c_str());
    return usage_error("gfx");
  }
  navero_edit::data_t data;
  if (!load_rom_file(data, rom)) return exit_failed;
  qo::filedata_t file;
  if (!load_input(file, picture_path, qo::gfx::picture_file)) return exit_failed;
  // The import edits this copy in place. data keeps the original image, and its catalogue serves
  // as the "before" for the reload check.
  std::vector<std::uint8_t> image(data.image().begin(), data.image().end());
  auto imported = qo::gfx::import_picture_file(image, name, file.bytes());
  if (!imported) {
    error("%s: %s; %s not written", picture_path.c_str(), imported.message.c_str(), out.c_str());
    return exit_failed;
  }
  std::string why;
  // OUT is written only after the edited image reloads with the expected catalogue. The write is
  // requested as durable.
  if (!reloads_as_expected(image, out, *data.catalogue, imported, why)) {
    error("%s: %s; not written", out.c_str(), why.c_str());
    return exit_failed;
  }
  qo::write_options_t durable;
  durable.durable = true;
  if (auto written = qo::safe_write(out, image, durable); !written) {
    error("%s", written.message.c_str());
    return exit_failed;
  }
  std::printf("imported %s into %s: %zu bytes changed", picture_path.c_str(), name.c_str(), imported.bytes_changed);
  // A stream_room of zero leaves the stream sizes out of the message.
  if (imported.stream_room) std::printf(", stream %zu of %zu bytes", imported.stream_size, imported.stream_room);
  std::printf("; wrote %s\n", out.c_str());
  return exit_ok;
}

int run_gfx(const args_t& args) {
  if (args.size() == 5 && args[0] == "import") return import(args);
  if (args.size() == 4 && args[0] == "decompress") return decompress(args);
  if (args.size() == 4 && args[0] == "compress") return compress(args);
  return usage_error("gfx");
}

const bool registered = register_command(
    {"gfx",
     "navero gfx decompress ROM ADDRESS OUT    # ADDRESS as $bb:aaaa or 0xbbaaaa\n"
     "navero gfx compress ROM IN OUT           # stream that the ROM's own tables decode back to IN\n"
     "navero gfx import ROM NAME PICTURE OUT   # PNG or BMP into catalogue entry NAME, written to OUT\n",
     run_gfx});

}  // namespace
}  // namespace navero_cli
