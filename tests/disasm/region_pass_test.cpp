// Region passes on small hand-made regions: line order, labels, entry sequence, end and budget.
#include <gtest/gtest.h>

#include <vector>

#include "disasm/disasm_context.h"
#include "disasm/region_pass.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// An image holding bytes at offset 0, and a context printing plain mnemonic lines.
struct pass_bench_t {
  bytes_t image;
  std::unique_ptr<qo::disasm_t> d;
  // The image is zero-padded to size before disasm_t is built on it, and the options are reset to
  // their defaults.
  explicit pass_bench_t(bytes_t bytes, std::size_t size = 0) : image(std::move(bytes)) {
    if (image.size() < size) image.resize(size, 0);
    d = std::make_unique<qo::disasm_t>(image);
    d->options = {};
  }
  // The pass covers image offsets [start, start + length), with pc starting at address.
  std::string native(std::uint32_t address, std::size_t length, std::size_t start = 0) {
    d->cpu.pc = address;
    std::string out;
    qo::native_pass(*d, start, start + length, out);
    return out;
  }
  std::string bytecode(std::uint32_t address, std::size_t length, std::size_t start = 0) {
    d->vm.pc = address;
    std::string out;
    qo::bytecode_pass(*d, start, start + length, out);
    return out;
  }
};

TEST(native_pass, comments_and_end_message) {
  pass_bench_t b({0xEA, 0xEA, 0xEA});
  b.d->comment_map[0x8000] = "first\n\nsecond";
  // Each comment line gets "; " and empty lines are dropped. Reaching the region end prints the
  // end message and a blank line.
  EXPECT_EQ(b.native(0x8000, 3), "; first\n; second\nnop\nnop\nnop\noffset reached end specified\n\n");
}

TEST(native_pass, line_order_before_an_instruction) {
  // 8000: brl +0 (forward label at 8003), 8003: bra 8005, 8005: rts, 8006: nop
  pass_bench_t b({0x82, 0x00, 0x00, 0x80, 0x00, 0x60, 0xEA});
  b.d->comment_map[0x8005] = "done";
  b.d->func_map[0x8005] = "bios.leave";
  b.d->label_map[0x8003] = "configured";
  b.d->label_map[0x8006] = "after";
  b.d->label_map[0x9000] = "elsewhere";
  b.d->options.show_address = true;
  // Before an instruction come its generated label, its configured labels, then its comment and
  // function name. rts is followed by a blank line, and the 0x9000 label outside the region is
  // never printed.
  EXPECT_EQ(b.native(0x8000, 7),
            "$008000 brl _l8003\n"
            "_l8003:\n"
            "configured:\n"
            "$008003 bra bios.leave\n"
            "; done\n"
            "bios.leave:\n"
            "$008005 rts\n"
            "\n"
            "after:\n"
            "$008006 nop\n"
            "offset reached end specified\n\n");
  EXPECT_TRUE(b.d->cpu.pending_labels.empty());
  EXPECT_TRUE(b.d->cpu.forward_labels.empty());
}

TEST(native_pass, generated_labels_only_at_instruction_starts_of_the_region) {
  // bra +1 lands inside the next instruction; bra -128 leaves the region; bra +0 is the next one.
  pass_bench_t b({0x80, 0x01, 0xA9, 0x00, 0x80, 0x80, 0x80, 0x00, 0xEA});
  // With an 8-bit accumulator, lda #$00 takes two bytes, so 0x8003 falls inside it and gets no
  // label line. 0x7F86 lies before the region and gets none either.
  b.d->cpu.p.accum8 = true;
  EXPECT_EQ(b.native(0x8000, 9),
            "bra _l8003\nlda #$00\nbra _l7f86\nbra _l8008\n_l8008:\nnop\noffset reached end specified\n\n");
}

TEST(native_pass, call_references_are_recorded_once) {
  bytes_t code(0x200, 0xEA);
  code[0x123] = 0x20;  // jsr $9fd0 at $8123
  code[0x124] = 0xD0;
  code[0x125] = 0x9F;
  code[0x130] = 0xFC;  // jsr [$9fd0],X is not a reference
  code[0x131] = 0xD0;
  code[0x132] = 0x9F;
  code[0x140] = 0x22;  // jsr $7e1234 (long)
  code[0x141] = 0x34;
  code[0x142] = 0x12;
  code[0x143] = 0x7E;
  pass_bench_t b(code);
  // Two runs must not duplicate callers: the key is the full callee address and the entry the
  // caller's own address.
  b.native(0x8000, code.size());
  b.native(0x8000, code.size());
  ASSERT_EQ(b.d->call_refs.size(), 2u);
  EXPECT_EQ(b.d->call_refs.at(0x009FD0), std::vector<std::uint32_t>{0x8123});
  EXPECT_EQ(b.d->call_refs.at(0x7E1234), std::vector<std::uint32_t>{0x8140});
}

TEST(native_pass, budget_ends_without_message) {
  pass_bench_t b(bytes_t(9000, 0xEA));
  std::string out = b.native(0x8000, 9000);
  std::size_t lines = std::size_t(std::count(out.begin(), out.end(), '\n'));
  // The pass stops after 8192 lines without the end message, leaving pc 8192 bytes past the start.
  EXPECT_EQ(lines, 8192u);
  EXPECT_EQ(out.find("offset reached"), std::string::npos);
  EXPECT_EQ(b.d->cpu.pc, 0x8000u + 8192u);
}

TEST(bytecode_pass, entry_sequence_starts_a_function) {
  // jsr $4b25, frame -16, ldl #1, ret, jsr $4b25, frame 0, ret
  pass_bench_t b({0x20, 0x25, 0x4B, 0xF0, 0xFF, 0x41, 0xCF, 0x20, 0x25, 0x4B, 0x00, 0x00, 0xCF});
  // An entry is "jsr $4b25" followed by a frame word, where 0xFFF0 prints "SP += 16" and 0 prints
  // nothing. An unnamed entry gets a header of its low 16 bits and a line in unnamed_functions,
  // and ret ends it with a blank line.
  EXPECT_EQ(b.bytecode(0x7E2000, 13),
            "2000:\n"
            "jsr $4b25\n"
            "SP += 16\n"
            "ldl #1\n"
            "ret\n"
            "\n"
            "2007:\n"
            "jsr $4b25\n"
            "ret\n"
            "\n"
            "offset reached end specified\n\n");
  EXPECT_EQ(b.d->unnamed_functions, (std::vector<std::string>{"7e2000 = 2000;\n", "7e2007 = 2007;\n"}));
}

TEST(bytecode_pass, named_functions_comments_and_switch_labels) {
  const bytes_t code = {0x20, 0x25, 0x4B, 0x00, 0x00,                                      // 2000 entry
                        0xD5, 0x01, 0x00, 0x02, 0x00, 0x15, 0x20, 0x14, 0x20, 0x14, 0x20,  // 2005 switch
                        0xD6, 0x00, 0x20,                                                  // 2010 goto 2000
                        0xB2,                                                              // 2013 nop
                        0xB2,                                                              // 2014 nop
                        0xB2,                                                              // 2015 nop
                        0xCF, 0x41};                                                       // 2016 ret, ldl
  pass_bench_t b(code);
  b.d->func_map[0x7E2000] = "root.main";
  b.d->comment_map[0x7E2000] = "entry";
  b.d->label_map[0x7E2013] = "configured";
  // A named entry prints its comment, then its name instead of a header. The switch's case and
  // default targets get labels, and decoding continues past ret.
  EXPECT_EQ(b.bytecode(0x7E2000, code.size()),
            "; entry\n"
            "root.main:\n"
            "jsr $4b25\n"
            "switch 1 to 2, 2 cases\n"
            "; 1 to 2, 2 cases: 1=$2014 2=$2014 default=$2015\n"
            "goto root.main\n"
            "configured:\n"
            "nop\n"
            "case 1:\n"
            "case 2:\n"
            "nop\n"
            "default:\n"
            "nop\n"
            "ret\n"
            "ldl #1\n"
            "\n"
            "offset reached end specified\n\n");
  EXPECT_TRUE(b.d->unnamed_functions.empty());
  EXPECT_TRUE(b.d->vm.forward_labels.empty());
}

TEST(bytecode_pass, goto_followed_by_entry_and_generated_name_order) {
  const bytes_t code = {0x20, 0x25, 0x4B, 0x00, 0x00, 0xD6, 0x00, 0x80, 0x20, 0x25, 0x4B, 0xFE, 0xFF, 0xCF};
  pass_bench_t b(code);
  b.d->comment_map[0x7E8008] = "second";
  // The backward goto to the entry still gets its label right under the header. A blank line
  // precedes the next entry's comment, and frame 0xFFFE prints "SP += 2".
  EXPECT_EQ(b.bytecode(0x7E8000, code.size()),
            "8000:\n"
            "_l8000:\n"
            "jsr $4b25\n"
            "goto _l8000\n"
            "\n"
            "; second\n"
            "8008:\n"
            "jsr $4b25\n"
            "SP += 2\n"
            "ret\n"
            "\n"
            "offset reached end specified\n\n");
}

TEST(bytecode_pass, undecodable_instruction_ends_the_listing_with_its_labels) {
  const bytes_t code = {0x20, 0x25, 0x4B, 0x00, 0x00, 0xD6, 0x08, 0x80, 0xB2, 0xB7, 0x00, 0xB2};
  pass_bench_t b(code);
  // Opcode 0xB7 stops the output with the error line and no end message, after the goto target's
  // label has been printed.
  EXPECT_EQ(b.bytecode(0x7E8000, code.size()),
            "8000:\njsr $4b25\ngoto _l8008\n_l8008:\nnop\nerror, couldn't decode op!\n");
  EXPECT_TRUE(b.d->vm.pending_labels.empty());
}

TEST(bytecode_pass, native_labels_stay_for_the_next_native_pass) {
  // The bytecode region begins with native code that branches forward.
  const bytes_t code = {0x80, 0x00, 0x20, 0x25, 0x4B, 0x00, 0x00, 0xCF};
  pass_bench_t b(code);
  b.bytecode(0x7E2000, code.size());
  // bra +0 at 0x7E2000 targets 0x7E2002, and the bytecode pass leaves that native label pending.
  EXPECT_EQ(b.d->cpu.pending_labels.at(0x7E2002), "_l2002");
}

}  // namespace
