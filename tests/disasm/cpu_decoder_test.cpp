// 65816 decoder: exact lines for operand forms, names, jumps, flags and the option columns.
#include <gtest/gtest.h>

#include <vector>

#include "disasm/cpu_decoder.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// The decoder is built from the options and maps declared above it, which members initialize
// first. The tests change them after construction and rely on the decoder seeing those changes.
struct cpu_bench_t {
  qo::disasm_options_t options;
  qo::name_map_t func, data, labels;
  bytes_t image;
  qo::cpu_decoder_t cpu{options, func, data, labels, {}};

  // Decodes bytes placed at image offset `at`, with pc set to address.
  std::string decode(const bytes_t& bytes, std::uint32_t address, int* length = nullptr, std::size_t at = 0) {
    // Bytes before `at` are zero and the image ends right after the given bytes, so reads past the
    // end can be tested.
    image.assign(at + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), image.begin() + std::ptrdiff_t(at));
    cpu.rom = image;
    cpu.pc = address;
    std::string line;
    // decode_op returns the instruction length and advances pc by it, as checked below.
    int n = qo::decode_op(cpu, at, line);
    if (length) *length = n;
    return line;
  }
};

// m8 and x8 select 8-bit accumulator and index widths, description turns on the descriptive text,
// and line and length are the expected results.
struct line_case_t {
  bytes_t bytes;
  bool m8, x8;
  bool description;
  std::string line;
  int length;
};

TEST(cpu_decoder, operand_forms_without_names) {
  // Immediate width follows m for accumulator ops and x for index ops: A9 34 12 is three bytes
  // "#$1234" with m16 but two bytes "#$34" with m8. Brackets mark the mode: [] absolute indirect,
  // <> long indirect, () direct-page indirect, SP[] stack relative.
  const line_case_t cases[] = {
      {{0xA9, 0x34, 0x12}, false, false, false, "lda #$1234", 3},
      {{0xA9, 0x34, 0x12}, true, false, false, "lda #$34", 2},
      {{0xA2, 0x34, 0x12}, true, false, false, "ldx #$1234", 3},
      {{0xA2, 0x34, 0x12}, false, true, false, "ldx #$34", 2},
      {{0xC0, 0x05, 0x00}, false, true, false, "cpy #$05", 2},
      {{0x49, 0x0F}, true, false, false, "xor #$0f", 2},
      {{0x49, 0x0F}, true, false, true, "xor #$0f", 2},
      {{0x22, 0x56, 0x34, 0x12}, false, false, false, "jsr $123456", 4},
      {{0x54, 0x7E, 0x7F}, false, false, false, "mvn $7e, $7f", 3},
      {{0x54, 0x7E, 0x7F}, false, false, true, "move negative $7e, $7f", 3},
      {{0x44, 0x01, 0x02}, false, false, false, "mvp $01, $02", 3},
      {{0x6C, 0x34, 0x12}, false, false, false, "jmp [$1234]", 3},
      {{0xDC, 0x34, 0x12}, false, false, false, "jmp <$1234>", 3},
      {{0x7C, 0x34, 0x12}, false, false, false, "jmp [$1234],X", 3},
      {{0xFC, 0x34, 0x12}, false, false, true, "call [$1234],X", 3},
      {{0xAD, 0x00, 0x21}, false, false, false, "lda $2100", 3},
      {{0xAF, 0x00, 0x21, 0x00}, false, false, false, "lda $002100", 4},
      {{0xBD, 0x00, 0x21}, false, false, false, "lda $2100,X", 3},
      {{0xB9, 0x00, 0x21}, false, false, false, "lda $2100,Y", 3},
      {{0xBF, 0x00, 0x21, 0x7E}, false, false, false, "lda $7e2100,X", 4},
      {{0x0A}, false, false, false, "asl A", 1},
      {{0x1A}, false, false, true, "A++", 1},
      {{0xA5, 0x10}, false, false, false, "lda $10", 2},
      {{0xB5, 0x10}, false, false, false, "lda $10,X", 2},
      {{0xB6, 0x10}, false, false, false, "ldx $10,Y", 2},
      {{0xB2, 0x10}, false, false, false, "lda ($10)", 2},
      {{0xA7, 0x10}, false, false, false, "lda <$10>", 2},
      {{0xA1, 0x10}, false, false, false, "lda ($10),X", 2},
      {{0xB1, 0x10}, false, false, false, "lda ($10),Y", 2},
      {{0xB7, 0x10}, false, false, false, "lda <$10>,Y", 2},
      {{0xB3, 0x03}, false, false, false, "lda (SP[$03]),Y", 2},
      {{0xA3, 0x03}, false, false, false, "lda SP[$03]", 2},
      {{0xF4, 0x34, 0x12}, false, false, false, "pea SP[$1234]", 3},
      {{0xD4, 0x20}, false, false, false, "pei SP($20)", 2},
      {{0x42, 0x01}, false, false, false, "wdm #$01", 2},
      {{0x42, 0x01}, false, false, true, "reserved (WDM)", 2},
      {{0x00, 0x02}, false, false, false, "brk #$02", 2},
      {{0x02, 0x02}, false, false, true, "coprocessor", 2},
      {{0xC2, 0x30}, false, false, true, "reset status bits #$30", 2},
      {{0x68}, false, false, true, "pull A", 1},
      {{0x60}, false, false, false, "rts", 1},
      {{0x6B}, false, false, true, "return long", 1},
      {{0x8D, 0x34, 0x12}, false, false, true, "$1234 = A", 3},
      {{0x9C, 0x34, 0x12}, false, false, true, "$1234 = 0", 3},
      {{0xC6, 0x12}, false, false, true, "$12--", 2},
      {{0xFB}, false, false, true, "exchange carry & emulation", 1},
  };
  for (const auto& c : cases) {
    // A fresh bench per case keeps flags and pc from leaking between cases.
    cpu_bench_t b;
    b.options.show_description = c.description;
    b.cpu.p.accum8 = c.m8;
    b.cpu.p.index8 = c.x8;
    int length = 0;
    EXPECT_EQ(b.decode(c.bytes, 0x008000, &length), c.line) << "opcode " << int(c.bytes[0]);
    EXPECT_EQ(length, c.length) << "opcode " << int(c.bytes[0]);
    EXPECT_EQ(b.cpu.pc, 0x008000u + std::uint32_t(c.length));
  }
}

TEST(cpu_decoder, names_and_keys_follow_the_data_bank) {
  cpu_bench_t b;
  // Non-indexed absolute operands at $8000 and above look up DB:v, so 0x8123 becomes 0x7E8123.
  // Those below $8000 look up the bare value, so 0x2100 finds snes.INIDISP. Direct-page, long and
  // indirect-jump operands use their own value as the key.
  b.cpu.db = 0x7E;
  b.data[0x7E8123] = "banked";
  b.data[0x2100] = "snes.INIDISP";
  b.data[0x7E2100] = "wram_2100";
  b.data[0x12] = "dp_var";
  b.data[0x123456] = "far";
  b.data[0x1234] = "ptr";
  EXPECT_EQ(b.decode({0xAD, 0x23, 0x81}, 0x7E8000), "lda banked");
  EXPECT_EQ(b.decode({0x8D, 0x00, 0x21}, 0x7E8000), "sta snes.INIDISP");
  EXPECT_EQ(b.decode({0x9D, 0x00, 0x21}, 0x7E8000), "sta wram_2100,X");  // indexed: always DB:v
  EXPECT_EQ(b.decode({0xB2, 0x12}, 0x7E8000), "lda (dp_var)");
  EXPECT_EQ(b.decode({0xB7, 0x12}, 0x7E8000), "lda <dp_var>,Y");
  EXPECT_EQ(b.decode({0xAF, 0x56, 0x34, 0x12}, 0x7E8000), "lda far");
  EXPECT_EQ(b.decode({0x6C, 0x34, 0x12}, 0x7E8000), "jmp [ptr]");
  EXPECT_EQ(b.decode({0xDC, 0x34, 0x12}, 0x7E8000), "jmp <ptr>");
  EXPECT_EQ(b.decode({0x7C, 0x34, 0x12}, 0x7E8000), "jmp ptr,X");
  b.cpu.db = 0;
  // With DB at zero the key is 0x8123, which has no name, so the raw operand is printed.
  EXPECT_EQ(b.decode({0xAD, 0x23, 0x81}, 0x008000), "lda $8123");
}

TEST(cpu_decoder, calls_and_jumps) {
  cpu_bench_t b;
  // An absolute jmp takes its bank from pc, giving 0x7E1234. It sets target and adds a generated
  // label to pending_labels, and a zero bank is left out of the name, as in "label_1234".
  EXPECT_EQ(b.decode({0x4C, 0x34, 0x12}, 0x7E8000), "jmp label_7e1234");
  EXPECT_EQ(b.cpu.pending_labels.at(0x7E1234), "label_7e1234");
  EXPECT_EQ(b.cpu.target, 0x7E1234u);
  EXPECT_EQ(b.decode({0x4C, 0x34, 0x12}, 0x008000), "jmp label_1234");
  EXPECT_EQ(b.decode({0x20, 0x34, 0x12}, 0x7E8000), "jsr $1234");
  EXPECT_EQ(b.cpu.target, 0x7E1234u);
  EXPECT_EQ(b.cpu.pending_labels.size(), 2u);  // a call records no label
  EXPECT_EQ(b.decode({0x5C, 0x56, 0x34, 0x12}, 0x7E8000), "jmp label_123456");
  EXPECT_EQ(b.cpu.pending_labels.at(0x123456), "label_123456");

  // Once named, a call target prints its func name and a jump target its label-map name.
  b.func[0x7E1234] = "root.f";
  b.labels[0x7E2000] = "loop";
  b.func[0x009FD0] = "bios.vm_enter";
  EXPECT_EQ(b.decode({0x20, 0x34, 0x12}, 0x7E8000), "jsr root.f");
  EXPECT_EQ(b.decode({0x4C, 0x00, 0x20}, 0x7E8000), "jmp loop");
  EXPECT_EQ(b.decode({0x22, 0xD0, 0x9F, 0x00}, 0x7E8000), "jsr bios.vm_enter");
  b.data[0x7E1234] = "not_a_call_target";
  EXPECT_EQ(b.decode({0xAD, 0x34, 0x12}, 0x7E8000), "lda $1234");  // below $8000: raw key
  EXPECT_EQ(b.cpu.target, 0x7E1234u);                              // data operands set it too
}

TEST(cpu_decoder, branches) {
  cpu_bench_t b;
  // Branch targets are relative to the next instruction, and their labels show only the low 16
  // bits. FE at 0x7E8010 returns from 0x7E8012 to itself, and 0x10 reaches 0x7E8022. 0x80 at
  // 0x000010 goes 128 back from 0x12 to 0xFF92 in the same bank.
  EXPECT_EQ(b.decode({0x80, 0xFE}, 0x7E8010), "bra _l8010");
  EXPECT_EQ(b.cpu.pending_labels.at(0x7E8010), "_l8010");
  EXPECT_EQ(b.decode({0xD0, 0x10}, 0x7E8010), "bne _l8022");
  EXPECT_EQ(b.decode({0xD0, 0x80}, 0x000010), "bne _lff92");  // wraps inside the bank
  EXPECT_EQ(b.cpu.target, 0x00FF92u);

  cpu_bench_t l;
  // brl adds a 16-bit offset to the next address: 0x7E8003 + 0x10 = 0x7E8013. Only forward targets
  // are recorded, keyed by their low 16 bits, and the backward one to 0x7E7FF3 stays raw.
  EXPECT_EQ(l.decode({0x82, 0x10, 0x00}, 0x7E8000), "brl _l8013");
  EXPECT_EQ(l.cpu.forward_labels.at(0x8013), "_l8013");
  EXPECT_EQ(l.decode({0x82, 0xF0, 0xFF}, 0x7E8000), "brl $7ff3");
  EXPECT_EQ(l.cpu.forward_labels.size(), 1u);
  EXPECT_TRUE(l.cpu.pending_labels.empty());
  l.func[0x7E8013] = "target_fn";
  l.labels[0x7E7FF3] = "ignored_for_brl";
  // A func name replaces the brl label, but label-map names are not used, and per records no
  // label.
  EXPECT_EQ(l.decode({0x82, 0x10, 0x00}, 0x7E8000), "brl target_fn");
  EXPECT_EQ(l.decode({0x82, 0xF0, 0xFF}, 0x7E8000), "brl $7ff3");
  EXPECT_EQ(l.decode({0x62, 0x10, 0x00}, 0x7E8000), "per $8013");
  EXPECT_EQ(l.cpu.forward_labels.size(), 1u);
}

TEST(cpu_decoder, flags_follow_rep_sep_clc_xce_only) {
  cpu_bench_t b;
  int length = 0;
  b.decode({0xE2, 0x20}, 0x8000);
  EXPECT_EQ(b.decode({0xA9, 0x34, 0x12}, 0x8000, &length), "lda #$34");
  EXPECT_EQ(length, 2);
  b.decode({0xC2, 0x20}, 0x8000);
  EXPECT_EQ(b.decode({0xA9, 0x34, 0x12}, 0x8000, &length), "lda #$1234");
  b.decode({0xE2, 0x10}, 0x8000);
  EXPECT_EQ(b.decode({0xA2, 0x34, 0x12}, 0x8000, &length), "ldx #$34");
  EXPECT_EQ(b.decode({0xA9, 0x34, 0x12}, 0x8000, &length), "lda #$1234");

  b.cpu.p = {};
  b.cpu.e = true;
  b.cpu.p.carry = true;
  // clc clears carry, then xce swaps carry and E, leaving E false and carry true.
  b.decode({0x18}, 0x8000);  // clc
  b.decode({0xFB}, 0x8000);  // xce
  EXPECT_FALSE(b.cpu.e);
  EXPECT_TRUE(b.cpu.p.carry);
  EXPECT_EQ(b.decode({0xA9, 0x34, 0x12}, 0x8000, &length), "lda #$1234");  // E forces nothing
  // "sec" is not followed: "sec" then "xce" acts as "xce" alone.
  b.cpu.p.carry = false;
  b.cpu.e = true;
  b.decode({0x38}, 0x8000);
  EXPECT_FALSE(b.cpu.p.carry);
  b.decode({0xFB}, 0x8000);
  EXPECT_TRUE(b.cpu.p.carry);
  EXPECT_FALSE(b.cpu.e);
  // With every flag set, plp and rti leave P unchanged, so it still packs to 0xFF.
  b.cpu.p.unpack(0xFF);
  b.decode({0x28}, 0x8000);  // plp
  b.decode({0x40}, 0x8000);  // rti
  EXPECT_EQ(b.cpu.p.pack(), 0xFF);
}

// Spaces are added only up to the column, and longer text is returned unchanged.
std::string padded(const std::string& text, std::size_t column) {
  return text + std::string(column > text.size() ? column - text.size() : 0, ' ');
}

TEST(cpu_decoder, columns_and_annotation) {
  cpu_bench_t b;
  // With address and bytes shown, the text is padded to column 39 before "; " and the raw bytes.
  // Adding the offset moves this to 46, and dropping the address gives 32.
  b.options = {.show_address = true, .show_offset = false, .show_bytes = true, .show_description = true};
  EXPECT_EQ(b.decode({0xA9, 0x10, 0x00}, 0x7E2000), padded("$7e2000 A = #$0010", 39) + "; a91000");
  b.options.show_offset = true;
  EXPECT_EQ(b.decode({0xEA}, 0x7E2000, nullptr, 0x123), padded("$000123 $7e2000 no operation", 46) + "; ea");
  b.options = {.show_address = false, .show_offset = false, .show_bytes = true, .show_description = false};
  EXPECT_EQ(b.decode({0xF4, 0x34, 0x12}, 0), padded("pea SP[$1234]", 32) + "; f43412");
  b.options = {.show_address = true, .show_offset = false, .show_bytes = true, .show_description = true};
  // Longer than the column: no padding, the bytes follow directly.
  EXPECT_EQ(b.decode({0xF4, 0x46, 0xBB}, 0x7E2010), "$7e2010 push effective address SP[$bb46]; f446bb");

  cpu_bench_t n;
  n.cpu.db = 0x7E;
  n.data[0x7E0010] = "ten";
  // An immediate that matches a data name in the data bank (0x10 under DB 0x7E gives 0x7E0010) is
  // noted as "?= ten". Without the bytes column the note follows the text after one space.
  EXPECT_EQ(n.decode({0xA9, 0x10, 0x00}, 0x7E2000), "lda #$0010 ; ?= ten");
  n.options.show_bytes = true;
  n.options.show_address = true;
  EXPECT_EQ(n.decode({0xA9, 0x10, 0x00}, 0x7E2000), padded("$7e2000 lda #$0010", 39) + "; a91000 ?= ten");
  n.cpu.p.index8 = true;
  EXPECT_EQ(n.decode({0xA0, 0x10}, 0x7E2000), padded("$7e2000 ldy #$10", 39) + "; a010 ?= ten");
}

TEST(cpu_decoder, reads_stay_inside_the_image) {
  cpu_bench_t b;
  int length = 0;
  // Only the opcode lies inside the image: the operand reads as zero.
  EXPECT_EQ(b.decode({0xAF}, 0x8000, &length), "lda $000000");
  // The length stays 4 although only the opcode lies in the image.
  EXPECT_EQ(length, 4);
}

}  // namespace
