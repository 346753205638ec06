// The 65816 opcode table: mnemonic, description and addressing mode of every opcode byte.
#pragma once
#include <array>
#include <cstdint>

namespace qo {

enum class addr_mode_t : std::int32_t {
  absolute = 1,
  absolute_long = 2,
  absolute_x = 3,
  absolute_long_x = 4,
  absolute_y = 5,
  absolute_indirect = 6,
  absolute_indirect_long = 7,
  absolute_indexed_indirect = 8,
  accumulator = 9,
  block_move = 10,
  direct = 11,
  direct_x = 12,
  direct_y = 13,
  direct_indirect = 14,
  direct_indirect_long = 15,
  direct_indexed_indirect = 16,
  direct_indirect_indexed = 17,
  direct_indirect_long_indexed = 18,
  stack_pull = 19,
  stack_push = 20,
  return_interrupt = 21,
  return_short = 22,
  return_long = 23,
  implied = 24,
  relative = 25,
  relative_long_push = 26,
  relative_long = 27,
  stack_relative_indirect_indexed = 28,
  stack_absolute_push = 29,
  stack_direct_indirect_push = 30,
  stack_relative = 31,
  reserved_signature = 32,
  interrupt_signature = 33,
  status_mask = 34,
  immediate_m = 35,
  immediate_x = 36,
};
constexpr int addr_mode_count = 36;

struct opcode_t {
  const char* mnemonic;
  const char* description;  // printf-style, at most one "%s"
  addr_mode_t mode;
};

extern const std::array<opcode_t, 256> cpu_opcodes;

// Instruction length for a mode; the immediate modes depend on the M and X widths.
int mode_length(addr_mode_t mode, bool m_flag, bool x_flag);

}  // namespace qo
