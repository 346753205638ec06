// The bytecode decoder: operand kinds, system-operation and character forms, switch case lists.
#include "disasm/vm_decoder.h"

#include "disasm/text_format.h"

namespace qo {
namespace {

// Indexed by the low nibble of a kind-1 opcode ($00-$3F): nibbles 0 to 11 name locals from var12
// down to var1, and 12 to 15 name arg1 to arg4. For example, $2C is "store" into arg1.
constexpr const char* packed_slots[16] = {"var12", "var11", "var10", "var9", "var8", "var7", "var6", "var5",
                                          "var4",  "var3",  "var2",  "var1", "arg1", "arg2", "arg3", "arg4"};

// A call to this word target from bank $7E is treated as a system-operation call.
constexpr std::uint32_t syscall_target = 0x4B29;
// Opcode $E9 is the call form that carries a word target and a trailing argument-count byte,
// making four bytes in all.
constexpr std::uint8_t call_with_count = 0xE9;
// Caps the case count of both switch kinds, so a corrupt count gives a failed decode instead of a
// huge instruction length.
constexpr std::size_t max_switch_cases = 255;

// Compares the bank byte of the 24-bit pc with $7E.
bool in_work_ram_bank(std::uint32_t pc) { return (pc & 0xFF0000) == 0x7E0000; }

// A small value pushed right before "call $4b29" in bank $7E is a system operation number.
bool is_sysop_argument(const vm_decoder_t& d, std::size_t offset, int length) {
  // next is the image offset just after the pushed value. The value counts as a system-operation
  // number only if an $E9 call to $4B29 follows it directly.
  std::size_t next = offset + std::size_t(length);
  return in_work_ram_bank(d.pc) && byte_at(d.rom, next) == call_with_count &&
         word_at(d.rom, next + 1) == syscall_target;
}

// Uses the name from sysop_map when there is a map and it holds the number; otherwise only the hex
// value is printed.
void sysop_text(vm_decoder_t& d, std::uint32_t v) {
  std::string& o = d.operand;
  const std::string* name = d.sysop_map ? find_name(*d.sysop_map, v) : nullptr;
  if (name) append_format(o, "#$%.2x (%s)", v, name->c_str());
  else append_format(o, "#$%.2x", v);
}

// Quote characters are backslash-escaped and other printable ASCII is shown in quotes: $41 gives
// "#$41 'A'". Control and high values print as hex only.
void character_text(std::string& o, std::uint32_t v) {
  if (v == '\'' || v == '"') append_format(o, "#$%.2x '\\%c'", v, char(v));
  else if (v >= 32 && v <= 126) append_format(o, "#$%.2x '%c'", v, char(v));
  else append_format(o, "#$%.2x", v);
}

// C-style escapes for the control codes that have one, with 27 shown as "\e". Any other code
// returns nullptr, and the caller then prints hex alone.
const char* escape_name(std::uint32_t v) {
  switch (v) {
    case 0: return "\\0";
    case 7: return "\\a";
    case 8: return "\\b";
    case 9: return "\\t";
    case 10: return "\\n";
    case 11: return "\\v";
    case 12: return "\\f";
    case 13: return "\\r";
    case 27: return "\\e";
    default: return nullptr;
  }
}

// Without character mode the value prints as four hex digits ("$0041"). In character mode it
// prints as two digits plus a quoted form: 10 gives "$0a '\n'", 65 gives "$41 'A'", and 127 gives
// "$7f 'DEL'".
std::string case_value_text(std::uint32_t v, bool characters) {
  std::string t;
  if (!characters) {
    append_format(t, "$%04x", v);
  } else if (v < 32) {
    if (const char* e = escape_name(v)) append_format(t, "$%02x '%s'", v, e);
    else append_format(t, "$%02x", v);
  } else if (v == '\'' || v == '"') {
    append_format(t, "$%02x '\\%c'", v, char(v));
  } else if (v <= 126) {
    append_format(t, "$%02x '%c'", v, char(v));
  } else {
    append_format(t, "$%02x 'DEL'", v);
  }
  return t;
}

// Records a case label at a target that lies after the switch; several cases share one entry.
void add_case_label(vm_decoder_t& d, std::uint32_t target, const std::string& label) {
  // Compares against the low 16 bits of pc, which here is still the switch's own address because
  // decode_vm_op advances pc only after the case lists. Backward targets get no label.
  if (target <= (d.pc & 0xFFFF)) return;
  // Cases that jump to the same target stack up as "case 1:\ncase 2" under one label.
  std::string& entry = d.forward_labels[target];
  if (entry.empty()) entry = label;
  else entry += ":\n" + label;
}

// Table layout: opcode, first value at +1, count at +3, default target at +5, then one target word
// per case from +7. Values wrap in 16 bits: a first value of 32767 makes case 1 print -32768.
void contiguous_cases(vm_decoder_t& d, std::size_t offset, std::uint32_t count, std::string& line) {
  for (std::uint32_t i = 0; i < count; ++i) {
    int value = std::int16_t(std::uint16_t(d.aux + std::int32_t(i)));
    std::uint32_t target = word_at(d.rom, offset + 7 + 2 * i);
    std::string label;
    append_format(label, "case %i", value);
    add_case_label(d, target, label);
    append_format(line, "%i=$%04x ", value, target);
  }
  std::uint32_t target = word_at(d.rom, offset + 5);
  add_case_label(d, target, "default");
  append_format(line, "default=$%04x", target);
}

// Table layout: opcode, count at +1, then (value, target) word pairs from +3, then the default
// target right after the last pair. This matches the length 5 + 4 × count.
void noncontiguous_cases(vm_decoder_t& d, std::size_t offset, std::uint32_t count, std::string& line) {
  bool characters = true;
  // The format is chosen for the whole table before any label is written, so every case of one
  // switch prints the same way. A single value above $7F switches all of them to four-digit hex.
  for (std::uint32_t i = 0; i < count; ++i) characters = characters && word_at(d.rom, offset + 3 + 4 * i) <= 0x7F;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t value = word_at(d.rom, offset + 3 + 4 * i);
    std::uint32_t target = word_at(d.rom, offset + 5 + 4 * i);
    std::string text = case_value_text(value, characters);
    add_case_label(d, target, "case " + text);
    append_format(line, "%s=$%04x ", text.c_str(), target);
  }
  std::uint32_t target = word_at(d.rom, offset + 3 + 4 * count);
  add_case_label(d, target, "default");
  append_format(line, "default=$%04x", target);
}

// The text after the $B7 prefix; 0 for a long opcode outside 1..47.
int long_instruction(vm_decoder_t& d, std::size_t offset) {
  // The byte after the prefix indexes vm_long_ops. Code 0 (the table's illegal entry) and codes of
  // 48 or more are rejected, and the returned 0 makes decode_vm_op fail.
  std::uint8_t code = byte_at(d.rom, offset + 1);
  if (code == 0 || code >= vm_long_op_count) {
    append_format(d.operand, "bad $%.2x", unsigned(code));
    return 0;
  }
  const vm_op_t& op = vm_long_ops[code];
  std::string operand;
  // Two bytes for prefix and code. Kind 4 adds a frame-offset word, kind 7 an address word, and
  // kind 5 a 32-bit value read as low word then high word. Every other kind has no operand bytes.
  int length = 2;
  switch (op.kind) {
    case 4:
      operand = frame_slot_name(std::int16_t(word_at(d.rom, offset + 2)));
      length = 4;
      break;
    case 5:
      append_format(operand, "$%.4x", unsigned(word_at(d.rom, offset + 2) | word_at(d.rom, offset + 4) << 16));
      length = 6;
      break;
    case 7:
      append_format(operand, "$%.4x", unsigned(word_at(d.rom, offset + 2)));
      length = 4;
      break;
    default: break;
  }
  // Kind 0 descriptions carry no "%s", so they are appended as they are. The others get the
  // operand substituted, or the mnemonic form is used when descriptions are off.
  if (d.options.show_description && op.description) {
    if (op.kind == 0) d.operand += op.description;
    else append_described(d.operand, op.description, operand);
  } else {
    d.operand += op.mnemonic;
    if (!operand.empty()) d.operand += ' ' + operand;
  }
  return length;
}

// Operand text and length by the operand kind; 0 when the instruction cannot be decoded.
int build_operand(vm_decoder_t& d, const vm_op_t& op, std::size_t offset) {
  // Operand bytes are read speculatively for every kind. bank keeps pc's upper 16 bits, so a
  // 16-bit operand resolves to an address in the current bank.
  const std::uint32_t b1 = byte_at(d.rom, offset + 1);
  const std::uint32_t w = word_at(d.rom, offset + 1);
  const std::uint32_t pc16 = d.pc & 0xFFFF;
  const std::uint32_t bank = d.pc & 0xFFFF0000u;
  std::string& o = d.operand;
  switch (op.kind) {
    case 0: return 1;
    case 1: o = packed_slots[d.opcode & 15]; return 1;
    // A constant 0 to 15 packed in the opcode's low nibble. It is shown as a system operation only
    // when the sysop call follows.
    case 2:
      d.value = d.opcode & 15;
      if (is_sysop_argument(d, offset, 1)) sysop_text(d, d.value);
      else append_format(o, "#%i", int(d.value));
      return 1;
    // A signed byte offset from FP, so $FE names FP.var1.
    case 3:
      d.value = b1;
      o = frame_slot_name(std::int8_t(b1));
      return 2;
    case 4:
      d.value = w;
      o = frame_slot_name(std::int16_t(w));
      return 3;
    // Kind 5 is an immediate (printed with "#") and kind 7 a memory address. A name in data_map
    // replaces either form.
    case 5:
    case 7:
      d.value = w;
      d.target = bank | w;
      if (const std::string* name = find_name(d.data_map, d.target)) o = *name;
      else append_format(o, op.kind == 5 ? "#$%.4x" : "$%.4x", w);
      return 3;
    case 6:
      d.value = b1;
      if (is_sysop_argument(d, offset, 2)) sysop_text(d, b1);
      else character_text(o, b1);
      return 2;
    // An absolute branch within the bank. A target with no function or label name gets "_lXXXX"
    // and is queued in pending_labels so a label can be placed there.
    case 8:
      d.value = w;
      d.target = bank | w;
      if (const std::string* name = find_name(d.func_map, d.target)) {
        o = *name;
      } else if (const std::string* label = find_name(d.label_map, d.target)) {
        o = *label;
      } else {
        append_format(o, "_l%.4x", w);
        d.pending_labels[d.target] = o;
      }
      return 3;
    // Kind 9 jumps forward from the instruction's own address: at $1200, operand $10 gives $1210.
    // Kind 10 jumps back: operand $F0 gives $1200 + $F0 - $100 = $11F0.
    case 9:
      d.value = b1;
      append_format(o, "$%.4x", pc16 + b1);
      return 2;
    case 10:
      d.value = b1;
      append_format(o, "$%.4x", pc16 + b1 - 256);
      return 2;
    case 11: o = "*left"; return 1;
    case 12:
      d.value = w;
      d.target = bank | w;
      if (const std::string* name = find_name(d.func_map, d.target)) o = *name;
      else append_format(o, "$%.4x", w);
      return 3;
    // Kind 13 covers $E9 and $EA. $E9 names its target and argument count, while $EA has only a
    // count byte and calls through l.
    case 13:
      if (d.opcode == call_with_count) {
        d.value = w;
        d.target = bank | w;
        d.aux = byte_at(d.rom, offset + 3);
        if (const std::string* name = find_name(d.func_map, d.target)) append_format(o, "%s +%i", name->c_str(), d.aux);
        else append_format(o, "$%.4x +%i", w, d.aux);
        return 4;
      }
      d.aux = std::int32_t(b1);
      append_format(o, "*l +%i", d.aux);
      return 2;
    // The first value is a signed word and the count a word at +3. The last value wraps in 16
    // bits. A first value of -1 with count 3 prints "-1 to 1, 3 cases", with length 7 + 6 = 13.
    case 14: {
      d.aux = std::int16_t(w);
      std::uint32_t count = word_at(d.rom, offset + 3);
      if (count > max_switch_cases) return 0;
      d.value = count;
      int last = std::int16_t(std::uint16_t(d.aux + std::int32_t(count) - 1));
      append_format(o, "%i to %i, %i cases", d.aux, last, int(count));
      return int(7 + 2 * count);
    }
    case 15: {
      std::uint32_t count = w;
      if (count > max_switch_cases) return 0;
      d.value = count;
      append_format(o, "%i cases", int(count));
      return int(5 + 4 * count);
    }
    case 16: return long_instruction(d, offset);
    default: return 0;
  }
}

}  // namespace

// Offsets 0 to 9 are the fixed frame header. Odd offsets from 11 are arguments (11 → arg1, 13 →
// arg2) and even negative offsets are locals (-2 → var1, -4 → var2). Anything else prints raw as
// FP[n].
std::string frame_slot_name(int o) {
  std::string t;
  switch (o) {
    case 0: return "FP.return_addr";
    case 2: return "FP.old_SP";
    case 4: return "FP.old_FP";
    case 6: return "FP.old_PC";
    case 8: return "FP.resv";
    case 9: return "FP.caller_PC";
    default: break;
  }
  if (o >= 11 && o % 2 != 0) append_format(t, "FP.arg%i", (o - 11) / 2 + 1);
  else if (o <= -2 && o % 2 == 0) append_format(t, "FP.var%i", -o / 2);
  else append_format(t, "FP[%i]", o);
  return t;
}

int decode_vm_op(vm_decoder_t& d, std::size_t offset, std::string& line) {
  d.operand.clear();
  d.begin_line(line, offset);

  d.opcode = byte_at(d.rom, offset);
  const vm_op_t& op = vm_ops[d.opcode];
  const int length = build_operand(d, op, offset);
  if (length <= 0) return 0;

  // These are exactly the kinds whose table descriptions contain no "%s" to fill.
  const bool plain = op.kind == 0 || op.kind == 11 || op.kind == 14 || op.kind == 15;
  d.append_instruction(line, op.mnemonic, op.description, plain, offset, length);
  // Switches get a second line starting with "; ": the count summary, then each value=target pair.
  // The case labels are recorded while that line is built, before pc moves on.
  if (op.kind == 14 || op.kind == 15) {
    line += "\n; ";
    line += d.operand;
    line += ": ";
    if (op.kind == 14) contiguous_cases(d, offset, d.value, line);
    else noncontiguous_cases(d, offset, d.value, line);
  }
  // pc advances only on success; a failed decode returned above and left pc unchanged.
  d.pc += std::uint32_t(length);
  return length;
}

}  // namespace qo
