// The bytecode decoder: one stack-machine instruction into one line (two for switch tables).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "disasm/cpu_decoder.h"
#include "disasm/name_map.h"
#include "disasm/vm_opcodes.h"

namespace qo {

struct vm_decoder_t {
  vm_decoder_t(const disasm_options_t& options, const name_map_t& func_map, const name_map_t& data_map,
               const name_map_t& label_map, std::span<const std::uint8_t> rom)
      : options(options), func_map(func_map), data_map(data_map), label_map(label_map), rom(rom) {}

  const disasm_options_t& options;
  const name_map_t& func_map;
  const name_map_t& data_map;
  name_map_t pending_labels;  // 24-bit target -> generated label, emitted after a pass
  const name_map_t& label_map;
  name_map_t forward_labels;  // 16-bit target -> switch case labels at that target
  const name_map_t* sysop_map = nullptr;
  std::uint32_t pc = 0;
  std::span<const std::uint8_t> rom;
  std::int32_t aux = 0;      // first case value of a contiguous switch, or a call's argument count
  std::uint32_t value = 0;   // operand of the current instruction
  std::uint32_t target = 0;  // bank:v of the last kind 5, 7, 8, 12 or $E9 operand
  std::string operand;
  std::uint8_t opcode = 0;  // the opcode of the last decoded instruction
};

// Formats the instruction at the image offset into line (which is cleared), advances pc and
// returns the length; 0 when it cannot be decoded (pc unchanged). Bytes outside the image read as 0.
int decode_vm_op(vm_decoder_t& d, std::size_t offset, std::string& line);

// The name of a frame slot at a signed offset from FP ("FP.arg1", "FP.var2", "FP[1]").
std::string frame_slot_name(int offset);

}  // namespace qo
