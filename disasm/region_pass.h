// Region passes: linear sweeps over a span of the image into listing text, native or bytecode.
#pragma once
#include <cstddef>
#include <string>

#include "disasm/disasm_context.h"

namespace qo {

constexpr int instruction_budget = 8192;
// jsr $4B25: the interpreter's entry, the first instruction of every bytecode function.
constexpr std::uint8_t vm_entry_sequence[3] = {0x20, 0x25, 0x4B};

// 65816 code from start to end (image offsets), from the 65816 decoder's pc. Returns the
// number of lines written to out.
int native_pass(disasm_t& d, std::size_t start, std::size_t end, std::string& out, int budget = instruction_budget);

// Bytecode from start to end, from the bytecode decoder's pc, beginning in native mode for
// the entry sequence. Returns the number of lines written to out.
int bytecode_pass(disasm_t& d, std::size_t start, std::size_t end, std::string& out, int budget = instruction_budget);

// Records caller -> callee once.
void record_call(disasm_t& d, std::uint32_t caller, std::uint32_t callee);

}  // namespace qo
