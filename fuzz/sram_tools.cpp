// Fuzz: any bytes as save files for the sram dump and diff commands, as the commands load and
// print them: a slot dumped as lines and as JSON (the initial save from the synthetic
// cartridge), and the file compared with a changed copy of itself, with or without ROM names.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/system.h"
#include "game/data.h"
#include "game/sram_diff.h"
#include "game/sram_dump.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"

namespace {

// The cartridge's tables are all the names need; its pictures and code would only slow the start.
std::vector<std::uint8_t> tables_rom() {
  std::vector<std::uint8_t> image(fixture::rom_bytes, 0);
  fixture::rng_t rng(1);
  fixture::add_game_tables(image, rng);
  fixture::write_header(image);
  return image;
}

struct owners_t {
  navero_edit::data_t with_rom, a, b;
  owners_t() {
    qo::output_capture_t quiet;
    navero_edit::load_rom_data(with_rom, fixture::as_file(tables_rom(), "game.sfc"), "", "game.sfc");
  }
};

owners_t* owners = nullptr;

// At least both slots: a short input is repeated, as a fuzzer rarely writes 8 KiB.
std::vector<std::uint8_t> save_of(const std::uint8_t* data, std::size_t size, std::size_t extra) {
  std::vector<std::uint8_t> s(navero_edit::sram_min_bytes + extra, 0);
  for (std::size_t i = 0; size && i < s.size(); ++i) s[i] = data[i % size];
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  owners = new owners_t;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  owners_t& o = *owners;
  if (size < 2) return 0;
  // The first byte: bits 0-3 bytes past both slots, bits 4-5 the slot (3: every slot of the
  // diff), bit 6 names from the cartridge. The second: where the compared copy differs.
  const std::size_t extra = data[0] & 0x0F;
  const int slot = (data[0] >> 4) & 3;
  const navero_edit::image_t image = data[0] & 0x40 ? o.with_rom.image() : navero_edit::image_t();
  const std::uint8_t flip = data[1];
  data += 2;
  size -= 2;
  qo::output_capture_t quiet;
  std::vector<std::uint8_t> a = save_of(data, size, extra), b = a;
  for (std::size_t i = flip; i < b.size(); i += 97 + flip) b[i] ^= std::uint8_t(flip | 1);
  if (!o.a.take_sram_data(fixture::as_file(a, "a.srm"), "a.srm") ||
      !o.b.take_sram_data(fixture::as_file(b, "b.srm"), "b.srm")) {
    __builtin_trap();  // both slots are there: the save loads
  }
  // The dump command: slot 2 is the cartridge's initial save.
  const int dumped = slot == 3 ? 0 : slot;
  o.with_rom.slot = dumped;
  o.a.slot = dumped;
  auto fields = navero_edit::dump_slot(dumped == 2 ? o.with_rom.current_slot() : o.a.current_slot(), image);
  for (char c : navero_edit::dump_text(fields))
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') __builtin_trap();  // one line per field
  navero_edit::dump_json(fields, dumped);
  // The diff command; each text on its own line.
  quiet.clear();
  navero_edit::diff_sram_files(o.a.sram, o.b.sram, slot == 3 ? -1 : slot % 2, image);
  for (char c : quiet.text())
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') __builtin_trap();
  return 0;
}
