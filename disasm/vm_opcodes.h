// The bytecode opcode tables: 256 short opcodes and the 48 long opcodes behind the $B7 prefix.
#pragma once
#include <array>
#include <cstdint>

namespace qo {

struct vm_op_t {
  const char* mnemonic;
  const char* description;  // printf-style, at most one "%s"
  std::int32_t kind;        // operand kind
};

constexpr int vm_long_op_count = 48;
constexpr std::uint8_t vm_long_prefix = 0xB7;

extern const std::array<vm_op_t, 256> vm_ops;
extern const std::array<vm_op_t, vm_long_op_count> vm_long_ops;

}  // namespace qo
