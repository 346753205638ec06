// The bytecode opcode tables as ranges of equal entries, expanded and checked at compile time.
#include "disasm/vm_opcodes.h"

namespace qo {
namespace {

// One row stands for every opcode from first to last inclusive, all sharing one mnemonic,
// description and operand kind.
struct vm_op_range_t {
  int first, last;
  const char* mnemonic;
  const char* description;
  std::int32_t kind;
};

// Kinds 1 and 2 fill sixteen opcodes each, with the low nibble choosing a packed slot or a
// constant: $35 is push var7 and $45 is ldl #5. Illegal rows use kind 0, so they decode as
// one-byte instructions. $B7 (kind 16) hands the next byte to long_ops, and $E9-$EA (kind 13) are
// the call forms with argument counts.
constexpr vm_op_range_t short_ops[] = {
    {0x00, 0x0F, "ldl", "l = %s", 1},
    {0x10, 0x1F, "ldr", "r = %s", 1},
    {0x20, 0x2F, "store", "%s = l", 1},
    {0x30, 0x3F, "push", "push %s", 1},
    {0x40, 0x4F, "ldl", "l = %s", 2},
    {0x50, 0x5F, "ldr", "r = %s", 2},
    {0x60, 0x6F, "push", "push %s", 2},
    {0x70, 0x7F, "add", "l += %s", 2},
    {0x80, 0x80, "bad", "illegal 80", 0},
    {0x81, 0x81, "ldl", "l = %s", 3},
    {0x82, 0x82, "ldl", "l = %s", 4},
    {0x83, 0x83, "ldr", "r = %s", 3},
    {0x84, 0x84, "ldr", "r = %s", 4},
    {0x85, 0x85, "store", "%s = l", 3},
    {0x86, 0x86, "store", "%s = l", 4},
    {0x87, 0x87, "push", "push %s", 3},
    {0x88, 0x88, "push", "push %s", 4},
    {0x89, 0x89, "ldl", "l = %s", 6},
    {0x8A, 0x8A, "ldl", "l = %s", 5},
    {0x8B, 0x8B, "ldr", "r = %s", 6},
    {0x8C, 0x8C, "ldr", "r = %s", 5},
    {0x8D, 0x8D, "push", "push %s", 6},
    {0x8E, 0x8E, "push", "push %s", 5},
    {0x8F, 0x8F, "add", "l += %s", 6},
    {0x90, 0x90, "add", "l += %s", 5},
    {0x91, 0x9F, "bad", "illegal 91", 0},
    {0xA0, 0xA0, "ldl", "l = (u8)%s", 4},
    {0xA1, 0xA1, "ldr", "r = (u8)%s", 4},
    {0xA2, 0xA2, "store", "(u8)%s = l", 4},
    {0xA3, 0xA3, "push", "push (u8)%s", 4},
    {0xA4, 0xA4, "ldl", "l = %s", 7},
    {0xA5, 0xA5, "ldl", "l = *(u8*)%s", 7},
    {0xA6, 0xA6, "ldr", "r = %s", 7},
    {0xA7, 0xA7, "ldr", "r = *(u8*)%s", 7},
    {0xA8, 0xA8, "store", "*%s = l", 7},
    {0xA9, 0xA9, "store", "*(u8*)%s = l", 7},
    {0xAA, 0xAA, "push", "push *%s", 7},
    {0xAB, 0xAB, "push", "push *(u8*)%s", 7},
    {0xAC, 0xAC, "call", "call %s", 12},
    {0xAD, 0xAD, "copy", "copy *l to *r %s bytes", 5},
    {0xAE, 0xAE, "unstack", "stackptr += %s", 6},
    {0xAF, 0xAF, "unstack", "stackptr += %s", 5},
    {0xB0, 0xB0, "deref", "l = *l", 0},
    {0xB1, 0xB1, "popstore", "pop r, *r = l", 0},
    {0xB2, 0xB2, "nop", "no operation", 0},
    {0xB3, 0xB3, "pushl", "push l", 0},
    {0xB4, 0xB4, "popr", "pop r", 0},
    {0xB5, 0xB5, "mul", "l *= r", 0},
    {0xB6, 0xB6, "sdiv", "l /= r", 0},
    {0xB7, 0xB7, "long", "long %s", 16},
    {0xB8, 0xB8, "udiv", "l /= (u)r", 0},
    {0xB9, 0xB9, "smod", "l %= r", 0},
    {0xBA, 0xBA, "umod", "l %= (u)r", 0},
    {0xBB, 0xBB, "add", "l += r", 0},
    {0xBC, 0xBC, "sub", "l -= r", 0},
    {0xBD, 0xBD, "shl", "l <<= r", 0},
    {0xBE, 0xBE, "shru", "l >>= r (u)", 0},
    {0xBF, 0xBF, "shr", "l >>= r", 0},
    {0xC0, 0xC0, "cmpeq", "l == r", 0},
    {0xC1, 0xC1, "cmpne", "l != r", 0},
    {0xC2, 0xC2, "cmplt", "l < r", 0},
    {0xC3, 0xC3, "cmple", "l <= r", 0},
    {0xC4, 0xC4, "cmpgt", "l > r", 0},
    {0xC5, 0xC5, "cmpge", "l >= r", 0},
    {0xC6, 0xC6, "cmpltu", "l < r (u)", 0},
    {0xC7, 0xC7, "cmpleu", "l <= r (u)", 0},
    {0xC8, 0xC8, "cmpgtu", "l > r (u)", 0},
    {0xC9, 0xC9, "cmpgeu", "l >= r (u)", 0},
    {0xCA, 0xCA, "not", "l = !l", 0},
    {0xCB, 0xCB, "neg", "l = -l", 0},
    {0xCC, 0xCC, "compl", "l = ~l", 0},
    {0xCD, 0xCD, "swap", "swap l <-> r", 0},
    {0xCE, 0xCE, "bad", "illegal ce", 0},
    {0xCF, 0xCF, "ret", "return", 0},
    {0xD0, 0xD0, "inc", "l++", 0},
    {0xD1, 0xD1, "dec", "l--", 0},
    {0xD2, 0xD2, "shl1", "l <<= 1", 0},
    {0xD3, 0xD3, "deref", "l = *(u8 *)l", 0},
    {0xD4, 0xD4, "popstore", "pop r, *(u8 *)r = l", 0},
    {0xD5, 0xD5, "switch", "switch (contiguous)", 14},
    {0xD6, 0xD6, "goto", "goto %s", 8},
    {0xD7, 0xD7, "bnz", "if (l) goto %s", 8},
    {0xD8, 0xD8, "bz", "if (!l) goto %s", 8},
    {0xD9, 0xD9, "switchnc", "switch (noncontiguous)", 15},
    {0xDA, 0xDA, "and", "l &= r", 0},
    {0xDB, 0xDB, "or", "l |= r", 0},
    {0xDC, 0xDC, "xor", "l ^= r", 0},
    {0xDD, 0xDD, "call", "call *l", 11},
    {0xDE, 0xDE, "leal", "l = &%s", 4},
    {0xDF, 0xDF, "lear", "r = &%s", 4},
    {0xE0, 0xE0, "bfes", "bitfield extract signed", 0},
    {0xE1, 0xE1, "bfeu", "bitfield extract", 0},
    {0xE2, 0xE2, "bfi", "bitfield insert", 0},
    {0xE3, 0xE3, "jmp", "IP += %s", 10},
    {0xE4, 0xE4, "jmpnz", "if (l) IP += %s", 10},
    {0xE5, 0xE5, "jmpz", "if (!l) IP += %s", 10},
    {0xE6, 0xE6, "jmp", "IP += %s", 9},
    {0xE7, 0xE7, "jmpnz", "if (l) IP += %s", 9},
    {0xE8, 0xE8, "jmpz", "if (!l) IP += %s", 9},
    {0xE9, 0xEA, "call", "call %s", 13},
    {0xEB, 0xFE, "bad", "illegal eb", 0},
    {0xFF, 0xFF, "break", "debug breakpoint", 0},
};

// Indexed by the byte after the $B7 prefix. Only kinds 0, 4, 5 and 7 occur here, which are the
// ones long_instruction reads operands for. Entry 0 exists only to keep the table contiguous,
// since long_instruction rejects code 0 before indexing.
constexpr vm_op_range_t long_ops[] = {
    {0x00, 0x00, "bad", "illegal 00", 0},
    {0x01, 0x01, "mul", "l *= r", 0},
    {0x02, 0x02, "sdiv", "l /= r (signed)", 0},
    {0x03, 0x03, "add", "l += r", 0},
    {0x04, 0x04, "sub", "l -= r", 0},
    {0x05, 0x05, "neg", "l = -l", 0},
    {0x06, 0x06, "cmpeq", "l == r", 0},
    {0x07, 0x07, "cmpne", "l != r", 0},
    {0x08, 0x08, "cmplt", "l < r (signed)", 0},
    {0x09, 0x09, "cmple", "l <= r (signed)", 0},
    {0x0A, 0x0A, "cmpgt", "l > r)", 0},
    {0x0B, 0x0B, "cmpge", "l >= r)", 0},
    {0x0C, 0x0C, "ldl", "l = %s", 4},
    {0x0D, 0x0D, "ldr", "r = %s", 4},
    {0x0E, 0x0E, "store", "%s = l", 4},
    {0x0F, 0x0F, "push", "push %s", 4},
    {0x10, 0x10, "ldl", "l = *(%s)", 7},
    {0x11, 0x11, "ldr", "r = *(%s)", 7},
    {0x12, 0x12, "store", "*(%s) = l", 7},
    {0x13, 0x13, "push", "push *(%s)", 7},
    {0x14, 0x14, "pushl", "push l", 0},
    {0x15, 0x15, "popr", "pop r", 0},
    {0x16, 0x16, "deref", "l = *(i32 *)l", 0},
    {0x17, 0x17, "popstore", "pop r, *(i32 *)r = l", 0},
    {0x18, 0x18, "ldl", "l = %s", 5},
    {0x19, 0x19, "ldr", "r = %s", 5},
    {0x1A, 0x1A, "swap", "swap l <-> r", 0},
    {0x1B, 0x1B, "inc", "l++", 0},
    {0x1C, 0x1C, "dec", "l--", 0},
    {0x1D, 0x1D, "bool", "l != 0", 0},
    {0x1E, 0x1E, "smod", "l %= r (signed)", 0},
    {0x1F, 0x1F, "shl", "l <<= r", 0},
    {0x20, 0x20, "shr", "l >>= r (signed)", 0},
    {0x21, 0x21, "comp", "l = ~l", 0},
    {0x22, 0x22, "and", "l &= r", 0},
    {0x23, 0x23, "or", "l |= r", 0},
    {0x24, 0x24, "xor", "l ^= r", 0},
    {0x25, 0x25, "sext", "l = sign extend", 0},
    {0x26, 0x26, "uext", "l = zero extend", 0},
    {0x27, 0x27, "nop", "no operation", 0},
    {0x28, 0x28, "not", "l = !l", 0},
    {0x29, 0x29, "cmpltu", "l < r", 0},
    {0x2A, 0x2A, "cmpleu", "l <= r", 0},
    {0x2B, 0x2B, "cmpgtu", "l > r", 0},
    {0x2C, 0x2C, "cmpgeu", "l >= r", 0},
    {0x2D, 0x2D, "shru", "l >>= r", 0},
    {0x2E, 0x2E, "divu", "l /= r", 0},
    {0x2F, 0x2F, "modu", "l %= r", 0},
};

// True only if the rows start at 0, each row begins right after the previous one, no row is
// reversed, and the last row ends at N-1. A gap, overlap or misordered row therefore fails the
// static_assert below. For example, a row starting at $12 after one ending at $10 stops the check.
template <std::size_t N, std::size_t R>
constexpr bool ranges_cover(const vm_op_range_t (&ranges)[R]) {
  int next = 0;
  for (const auto& r : ranges) {
    if (r.first != next || r.last < r.first) return false;
    next = r.last + 1;
  }
  return next == int(N);
}

// Writes each row's entry into every index from first to last. With full coverage proven by the
// asserts, every element of the value-initialized table is overwritten exactly once.
template <std::size_t N, std::size_t R>
constexpr std::array<vm_op_t, N> expand(const vm_op_range_t (&ranges)[R]) {
  std::array<vm_op_t, N> table{};
  for (const auto& r : ranges)
    for (int i = r.first; i <= r.last; ++i) table[std::size_t(i)] = {r.mnemonic, r.description, r.kind};
  return table;
}

// These checks cover the same arrays that expand reads, so an edit to either row list is checked
// when the file is compiled.
static_assert(ranges_cover<256>(short_ops), "short opcode ranges must cover $00-$FF in order");
static_assert(ranges_cover<vm_long_op_count>(long_ops), "long opcode ranges must cover $00-$2F in order");

}  // namespace

// Has all 256 entries, so decode_vm_op can index it with any opcode byte without a bounds check.
const std::array<vm_op_t, 256> vm_ops = expand<256>(short_ops);
// Has 48 entries, which is why long_instruction tests the code against vm_long_op_count before
// indexing.
const std::array<vm_op_t, vm_long_op_count> vm_long_ops = expand<vm_long_op_count>(long_ops);

}  // namespace qo
