// The disassembler context: both decoders share the context's options and name maps.
#include "disasm/disasm_context.h"

namespace qo {

disasm_t::disasm_t(std::span<const std::uint8_t> rom, std::string folder)
    : rom(rom),
      folder(std::move(folder)),
      cpu(options, func_map, data_map, label_map, rom),
      vm(options, func_map, data_map, label_map, rom) {
  vm.sysop_map = &sysop_map;
}

}  // namespace qo
