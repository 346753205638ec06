// The 65816 opcode table, laid out 16 opcodes to a row, and the one description per mnemonic.
#include "disasm/cpu_opcodes.h"

#include <string_view>

namespace qo {
namespace {

// One row of the description table: the mnemonic it belongs to and the text shown in place of that
// mnemonic when descriptions are switched on.
struct mnemonic_text_t {
  const char* mnemonic;
  const char* description;
};

// Each mnemonic has one description, and every opcode with that mnemonic shares it. A text with a
// "%s" takes the operand at that spot, so "A = %s" with operand "#$12" reads "A = #$12". A text
// without one, such as "clear carry flag", stands alone. Lookups compare the text, not the
// position, so the order of the entries does not matter to description_of.
constexpr std::array<mnemonic_text_t, 90> mnemonic_texts{{
    {"adc", "add %s"},
    {"and", "A &= %s"},
    {"asl", "shift left %s"},
    {"bcc", "if !carry goto %s"},
    {"bcs", "if carry goto %s"},
    {"beq", "if == 0 goto %s"},
    {"bit", "bit test %s"},
    {"bmi", "if negative goto %s"},
    {"bne", "if != 0 goto %s"},
    {"bpl", "if positive goto %s"},
    {"bra", "goto %s"},
    {"brk", "break %s"},
    {"brl", "goto long %s"},
    {"bvc", "if !overflow goto %s"},
    {"bvs", "if overflow goto %s"},
    {"clc", "clear carry flag"},
    {"cld", "set binary mode"},
    {"cli", "enable interrupts"},
    {"clv", "clear overflow"},
    {"cmp", "compare A to %s"},
    {"cop", "coprocessor"},
    {"cpx", "compare X to %s"},
    {"cpy", "compare Y to %s"},
    {"dec", "%s--"},
    {"dex", "X--"},
    {"dey", "Y--"},
    {"inc", "%s++"},
    {"inx", "X++"},
    {"iny", "Y++"},
    {"jmp", "jump %s"},
    {"jsr", "call %s"},
    {"lda", "A = %s"},
    {"ldx", "X = %s"},
    {"ldy", "Y = %s"},
    {"lsr", "shift right %s"},
    {"mvn", "move negative %s"},
    {"mvp", "move positive %s"},
    {"nop", "no operation"},
    {"ora", "A |= %s"},
    {"pea", "push effective address %s"},
    {"pei", "push indirect address %s"},
    {"per", "push relative address %s"},
    {"pha", "push A"},
    {"phb", "push B"},
    {"phd", "push DP"},
    {"phk", "push K"},
    {"php", "push flags"},
    {"phx", "push X"},
    {"phy", "push Y"},
    {"pla", "pull A"},
    {"plb", "pull B"},
    {"pld", "pull DP"},
    {"plp", "pull flags"},
    {"plx", "pull X"},
    {"ply", "pull Y"},
    {"rep", "reset status bits %s"},
    {"rol", "rotate left %s"},
    {"ror", "rotate right %s"},
    {"rti", "return interrupt"},
    {"rtl", "return long"},
    {"rts", "return"},
    {"sbc", "sub %s"},
    {"sec", "set carry flag"},
    {"sed", "set decimal mode"},
    {"sei", "disable interrupts"},
    {"sep", "set status bits %s"},
    {"sta", "%s = A"},
    {"stp", "stop until reset"},
    {"stx", "%s = X"},
    {"sty", "%s = Y"},
    {"stz", "%s = 0"},
    {"tax", "X = A"},
    {"tay", "Y = A"},
    {"tcd", "DP = A"},
    {"tcs", "SP = A"},
    {"tdc", "A = DP"},
    {"trb", "test and reset bits %s"},
    {"tsb", "test and set bits %s"},
    {"tsc", "A = SP"},
    {"tsx", "X = SP"},
    {"txa", "A = X"},
    {"txs", "SP = X"},
    {"txy", "Y = X"},
    {"tya", "A = Y"},
    {"tyx", "X = Y"},
    {"wai", "wait for interrupt"},
    {"wdm", "reserved (WDM)"},
    {"xba", "exchange A bytes"},
    {"xce", "exchange carry & emulation"},
    {"xor", "xor %s"},
}};

// Standard 65816 mnemonics, except EOR named "xor", JML "jmp" and JSL "jsr".
// clang-format off
constexpr std::array<const char*, 256> opcode_mnemonics{{
    // x0    x1     x2     x3     x4     x5     x6     x7     x8     x9     xA     xB     xC     xD     xE     xF
    "brk", "ora", "cop", "ora", "tsb", "ora", "asl", "ora", "php", "ora", "asl", "phd", "tsb", "ora", "asl", "ora",  // 0x
    "bpl", "ora", "ora", "ora", "trb", "ora", "asl", "ora", "clc", "ora", "inc", "tcs", "trb", "ora", "asl", "ora",  // 1x
    "jsr", "and", "jsr", "and", "bit", "and", "rol", "and", "plp", "and", "rol", "pld", "bit", "and", "rol", "and",  // 2x
    "bmi", "and", "and", "and", "bit", "and", "rol", "and", "sec", "and", "dec", "tsc", "bit", "and", "rol", "and",  // 3x
    "rti", "xor", "wdm", "xor", "mvp", "xor", "lsr", "xor", "pha", "xor", "lsr", "phk", "jmp", "xor", "lsr", "xor",  // 4x
    "bvc", "xor", "xor", "xor", "mvn", "xor", "lsr", "xor", "cli", "xor", "phy", "tcd", "jmp", "xor", "lsr", "xor",  // 5x
    "rts", "adc", "per", "adc", "stz", "adc", "ror", "adc", "pla", "adc", "ror", "rtl", "jmp", "adc", "ror", "adc",  // 6x
    "bvs", "adc", "adc", "adc", "stz", "adc", "ror", "adc", "sei", "adc", "ply", "tdc", "jmp", "adc", "ror", "adc",  // 7x
    "bra", "sta", "brl", "sta", "sty", "sta", "stx", "sta", "dey", "bit", "txa", "phb", "sty", "sta", "stx", "sta",  // 8x
    "bcc", "sta", "sta", "sta", "sty", "sta", "stx", "sta", "tya", "sta", "txs", "txy", "stz", "sta", "stz", "sta",  // 9x
    "ldy", "lda", "ldx", "lda", "ldy", "lda", "ldx", "lda", "tay", "lda", "tax", "plb", "ldy", "lda", "ldx", "lda",  // Ax
    "bcs", "lda", "lda", "lda", "ldy", "lda", "ldx", "lda", "clv", "lda", "tsx", "tyx", "ldy", "lda", "ldx", "lda",  // Bx
    "cpy", "cmp", "rep", "cmp", "cpy", "cmp", "dec", "cmp", "iny", "cmp", "dex", "wai", "cpy", "cmp", "dec", "cmp",  // Cx
    "bne", "cmp", "cmp", "cmp", "pei", "cmp", "dec", "cmp", "cld", "cmp", "phx", "stp", "jmp", "cmp", "dec", "cmp",  // Dx
    "cpx", "sbc", "sep", "sbc", "cpx", "sbc", "inc", "sbc", "inx", "sbc", "nop", "xba", "cpx", "sbc", "inc", "sbc",  // Ex
    "beq", "sbc", "sbc", "sbc", "pea", "sbc", "inc", "sbc", "sed", "sbc", "plx", "xce", "jsr", "sbc", "inc", "sbc",  // Fx
}};
// clang-format on

// Addressing modes by their numbers in addr_mode_t.
constexpr std::array<std::uint8_t, 256> opcode_modes{{
    // x0 x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    33, 16, 33, 31, 11, 11, 11, 15, 20, 35, 9,  20, 1, 1, 1, 2,  // 0x
    25, 17, 14, 28, 11, 12, 12, 18, 24, 5,  9,  24, 1, 3, 3, 4,  // 1x
    1,  16, 2,  31, 11, 11, 11, 15, 19, 35, 9,  19, 1, 1, 1, 2,  // 2x
    25, 17, 14, 28, 12, 12, 12, 18, 24, 5,  9,  24, 3, 3, 3, 4,  // 3x
    21, 16, 32, 31, 10, 11, 11, 15, 20, 35, 9,  20, 1, 1, 1, 2,  // 4x
    25, 17, 14, 28, 10, 12, 12, 18, 24, 5,  20, 24, 2, 3, 3, 4,  // 5x
    22, 16, 26, 31, 11, 11, 11, 15, 19, 35, 9,  23, 6, 1, 1, 2,  // 6x
    25, 17, 14, 28, 12, 12, 12, 18, 24, 5,  19, 24, 8, 3, 3, 4,  // 7x
    25, 16, 27, 31, 11, 11, 11, 15, 24, 35, 24, 20, 1, 1, 1, 2,  // 8x
    25, 17, 14, 28, 12, 12, 13, 18, 24, 5,  24, 24, 1, 3, 3, 4,  // 9x
    36, 16, 36, 31, 11, 11, 11, 15, 24, 35, 24, 19, 1, 1, 1, 2,  // Ax
    25, 17, 14, 28, 12, 12, 13, 18, 24, 5,  24, 24, 3, 3, 5, 4,  // Bx
    36, 16, 34, 31, 11, 11, 11, 15, 24, 35, 24, 24, 1, 1, 1, 2,  // Cx
    25, 17, 14, 28, 30, 12, 12, 18, 24, 5,  20, 24, 7, 3, 3, 4,  // Dx
    36, 16, 34, 31, 11, 11, 11, 15, 24, 35, 24, 24, 1, 1, 1, 2,  // Ex
    25, 17, 14, 28, 29, 12, 12, 18, 24, 5,  19, 24, 8, 3, 3, 4,  // Fx
}};

// Walks all 90 entries and compares by text, not by pointer, so the separate literals in
// opcode_mnemonics still match. Returns nullptr for an unknown mnemonic. It runs only at compile
// time, where the static_asserts below turn that nullptr into a build error.
constexpr const char* description_of(std::string_view mnemonic) {
  for (const auto& t : mnemonic_texts)
    if (mnemonic == t.mnemonic) return t.description;
  return nullptr;
}

// Joins the three tables by opcode byte into one record per opcode.
constexpr std::array<opcode_t, 256> build_opcodes() {
  std::array<opcode_t, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[i] = {opcode_mnemonics[i], description_of(opcode_mnemonics[i]), addr_mode_t(opcode_modes[i])};
  return table;
}

// Holds when every one of the 256 mnemonics has an entry in mnemonic_texts, so no opcode_t ends up
// with a null description.
constexpr bool every_opcode_described() {
  for (const char* m : opcode_mnemonics)
    if (!description_of(m)) return false;
  return true;
}

// The enumerators run from 1 to addr_mode_count, so a 0 or a value above 36 left in opcode_modes
// would make a mode with no enumerator.
constexpr bool every_mode_valid() {
  for (auto m : opcode_modes)
    if (m < 1 || m > addr_mode_count) return false;
  return true;
}

// The reverse check, done as 90 × 256 text comparisons at compile time: a description entry that
// no opcode byte uses means a misspelt mnemonic on one side or the other.
constexpr bool every_mnemonic_used() {
  for (const auto& t : mnemonic_texts) {
    bool used = false;
    for (const char* m : opcode_mnemonics) used = used || std::string_view(m) == t.mnemonic;
    if (!used) return false;
  }
  return true;
}

// A failed table check stops the build here, so a mismatch never reaches the decoder at run time.
static_assert(every_opcode_described(), "an opcode's mnemonic has no description");
static_assert(every_mode_valid(), "an opcode's mode is outside 1..36");
static_assert(every_mnemonic_used(), "a described mnemonic has no opcode");
// Ties the upper bound in every_mode_valid to the last enumerator. Adding a mode after immediate_x
// without raising addr_mode_count fails here.
static_assert(int(addr_mode_t::immediate_x) == addr_mode_count);

}  // namespace

// Built once at compile time from the three parallel tables.
constexpr std::array<opcode_t, 256> cpu_opcodes_table = build_opcodes();
// The initializer is a constant expression, so this copy is constant-initialized. Other files'
// static initializers can read it before any dynamic initialization runs.
const std::array<opcode_t, 256> cpu_opcodes = cpu_opcodes_table;

// Length in bytes of the whole instruction, opcode included.
int mode_length(addr_mode_t mode, bool m_flag, bool x_flag) {
  switch (mode) {
    case addr_mode_t::absolute:
    case addr_mode_t::absolute_x:
    case addr_mode_t::absolute_y:
    case addr_mode_t::absolute_indirect:
    case addr_mode_t::absolute_indirect_long:
    case addr_mode_t::absolute_indexed_indirect:
    case addr_mode_t::block_move:
    case addr_mode_t::relative_long_push:
    case addr_mode_t::relative_long:
    // These modes take a two-byte operand after the opcode byte.
    case addr_mode_t::stack_absolute_push: return 3;
    case addr_mode_t::absolute_long:
    // These modes take a three-byte long address after the opcode byte.
    case addr_mode_t::absolute_long_x: return 4;
    case addr_mode_t::accumulator:
    case addr_mode_t::stack_pull:
    case addr_mode_t::stack_push:
    case addr_mode_t::return_interrupt:
    case addr_mode_t::return_short:
    case addr_mode_t::return_long:
    // No operand bytes: the opcode byte alone.
    case addr_mode_t::implied: return 1;
    // The immediate operand is one byte when the flag is set and two when it is clear. For
    // example, opcode 0xA9 "lda" is 2 bytes with m_flag true and 3 with m_flag false.
    case addr_mode_t::immediate_m: return m_flag ? 2 : 3;
    case addr_mode_t::immediate_x: return x_flag ? 2 : 3;
    // Every other mode has a single operand byte: direct and its indexed and indirect forms,
    // relative, stack relative, the two signatures, the status mask and the push of an indirect
    // direct address.
    default: return 2;
  }
}

}  // namespace qo
