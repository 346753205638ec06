// Bytecode decoder: exact lines for every operand kind, switch tables, long opcodes and failures.
#include <gtest/gtest.h>

#include <vector>

#include "disasm/vm_decoder.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// Tests change options and the maps after vm is built and expect the decoder to see the changes.
// The members are declared before vm, so they exist before it is constructed.
struct vm_bench_t {
  qo::disasm_options_t options;
  qo::name_map_t func, data, labels, sysops;
  bytes_t image;
  qo::vm_decoder_t vm{options, func, data, labels, {}};

  // Copies the bytes into image, points vm.rom at that member so it stays alive, sets pc and
  // decodes one op. The returned length is 0 on failure.
  std::string decode(const bytes_t& bytes, std::uint32_t address, int* length = nullptr) {
    image = bytes;
    vm.rom = image;
    vm.pc = address;
    std::string line;
    int n = qo::decode_vm_op(vm, 0, line);
    if (length) *length = n;
    return line;
  }
};

struct vm_case_t {
  bytes_t bytes;
  std::uint32_t address;
  std::string mnemonic_line;
  std::string description_line;
  int length;
};

TEST(vm_decoder, operand_kinds) {
  // The address matters for relative forms. E6 10 at $7E8100 gives $8110, and E3 F0 gives $80f0
  // (0xF0 read as -16). For frame operands, FE is -2 (FP.var1) and 0B is 11 (FP.arg1). For the
  // long load, a zero high word prints as four digits: $0005.
  const vm_case_t cases[] = {
      {{0x03}, 0x7E8000, "ldl var9", "l = var9", 1},
      {{0x2C}, 0x7E8000, "store arg1", "arg1 = l", 1},
      {{0x5F}, 0x7E8000, "ldr #15", "r = #15", 1},
      {{0x74}, 0x7E8000, "add #4", "l += #4", 1},
      {{0x81, 0xFE}, 0x7E8000, "ldl FP.var1", "l = FP.var1", 2},
      {{0x81, 0x0B}, 0x7E8000, "ldl FP.arg1", "l = FP.arg1", 2},
      {{0x81, 0x0D}, 0x7E8000, "ldl FP.arg2", "l = FP.arg2", 2},
      {{0x81, 0x01}, 0x7E8000, "ldl FP[1]", "l = FP[1]", 2},
      {{0x81, 0x0A}, 0x7E8000, "ldl FP[10]", "l = FP[10]", 2},
      {{0x81, 0xFF}, 0x7E8000, "ldl FP[-1]", "l = FP[-1]", 2},
      {{0x87, 0x00}, 0x7E8000, "push FP.return_addr", "push FP.return_addr", 2},
      {{0x82, 0x09, 0x00}, 0x7E8000, "ldl FP.caller_PC", "l = FP.caller_PC", 3},
      {{0x86, 0x02, 0x00}, 0x7E8000, "store FP.old_SP", "FP.old_SP = l", 3},
      {{0x88, 0x04, 0x00}, 0x7E8000, "push FP.old_FP", "push FP.old_FP", 3},
      {{0xA0, 0x06, 0x00}, 0x7E8000, "ldl FP.old_PC", "l = (u8)FP.old_PC", 3},
      {{0xDE, 0x08, 0x00}, 0x7E8000, "leal FP.resv", "l = &FP.resv", 3},
      {{0x82, 0xFA, 0xFF}, 0x7E8000, "ldl FP.var3", "l = FP.var3", 3},
      {{0x89, 0x41}, 0x7E8000, "ldl #$41 'A'", "l = #$41 'A'", 2},
      {{0x89, 0x27}, 0x7E8000, "ldl #$27 '\\''", "l = #$27 '\\''", 2},
      {{0x89, 0x22}, 0x7E8000, "ldl #$22 '\\\"'", "l = #$22 '\\\"'", 2},
      {{0x89, 0x0A}, 0x7E8000, "ldl #$0a", "l = #$0a", 2},
      {{0x89, 0x7F}, 0x7E8000, "ldl #$7f", "l = #$7f", 2},
      {{0xAE, 0x20}, 0x7E8000, "unstack #$20 ' '", "stackptr += #$20 ' '", 2},
      {{0x8A, 0x34, 0x12}, 0x7E8000, "ldl #$1234", "l = #$1234", 3},
      {{0xAD, 0x10, 0x00}, 0x7E8000, "copy #$0010", "copy *l to *r #$0010 bytes", 3},
      {{0xA4, 0x34, 0x12}, 0x7E8000, "ldl $1234", "l = $1234", 3},
      {{0xA9, 0x34, 0x12}, 0x7E8000, "store $1234", "*(u8*)$1234 = l", 3},
      {{0xD6, 0x34, 0x81}, 0x7E8000, "goto _l8134", "goto _l8134", 3},
      {{0xD8, 0x00, 0x80}, 0x7E8000, "bz _l8000", "if (!l) goto _l8000", 3},
      {{0xE6, 0x10}, 0x7E8100, "jmp $8110", "IP += $8110", 2},
      {{0xE3, 0xF0}, 0x7E8100, "jmp $80f0", "IP += $80f0", 2},
      {{0xE7, 0x02}, 0x7E8100, "jmpnz $8102", "if (l) IP += $8102", 2},
      {{0xDD}, 0x7E8000, "call *left", "call *l", 1},
      {{0xAC, 0x00, 0x90}, 0x7E8000, "call $9000", "call $9000", 3},
      {{0xE9, 0x29, 0x4B, 0x02}, 0x7E8000, "call $4b29 +2", "call $4b29 +2", 4},
      {{0xEA, 0x03}, 0x7E8000, "call *l +3", "call *l +3", 2},
      {{0xB5}, 0x7E8000, "mul", "l *= r", 1},
      {{0xB9}, 0x7E8000, "smod", "l %= r", 1},
      {{0x80}, 0x7E8000, "bad", "illegal 80", 1},
      {{0x9A}, 0x7E8000, "bad", "illegal 91", 1},
      {{0xF0}, 0x7E8000, "bad", "illegal eb", 1},
      {{0xFF}, 0x7E8000, "break", "debug breakpoint", 1},
      {{0xB7, 0x01}, 0x7E8000, "long mul", "long l *= r", 2},
      {{0xB7, 0x0A}, 0x7E8000, "long cmpgt", "long l > r)", 2},
      {{0xB7, 0x1E}, 0x7E8000, "long smod", "long l %= r (signed)", 2},
      {{0xB7, 0x0C, 0xFE, 0xFF}, 0x7E8000, "long ldl FP.var1", "long l = FP.var1", 4},
      {{0xB7, 0x18, 0x78, 0x56, 0x34, 0x12}, 0x7E8000, "long ldl $12345678", "long l = $12345678", 6},
      {{0xB7, 0x18, 0x05, 0x00, 0x00, 0x00}, 0x7E8000, "long ldl $0005", "long l = $0005", 6},
      {{0xB7, 0x12, 0x34, 0x12}, 0x7E8000, "long store $1234", "long *($1234) = l", 4},
  };
  for (const auto& c : cases) {
    // Each case is decoded once in mnemonic form and once in description form, on a fresh bench
    // each time.
    for (bool described : {false, true}) {
      vm_bench_t b;
      b.options.show_description = described;
      int length = 0;
      EXPECT_EQ(b.decode(c.bytes, c.address, &length), described ? c.description_line : c.mnemonic_line)
          << "opcode " << int(c.bytes[0]);
      EXPECT_EQ(length, c.length) << "opcode " << int(c.bytes[0]);
      // On success, pc moves past the whole instruction.
      EXPECT_EQ(b.vm.pc, c.address + std::uint32_t(c.length));
    }
  }
}

TEST(vm_decoder, names_and_pending_labels) {
  vm_bench_t b;
  EXPECT_EQ(b.decode({0xD6, 0x34, 0x81}, 0x7E8000), "goto _l8134");
  // A jump to an unnamed address queues a generated label and records the target.
  EXPECT_EQ(b.vm.pending_labels.at(0x7E8134), "_l8134");
  EXPECT_EQ(b.vm.target, 0x7E8134u);
  b.func[0x7E9000] = "ovl.f";
  b.labels[0x7E8200] = "again";
  b.data[0x7E1234] = "counter";
  EXPECT_EQ(b.decode({0xAC, 0x00, 0x90}, 0x7E8000), "call ovl.f");
  // E9 carries one extra byte, printed as "+1" after the callee.
  EXPECT_EQ(b.decode({0xE9, 0x00, 0x90, 0x01}, 0x7E8000), "call ovl.f +1");
  EXPECT_EQ(b.decode({0xD7, 0x00, 0x82}, 0x7E8000), "bnz again");
  // A branch to a function's address takes the function name when no label matches.
  EXPECT_EQ(b.decode({0xD7, 0x00, 0x90}, 0x7E8000), "bnz ovl.f");
  EXPECT_EQ(b.decode({0xA4, 0x34, 0x12}, 0x7E8000), "ldl counter");
  // The immediate $1234 at bank $7E matches the data name at $7E1234.
  EXPECT_EQ(b.decode({0x8A, 0x34, 0x12}, 0x7E8000), "ldl counter");
  EXPECT_EQ(b.decode({0x8A, 0x34, 0x12}, 0x7F8000), "ldl #$1234");  // the instruction's own bank
  // Only the first goto queued a label. Targets that already have names add none.
  EXPECT_EQ(b.vm.pending_labels.size(), 1u);
}

TEST(vm_decoder, system_operation_form) {
  vm_bench_t b;
  b.vm.sysop_map = &b.sysops;
  // An 8D push followed by E9 29 4B takes the sysop name of the pushed value.
  const bytes_t push_then_call = {0x8D, 0x12, 0xE9, 0x29, 0x4B, 0x02};
  EXPECT_EQ(b.decode(push_then_call, 0x7E8000), "push #$12");
  b.sysops[0x12] = "wait";
  EXPECT_EQ(b.decode(push_then_call, 0x7E8000), "push #$12 (wait)");
  // In bank $7F the same bytes get no sysop name.
  EXPECT_EQ(b.decode(push_then_call, 0x7F8000), "push #$12");
  EXPECT_EQ(b.decode({0x8D, 0x41, 0xE9, 0x29, 0x4B}, 0x7F8000), "push #$41 'A'");
  b.sysops[3] = "draw";
  // The one-byte push 63 carries the value 3. It is named because the call that follows is E9 29
  // 4B.
  EXPECT_EQ(b.decode({0x63, 0xE9, 0x29, 0x4B, 0x00}, 0x7E8000), "push #$03 (draw)");
  EXPECT_EQ(b.decode({0x64, 0xE9, 0x29, 0x4B, 0x00}, 0x7E8000), "push #$04");
  // With E9 28 4B after it, the plain form "#3" is used instead.
  EXPECT_EQ(b.decode({0x63, 0xE9, 0x28, 0x4B, 0x00}, 0x7E8000), "push #3");
  b.vm.sysop_map = nullptr;
  EXPECT_EQ(b.decode({0x63, 0xE9, 0x29, 0x4B, 0x00}, 0x7E8000), "push #$03");
}

TEST(vm_decoder, contiguous_switch) {
  vm_bench_t b;
  // D5, then low 0x0001, count 3, default $7ff0 and three targets: 1 + 2 + 2 + 2 + 3×2 = 13 bytes.
  // Targets that share an address merge into one forward label, and the default gets none here.
  const bytes_t table = {0xD5, 0x01, 0x00, 0x03, 0x00, 0xF0, 0x7F, 0x20, 0x80, 0x20, 0x80, 0x30, 0x80};
  int length = 0;
  EXPECT_EQ(b.decode(table, 0x7E8000, &length),
            "switch 1 to 3, 3 cases\n; 1 to 3, 3 cases: 1=$8020 2=$8020 3=$8030 default=$7ff0");
  EXPECT_EQ(length, 13);
  EXPECT_EQ(b.vm.forward_labels.at(0x8020), "case 1:\ncase 2");
  EXPECT_EQ(b.vm.forward_labels.at(0x8030), "case 3");
  EXPECT_EQ(b.vm.forward_labels.count(0x7FF0), 0u);

  vm_bench_t d;
  d.options = {.show_address = true, .show_offset = false, .show_bytes = true, .show_description = true};
  // Low 0xFFFE is -2 and the count is 2, giving 11 bytes. The default equals case -1's target, so
  // "default" joins that label.
  const bytes_t negative = {0xD5, 0xFE, 0xFF, 0x02, 0x00, 0x40, 0x80, 0x20, 0x80, 0x40, 0x80};
  EXPECT_EQ(d.decode(negative, 0x7E8000),
            "$7e8000 switch (contiguous)            ; d5feff0200408020804080"
            "\n; -2 to -1, 2 cases: -2=$8020 -1=$8040 default=$8040");
  EXPECT_EQ(d.vm.forward_labels.at(0x8040), "case -1:\ndefault");
}

TEST(vm_decoder, noncontiguous_switch_value_texts) {
  vm_bench_t b;
  // D9, count 3, then three value/target pairs of four bytes each, and the default last: 1 + 2 +
  // 12 + 2 = 17 bytes. Values up to $7F print as two digits with their character.
  bytes_t chars = {0xD9, 0x03, 0x00, 0x0A, 0x00, 0x10, 0x80, 0x41, 0x00,
                   0x20, 0x80, 0x7F, 0x00, 0x10, 0x80, 0x00, 0x70};
  int length = 0;
  EXPECT_EQ(b.decode(chars, 0x7E8000, &length),
            "switchnc 3 cases\n; 3 cases: $0a '\\n'=$8010 $41 'A'=$8020 $7f 'DEL'=$8010 default=$7000");
  EXPECT_EQ(length, 17);
  EXPECT_EQ(b.vm.forward_labels.at(0x8010), "case $0a '\\n':\ncase $7f 'DEL'");
  EXPECT_EQ(b.vm.forward_labels.at(0x8020), "case $41 'A'");

  // Byte 11 is the low byte of the third value. 200 is $c8.
  chars[11] = 200;  // one value above $7F: all values print as four digits
  EXPECT_EQ(b.decode(chars, 0x7E8000),
            "switchnc 3 cases\n; 3 cases: $000a=$8010 $0041=$8020 $00c8=$8010 default=$7000");

  // Values with special escapes ($27, $22, $1b) and one with no character text ($01).
  const bytes_t quotes = {0xD9, 0x04, 0x00, 0x27, 0x00, 0x00, 0x70, 0x22, 0x00, 0x00, 0x70,
                          0x01, 0x00, 0x00, 0x70, 0x1B, 0x00, 0x00, 0x70, 0x00, 0x70};
  EXPECT_EQ(b.decode(quotes, 0x7E8000),
            "switchnc 4 cases\n; 4 cases: $27 '\\''=$7000 $22 '\\\"'=$7000 $01=$7000 $1b '\\e'=$7000 "
            "default=$7000");
}

TEST(vm_decoder, failures_have_length_zero) {
  vm_bench_t b;
  int length = -1;
  // An unknown long sub-opcode fails. operand keeps "bad $xx" and pc stays put.
  b.decode({0xB7, 0x00}, 0x7E8000, &length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(b.vm.operand, "bad $00");
  EXPECT_EQ(b.vm.pc, 0x7E8000u);
  b.decode({0xB7, 0x30}, 0x7E8000, &length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(b.vm.operand, "bad $30");
  // A count of 0x0100 (256) fails for both switch forms, and no forward labels are added.
  b.decode({0xD5, 0x00, 0x00, 0x00, 0x01}, 0x7E8000, &length);  // 256 cases
  EXPECT_EQ(length, 0);
  b.decode({0xD9, 0x00, 0x01}, 0x7E8000, &length);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(b.vm.forward_labels.empty());
  // 255 cases decode, their table reaching past the image reads as zero.
  b.decode({0xD9, 0xFF, 0x00}, 0x7E8000, &length);
  // 1025 bytes: 5 for the opcode, count and default, plus 4 per case.
  EXPECT_EQ(length, 5 + 4 * 255);
}

TEST(vm_decoder, frame_slot_names) {
  // Named slots sit at even offsets, plus 9, 11 and 13; other offsets print as FP[n]. For even
  // negatives, -n/2 gives the var number, so -32768 becomes var16384.
  const std::pair<int, const char*> slots[] = {
      {0, "FP.return_addr"}, {2, "FP.old_SP"},       {4, "FP.old_FP"}, {6, "FP.old_PC"}, {8, "FP.resv"},
      {9, "FP.caller_PC"},   {11, "FP.arg1"},        {13, "FP.arg2"},  {-2, "FP.var1"},  {-4, "FP.var2"},
      {1, "FP[1]"},          {10, "FP[10]"},         {12, "FP[12]"},   {-1, "FP[-1]"},   {-3, "FP[-3]"},
      {7, "FP[7]"},          {-32768, "FP.var16384"}};
  for (const auto& [offset, name] : slots) EXPECT_EQ(qo::frame_slot_name(offset), name) << offset;
}

}  // namespace
