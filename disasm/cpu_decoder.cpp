// The 65816 decoder: operand forms by mode, jump and branch naming, immediate annotation, flags.
#include "disasm/cpu_decoder.h"

#include <cstring>

#include "disasm/text_format.h"

namespace qo {

// Bit layout: carry in bit 0 up to negative in bit 7; e.g. only accum8 and index8 set gives 0x30.
std::uint8_t status_flags_t::pack() const {
  return std::uint8_t(carry | zero << 1 | irq_disable << 2 | decimal << 3 | index8 << 4 | accum8 << 5 | overflow << 6 |
                      negative << 7);
}

// The inverse of pack: each flag is true when its bit is set, e.g. 0x30 sets index8 and accum8 and
// clears the rest.
void status_flags_t::unpack(std::uint8_t bits) {
  carry = bits & 1;
  zero = bits & 2;
  irq_disable = bits & 4;
  decimal = bits & 8;
  index8 = bits & 16;
  accum8 = bits & 32;
  overflow = bits & 64;
  negative = bits & 128;
}

namespace {

// E.g. bank 0x7E and value 0x1234 give 0x7E1234.
std::uint32_t with_bank(std::uint16_t bank, std::uint32_t v) { return std::uint32_t(bank) << 16 | v; }

// Direct and plain absolute operands: below $8000 the raw value, else completed with DB.
std::uint32_t data_key(const cpu_decoder_t& d, std::uint32_t v) { return v < 0x8000 ? v : with_bank(d.db, v); }

// The name for key from the data map, else the value in the given format.
void name_or(std::string& out, const name_map_t& map, std::uint32_t key, const char* format, std::uint32_t v) {
  if (const std::string* name = find_name(map, key)) out += *name;
  else append_format(out, format, v);
}

// Function map, then label map; else a generated label that is also recorded as pending.
void jump_name(cpu_decoder_t& d, std::uint32_t target, const char* format, std::uint32_t shown) {
  if (const std::string* name = find_name(d.func_map, target)) {
    d.operand = *name;
  } else if (const std::string* label = find_name(d.label_map, target)) {
    d.operand = *label;
  } else {
    append_format(d.operand, format, shown);
    // The generated text is stored under the full target address so a label can be emitted there
    // later.
    d.pending_labels[target] = d.operand;
  }
}

void build_operand(cpu_decoder_t& d, const opcode_t& op, std::size_t offset, int length) {
  // The operand bytes after the opcode are read whatever the length, and each case uses only those
  // its mode needs.
  const std::uint32_t b1 = byte_at(d.rom, offset + 1);
  const std::uint32_t w = word_at(d.rom, offset + 1);
  const std::uint32_t l = w | std::uint32_t(byte_at(d.rom, offset + 3)) << 16;
  const std::uint32_t pc16 = d.pc & 0xFFFF;
  // The bank stays in the upper 16 bits, ready to be ORed with a 16-bit address.
  const std::uint32_t bank = d.pc & 0xFFFF0000u;
  std::string& o = d.operand;
  switch (op.mode) {
    case addr_mode_t::absolute:
      d.target = bank | w;
      // Opcode 0x20 is named from the function map, 0x4C goes through jump_name, and other
      // absolute opcodes are named from the data map.
      if (d.opcode == 0x20) {
        name_or(o, d.func_map, d.target, "$%04x", w);
      } else if (d.opcode == 0x4C) {
        jump_name(d, d.target, "label_%.4x", d.target);
      } else {
        name_or(o, d.data_map, data_key(d, w), "$%04x", w);
      }
      break;
    case addr_mode_t::absolute_long:
      d.target = l;
      // 0x22 and 0x5C are the long forms of the call and jump split above, keyed by the full
      // 24-bit address.
      if (d.opcode == 0x22) {
        name_or(o, d.func_map, l, "$%06x", l);
      } else if (d.opcode == 0x5C) {
        jump_name(d, l, "label_%.6x", l);
      } else {
        name_or(o, d.data_map, l, "$%.6x", l);
      }
      break;
    case addr_mode_t::absolute_x:
      // Indexed forms always complete the key with DB, even below $8000, unlike data_key.
      name_or(o, d.data_map, with_bank(d.db, w), "$%.4x", w);
      o += ",X";
      break;
    case addr_mode_t::absolute_long_x:
      name_or(o, d.data_map, l, "$%.6x", l);
      o += ",X";
      break;
    case addr_mode_t::absolute_y:
      name_or(o, d.data_map, with_bank(d.db, w), "$%.4x", w);
      o += ",Y";
      break;
    case addr_mode_t::absolute_indirect:
      o += "[";
      name_or(o, d.data_map, data_key(d, w), "$%.4x", w);
      o += "]";
      break;
    case addr_mode_t::absolute_indirect_long:
      o += "<";
      // This form is looked up by the bare 16-bit value, with no bank added.
      name_or(o, d.data_map, w, "$%.4x", w);
      o += ">";
      break;
    case addr_mode_t::absolute_indexed_indirect:
      // The brackets are part of the fallback format, so a found name appears without them.
      name_or(o, d.data_map, data_key(d, w), "[$%.4x]", w);
      o += ",X";
      break;
    case addr_mode_t::accumulator: o += 'A'; break;
    case addr_mode_t::block_move: append_format(o, "$%.2x, $%.2x", b1, unsigned(byte_at(d.rom, offset + 2))); break;
    // Direct-page operands are looked up by the single byte alone, e.g. $10 uses key 0x10.
    case addr_mode_t::direct: name_or(o, d.data_map, b1, "$%.2x", b1); break;
    case addr_mode_t::direct_x:
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += ",X";
      break;
    case addr_mode_t::direct_y:
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += ",Y";
      break;
    case addr_mode_t::direct_indirect:
      o += "(";
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += ")";
      break;
    case addr_mode_t::direct_indirect_long:
      o += "<";
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += ">";
      break;
    case addr_mode_t::direct_indexed_indirect:
      o += "(";
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += "),X";
      break;
    case addr_mode_t::direct_indirect_indexed:
      o += "(";
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += "),Y";
      break;
    case addr_mode_t::direct_indirect_long_indexed:
      o += "<";
      name_or(o, d.data_map, b1, "$%.2x", b1);
      o += ">,Y";
      break;
    case addr_mode_t::stack_pull:
    case addr_mode_t::stack_push:
    case addr_mode_t::return_interrupt:
    case addr_mode_t::return_short:
    case addr_mode_t::return_long:
    case addr_mode_t::implied: break;
    case addr_mode_t::relative: {
      // The target is the address after the 2-byte instruction plus the signed byte, kept within
      // the bank; e.g. pc16 0x8010 with 0x10 gives 0x8022, and with 0xFE gives 0x8010.
      std::uint32_t t16 = (pc16 + 2 + std::uint32_t(std::int32_t(std::int8_t(b1)))) & 0xFFFF;
      d.target = bank | t16;
      jump_name(d, d.target, "_l%.4x", t16);
      break;
    }
    case addr_mode_t::relative_long_push: {
      // The same as the long branch below, but after 3 bytes with a signed 16-bit offset, and
      // always shown as a raw address.
      std::uint32_t t16 = (pc16 + 3 + std::uint32_t(std::int32_t(std::int16_t(w)))) & 0xFFFF;
      append_format(o, "$%.4x", t16);
      break;
    }
    case addr_mode_t::relative_long: {
      std::uint32_t t16 = (pc16 + 3 + std::uint32_t(std::int32_t(std::int16_t(w)))) & 0xFFFF;
      // A named target replaces the operand; an unnamed forward target gets a generated label
      // recorded by its 16-bit address, and a backward one stays a raw address.
      if (const std::string* name = find_name(d.func_map, bank | t16)) {
        o = *name;
      } else if (t16 > pc16) {
        append_format(o, "_l%.4x", t16);
        d.forward_labels[t16] = o;
      } else {
        append_format(o, "$%.4x", t16);
      }
      break;
    }
    case addr_mode_t::stack_relative_indirect_indexed: append_format(o, "(SP[$%.2x]),Y", b1); break;
    case addr_mode_t::stack_absolute_push: append_format(o, "SP[$%.4x]", w); break;
    case addr_mode_t::stack_direct_indirect_push: append_format(o, "SP($%.2x)", b1); break;
    case addr_mode_t::stack_relative: append_format(o, "SP[$%.2x]", b1); break;
    case addr_mode_t::reserved_signature:
    case addr_mode_t::interrupt_signature:
    case addr_mode_t::status_mask: append_format(o, "#$%.2x", b1); break;
    case addr_mode_t::immediate_m:
    case addr_mode_t::immediate_x: {
      // A 2-byte instruction carries a one-byte value, otherwise a word; e.g. with accum8 clear an
      // immediate_m operand is 3 bytes and shows "#$1234".
      std::uint32_t v = length == 2 ? b1 : w;
      append_format(o, length == 2 ? "#$%.2x" : "#$%.4x", v);
      // The value is also tried as a DB-banked address, and a name found there becomes the line's
      // comment.
      if (const std::string* name = find_name(d.data_map, with_bank(d.db, v))) d.comment = *name;
      break;
    }
  }
}

// Only rep, sep, clc and xce are followed; the stack is not modelled.
void follow_flags(cpu_decoder_t& d, std::size_t offset) {
  // This runs after build_operand, so a change of flags first affects the length of the next
  // instruction.
  switch (d.opcode) {
    case 0xC2:  // rep
      // rep clears the bits set in its operand; e.g. rep #$30 clears accum8 and index8, so later
      // immediates are 16-bit.
      d.p.unpack(std::uint8_t(d.p.pack() & ~byte_at(d.rom, offset + 1)));
      break;
    case 0xE2:  // sep
      d.p.unpack(std::uint8_t(d.p.pack() | byte_at(d.rom, offset + 1)));
      break;
    case 0x18:  // clc
      d.p.carry = false;
      break;
    // xce swaps carry with the emulation flag.
    case 0xFB: {  // xce
      bool carry = d.p.carry;
      d.p.carry = d.e;
      d.e = carry;
      break;
    }
    default: break;
  }
}

}  // namespace

int decode_op(cpu_decoder_t& d, std::size_t offset, std::string& line) {
  // Both buffers are cleared for each line because build_operand appends to them.
  d.operand.clear();
  d.comment.clear();
  d.begin_line(line, offset);

  d.opcode = byte_at(d.rom, offset);
  const opcode_t& op = cpu_opcodes[d.opcode];
  // The length comes from the flags in force before this instruction, since they only change in
  // follow_flags.
  const int length = mode_length(op.mode, d.p.accum8, d.p.index8);

  build_operand(d, op, offset, length);
  follow_flags(d, offset);

  d.append_instruction(line, op.mnemonic, op.description, d.operand.empty(), offset, length);
  if (!d.comment.empty()) {
    // A ';' is added only when the line has none yet, then the name found for the immediate
    // follows " ?= ".
    if (line.find(';') == std::string::npos) line += " ;";
    line += " ?= ";
    line += d.comment;
  }
  // pc advances by the instruction length, which is also returned so the caller can step its
  // offset by the same amount.
  d.pc += std::uint32_t(length);
  return length;
}

}  // namespace qo
