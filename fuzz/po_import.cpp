// Fuzz: any bytes as a PO catalogue through the whole import into the fixture cartridge; whatever
// imports must read back as asked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/text_po.h"
#include "tests/support/fixture_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> image = fixture::build_game_rom(1);
  static const navero_edit::text_scan_t scan = navero_edit::scan_texts(image);
  static const qo::text_table_t table;
  auto po = qo::read_po({data, size}, "fuzz.po");
  if (!po) {
    if (po.message.empty()) __builtin_trap();
    return 0;
  }
  navero_edit::po_rom_mismatch(po, navero_edit::image_crc32(image));
  auto wants = navero_edit::wants_from_po(scan, po, table);
  if (!wants) return 0;
  auto imported = navero_edit::import_texts(image, scan, wants.wants);
  if (imported && !navero_edit::verify_texts(image, imported.image, scan, wants.wants).empty()) __builtin_trap();
  return 0;
}
