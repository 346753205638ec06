// The bytecode decoder: one stack-machine instruction into one line (two for switch tables).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "disasm/decoder_base.h"
#include "disasm/vm_opcodes.h"

namespace qo {

struct vm_decoder_t : decoder_base_t {
  using decoder_base_t::decoder_base_t;

  const name_map_t* sysop_map = nullptr;
  std::int32_t aux = 0;     // first case value of a contiguous switch, or a call's argument count
  std::uint32_t value = 0;  // operand of the current instruction
};

// Formats the instruction at the image offset into line (which is cleared), advances pc and
// returns the length; 0 when it cannot be decoded (pc unchanged). Bytes outside the image read as 0.
int decode_vm_op(vm_decoder_t& d, std::size_t offset, std::string& line);

// The name of a frame slot at a signed offset from FP ("FP.arg1", "FP.var2", "FP[1]").
std::string frame_slot_name(int offset);

}  // namespace qo
