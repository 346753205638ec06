// The 65816 decoder: one instruction at a time into one annotated line, following the M and X widths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "disasm/cpu_opcodes.h"
#include "disasm/name_map.h"

namespace qo {

struct disasm_options_t {
  bool show_address = false;
  bool show_offset = false;
  bool show_bytes = false;
  bool show_description = false;
};

// The processor status bits 0 to 7, held as separate flags.
struct status_flags_t {
  bool carry = false;
  bool zero = false;
  bool irq_disable = false;
  bool decimal = false;
  bool index8 = false;  // X: 8-bit index registers
  bool accum8 = false;  // M: 8-bit accumulator
  bool overflow = false;
  bool negative = false;

  std::uint8_t pack() const;
  void unpack(std::uint8_t bits);
};

struct cpu_decoder_t {
  cpu_decoder_t(const disasm_options_t& options, const name_map_t& func_map, const name_map_t& data_map,
                const name_map_t& label_map, std::span<const std::uint8_t> rom)
      : options(options), func_map(func_map), data_map(data_map), label_map(label_map), rom(rom) {}

  const disasm_options_t& options;
  const name_map_t& func_map;
  const name_map_t& data_map;
  name_map_t pending_labels;  // 24-bit target -> generated label, emitted after a pass
  const name_map_t& label_map;
  name_map_t forward_labels;  // 16-bit target -> label of a forward long branch
  std::uint32_t pc = 0;
  std::uint16_t db = 0;
  status_flags_t p;
  bool e = false;
  std::span<const std::uint8_t> rom;  // the image; offsets are counted from its start
  std::uint32_t target = 0;           // last jump, call or branch target (modes 1, 2, 25)
  std::string comment;
  std::string operand;
  std::uint8_t opcode = 0;  // the opcode of the last decoded instruction
};

// Formats the instruction at the image offset into line (which is cleared), updates the
// state, advances pc and returns the length (1 to 4). Bytes outside the image read as 0.
int decode_op(cpu_decoder_t& d, std::size_t offset, std::string& line);

}  // namespace qo
