// The 65816 decoder: one instruction at a time into one annotated line, following the M and X widths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "disasm/cpu_opcodes.h"
#include "disasm/decoder_base.h"

namespace qo {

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

struct cpu_decoder_t : decoder_base_t {
  using decoder_base_t::decoder_base_t;

  std::uint16_t db = 0;
  status_flags_t p;
  bool e = false;
  std::string comment;
};

// Formats the instruction at the image offset into line (which is cleared), updates the
// state, advances pc and returns the length (1 to 4). Bytes outside the image read as 0.
int decode_op(cpu_decoder_t& d, std::size_t offset, std::string& line);

}  // namespace qo
