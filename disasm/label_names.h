// The names a disassembly run knows, collected through the run's own walk and passes, for label files.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/db.h"

namespace qo {

// Also the order of preference when one address has several names.
enum class name_kind_t { function, label, generated, data, comment };

struct known_name_t {
  std::uint32_t address;  // 24-bit, as the run uses it
  name_kind_t kind;
  std::string text;  // as the database or the pass has it, not yet cleaned
};

// Where an address lies for the CPU (LoROM; the image is the header-less ROM).
enum class memory_t { prg_rom, work_ram, save_ram, hw_register, none };
struct location_t {
  memory_t memory = memory_t::none;
  std::uint32_t offset = 0;  // within that memory; the address itself for a register
};
location_t locate(std::uint32_t address, std::size_t rom_size);

// The overlays a run merges, in the order it first merges them.
std::vector<std::string> overlay_names();

// Runs the passes of a disassembly run over rom with the configuration root, writing no
// file, and returns the names in their region scope: the database's functions, labels and
// comments, the labels the passes generate, and data names of the cartridge, the hardware
// registers and the code regions. Names of overlay regions come only for `overlay` (with
// the overlays it runs inside); none when it is empty. The overlay must be one of
// overlay_names(). Bad database keys are reported as the run reports them, and skipped.
std::vector<known_name_t> collect_names(std::span<const std::uint8_t> rom, const db_t& root,
                                        std::string_view overlay = {});

}  // namespace qo
