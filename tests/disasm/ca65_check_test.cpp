// Outside check of the 65816 decoder: the ca65 assembler encodes every mnemonic in every
// addressing form it accepts, under each accumulator and index width; the decoder must agree
// on each instruction's length, operand value and addressing form, and every opcode is covered.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "disasm/cpu_decoder.h"
#include "tests/support/fixture.h"
#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace {

// Operand forms in ca65 syntax and as the decoder prints them (mnemonic form, no names).
// clang-format off
enum class form_t { imp, acc, imm_m, imm_x, imm8, sig, dp, dpx, dpy, dpi, dpil, dpxi, dpiy, dpily, abs,
                    // imm_m takes the accumulator's width and imm_x the index registers' width,
                    // while imm8 is always one byte; sig is the single operand byte of brk, cop
                    // and wdm; rel is an 8-bit branch offset and rel16 a 16-bit one.
                    absx, absy, absi, absxi, absil, lng, lngx, sr, sriy, rel, rel16, pea, pei };
// clang-format on

struct group_t {
  std::vector<const char*> mnemonics;
  std::vector<form_t> forms;
};

using enum form_t;
// Each mnemonic of a group is assembled in each form of that group. The immediate forms are
// assembled once under each of the four width settings below, and every other form is assembled
// once.
const group_t groups[] = {
    {{"adc", "and", "cmp", "eor", "lda", "ora", "sbc"},
     {imm_m, dp, dpx, dpi, dpil, dpxi, dpiy, dpily, abs, absx, absy, lng, lngx, sr, sriy}},
    {{"sta"}, {dp, dpx, dpi, dpil, dpxi, dpiy, dpily, abs, absx, absy, lng, lngx, sr, sriy}},
    {{"asl", "lsr", "rol", "ror", "inc", "dec"}, {acc, dp, dpx, abs, absx}},
    {{"bit"}, {imm_m, dp, dpx, abs, absx}},
    {{"tsb", "trb"}, {dp, abs}},
    {{"ldx"}, {imm_x, dp, dpy, abs, absy}},
    {{"ldy"}, {imm_x, dp, dpx, abs, absx}},
    {{"stx"}, {dp, dpy, abs}},
    {{"sty"}, {dp, dpx, abs}},
    {{"stz"}, {dp, dpx, abs, absx}},
    {{"cpx", "cpy"}, {imm_x, dp, abs}},
    {{"jmp"}, {abs, absi, absxi, absil}},
    {{"jml"}, {lng, absil}},
    {{"jsr"}, {abs, absxi}},
    {{"jsl"}, {lng}},
    {{"bcc", "bcs", "beq", "bmi", "bne", "bpl", "bra", "bvc", "bvs"}, {rel}},
    {{"brl", "per"}, {rel16}},
    {{"pea"}, {pea}},
    {{"pei"}, {pei}},
    {{"rep", "sep"}, {imm8}},
    {{"brk", "cop", "wdm"}, {sig}},
    {{"clc", "cld", "cli", "clv", "dex", "dey", "inx", "iny", "nop", "pha", "phb", "phd", "phk", "php", "phx",
      "phy", "pla", "plb", "pld", "plp", "plx", "ply", "rti", "rtl", "rts", "sec", "sed", "sei", "stp", "tax",
      "tay", "tcd", "tcs", "tdc", "tsc", "tsx", "txa", "txs", "txy", "tya", "tyx", "wai", "xba", "xce"},
     {imp}},
};

// One assembled line takes a fixed slot of slot_size bytes, so slot i starts at byte i*slot_size
// of the image.
struct slot_t {
  std::string source;    // the ca65 line, or ".byte ..." for block moves
  std::string mnemonic;  // as the decoder names it
  form_t form;
  // Only read for imm_m and imm_x: true when the register width in force is 16 bits.
  bool wide;  // 16-bit immediate
};

// The "a:" and "f:" prefixes force the absolute and long encodings, so ca65 cannot choose a
// shorter direct-page or absolute form for a value that would fit in one. "*+$n" is an address
// relative to the instruction's own start.
std::string ca65_operand(form_t f, bool wide) {
  switch (f) {
    case imp: return "";
    case acc: return "a";
    case imm_m:
    case imm_x: return wide ? "#$1234" : "#$12";
    case imm8: return "#$c1";
    case sig:
    case dp: return "$12";
    case dpx: return "$12,x";
    case dpy: return "$12,y";
    case dpi:
    case pei: return "($12)";
    case dpil: return "[$12]";
    case dpxi: return "($12,x)";
    case dpiy: return "($12),y";
    case dpily: return "[$12],y";
    case abs: return "a:$1234";
    case pea: return "$1234";
    case absx: return "a:$1234,x";
    case absy: return "a:$1234,y";
    case absi: return "($1234)";
    case absxi: return "($1234,x)";
    case absil: return "[$1234]";
    case lng: return "f:$123456";
    case lngx: return "f:$123456,x";
    case sr: return "$12,s";
    case sriy: return "($12,s),y";
    case rel: return "*+$12";
    case rel16: return "*+$20";
  }
  return "";
}

// Gives the text the decoder should print for the same operand; pc is the slot's address and only
// matters for the relative forms.
std::string expected_operand(const slot_t& s, std::uint32_t pc) {
  char b[64];
  switch (s.form) {
    case imp: return "";
    case acc: return "A";
    case imm_m:
    case imm_x: return s.wide ? "#$1234" : "#$12";
    case imm8: return "#$c1";
    case sig: return "#$12";
    case dp: return "$12";
    case dpx: return "$12,X";
    case dpy: return "$12,Y";
    case dpi: return "($12)";
    case dpil: return "<$12>";
    case dpxi: return "($12),X";
    case dpiy: return "($12),Y";
    case dpily: return "<$12>,Y";
    // Only jmp prints its absolute target as a label, because the test is a prefix match on the
    // source line; jsr $1234 keeps "$1234".
    case abs: return s.source.rfind("jmp", 0) == 0 ? "label_1234" : "$1234";
    case absx: return "$1234,X";
    case absy: return "$1234,Y";
    case absi: return "[$1234]";
    case absxi: return "[$1234],X";
    case absil: return "<$1234>";
    // jsl is assembled from a source line beginning "jsl", so it prints "$123456" even though the
    // decoder calls it jsr.
    case lng: return s.source.rfind("jml", 0) == 0 ? "label_123456" : "$123456";
    case lngx: return "$123456,X";
    case sr: return "SP[$12]";
    case sriy: return "(SP[$12]),Y";
    // The target is pc+$12 kept to 16 bits: a slot at $8010 expects "_l8022".
    case rel: std::snprintf(b, sizeof b, "_l%04x", (pc + 0x12) & 0xFFFF); return b;
    // brl prints its target as a label, like the short branches, and per prints it as a plain
    // address.
    case rel16: std::snprintf(b, sizeof b, s.mnemonic == "brl" ? "_l%04x" : "$%04x", (pc + 0x20) & 0xFFFF); return b;
    case pea: return "SP[$1234]";
    case pei: return "SP($12)";
  }
  return "";
}

// Translates ca65 mnemonics to the decoder's names. jsl and jml share their names with jsr and
// jmp, and only the operand form tells them apart.
std::string decoder_name(const std::string& ca65_name) {
  if (ca65_name == "eor") return "xor";
  if (ca65_name == "jsl") return "jsr";
  if (ca65_name == "jml") return "jmp";
  return ca65_name;
}

// Eight bytes leave room after the longest instruction, and each slot's address is $8000+8*i.
constexpr int slot_size = 8;
// $ea is the nop opcode; the ".res" in each slot fills the rest of the slot with it.
constexpr std::uint8_t pad = 0xEA;

TEST(ca65_check, decoder_agrees_with_the_assembler_on_every_opcode) {
  const std::string ca65 = fixture::need_program("ca65", "cc65"), ld65 = fixture::need_program("ld65", "cc65");
  // Skips the test rather than failing it when the assembler or linker is absent.
  if (ca65.empty() || ld65.empty()) GTEST_SKIP() << "ca65/ld65 not found: the Debian package cc65 runs this check";

  // Width changes first (the decoder follows them as ca65 is told to), then every form.
  std::vector<slot_t> slots;
  // Each pair is an instruction that sets the widths and the ca65 directives that describe the
  // result. The effects add up in this order: 8/8, then a8/i16, then a16/i16, then a16/i8.
  const std::pair<const char*, const char*> widths[] = {
      {"sep #$30", ".a8\n.i8"}, {"rep #$10", ".a8\n.i16"}, {"rep #$20", ".a16\n.i16"}, {"sep #$10", ".a16\n.i8"}};
  std::string source = ".p816\n.segment \"CODE\"\n";
  // Writes the label sN, the line, and padding that brings the slot up to slot_size bytes. A line
  // longer than the slot would give a negative .res, which ca65 rejects.
  auto add = [&](const slot_t& s) {
    char line[160];
    std::snprintf(line, sizeof line, "s%zu: %s\n.res %d-(*-s%zu), $ea\n", slots.size(), s.source.c_str(), slot_size,
                  slots.size());
    source += line;
    slots.push_back(s);
  };
  for (const auto& [change, directives] : widths) {
    // The slot holds the width change itself; its mnemonic is the first three letters of the
    // change ("sep" or "rep").
    add({change, std::string(change).substr(0, 3), imm8, false});
    source += std::string(directives) + "\n";
    slots.back().form = imp;  // checked by text below
    const bool m8 = std::string(directives).find(".a8") != std::string::npos;
    const bool x8 = std::string(directives).find(".i8") != std::string::npos;
    for (const auto& g : groups)
      for (form_t f : g.forms) {
        if (f != imm_m && f != imm_x) continue;
        // Under .a8, "lda #$12" gives two bytes; under .a16, "lda #$1234" gives three.
        bool wide = f == imm_m ? !m8 : !x8;
        for (const char* m : g.mnemonics) add({std::string(m) + " " + ca65_operand(f, wide), decoder_name(m), f, wide});
      }
  }
  // These forms do not depend on the widths, so they are assembled once, after the last width
  // change.
  for (const auto& g : groups)
    for (form_t f : g.forms) {
      if (f == imm_m || f == imm_x) continue;
      for (const char* m : g.mnemonics) add({std::string(m) + " " + ca65_operand(f, false), decoder_name(m), f, false});
    }
  // This ca65 version encodes mvn/mvp operands wrongly: the bytes are given directly.
  add({".byte $54, $7e, $7f", "mvn", imp, false});
  add({".byte $44, $01, $02", "mvp", imp, false});

  std::string folder = fixture::temp_folder("ca65");
  std::string cfg =
      "MEMORY { ROM: start = $8000, size = $8000, file = %O, fill = no; }\n"
      "SEGMENTS { CODE: load = ROM, type = ro; }\n";
  fixture::write_file(folder + "t.s", {reinterpret_cast<const std::uint8_t*>(source.data()), source.size()});
  fixture::write_file(folder + "t.cfg", {reinterpret_cast<const std::uint8_t*>(cfg.data()), cfg.size()});
  auto as = fixture::run_program({ca65, folder + "t.s", "-o", folder + "t.o"});
  ASSERT_EQ(as.status, 0) << as.out << as.err;
  auto ld = fixture::run_program({ld65, "-C", folder + "t.cfg", "-o", folder + "t.bin", folder + "t.o"});
  ASSERT_EQ(ld.status, 0) << ld.out << ld.err;
  std::string bin = fixture::read_file(folder + "t.bin");
  // The size only matches if every slot came out at exactly slot_size bytes.
  ASSERT_EQ(bin.size(), slots.size() * slot_size);
  std::vector<std::uint8_t> image(bin.begin(), bin.end());

  qo::disasm_options_t options;
  qo::name_map_t func, data, labels;
  // The name maps are empty, so no names from a database replace any operand.
  qo::cpu_decoder_t cpu(options, func, data, labels, image);
  std::set<int> opcodes;
  std::string line;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const slot_t& s = slots[i];
    const std::size_t at = i * slot_size;
    int encoded = slot_size;
    while (encoded > 1 && image[at + std::size_t(encoded) - 1] == pad) --encoded;
    // Branch targets and labels are worked out from the slot's real address.
    cpu.pc = 0x8000 + std::uint32_t(at);
    int length = qo::decode_op(cpu, at, line);
    opcodes.insert(image[at]);
    EXPECT_EQ(length, encoded) << s.source;
    std::string expected = s.mnemonic;
    if (s.source.rfind(".byte", 0) == 0) expected += s.mnemonic == "mvn" ? " $7e, $7f" : " $01, $02";
    else if (s.source[3] == ' ' && s.source[4] == '#' && s.form == imp)
      expected += s.source.substr(3);  // the width changes
    else if (!expected_operand(s, 0x8000 + std::uint32_t(at)).empty())
      expected += " " + expected_operand(s, 0x8000 + std::uint32_t(at));
    EXPECT_EQ(line, expected) << s.source;
  }
  EXPECT_EQ(opcodes.size(), 256u) << "every opcode byte is produced by some assembled line";
}

}  // namespace
