// Fixture builder: seeded 65816 and bytecode regions, the sysop and opcode handler tables,
// and a database that names part of what was written.
#include "tests/support/fixture_code.h"

#include <algorithm>

#include "disasm/configuration.h"
#include "disasm/cpu_opcodes.h"
#include "disasm/region_table.h"
#include "disasm/vm_opcodes.h"

namespace fixture {
namespace {

// Set by add_code and read by build_code_fixture right after build_rom. Being thread_local, builds
// on different threads do not see each other's layout.
thread_local code_layout_t last_layout;

// A jump operand filled in once the instruction it names has been written.
struct patch_t {
  std::size_t at;  // image offset of the operand
  // Each begin_instruction decrements it, and the patch resolves at zero. patch_ahead sets 1..6,
  // so the target is one of the next six instruction starts, 1 being the very next.
  int countdown;   // instructions still to come before the target
  enum kind_t { rel8, rel16, abs16 } kind;
  // Only the relative kinds subtract it; abs16 ignores it.
  std::uint32_t from;  // address the displacement counts from
};

// Writes one region sequentially, maps image offsets to SNES addresses through base_, and keeps
// the pending forward patches.
class writer_t {
 public:
  writer_t(std::vector<std::uint8_t>& image, rng_t& rng, const qo::region_t& region)
      : image_(image),
        rng_(rng),
        pos_(region.offset),
        end_(region.offset + region.length),
        start_(region.offset),
        base_(region.address) {}

  // For example, a region at address 0x808000 after 5 written bytes gives 0x808005.
  std::uint32_t address() const { return base_ + std::uint32_t(pos_ - start_); }
  // Zero once pos_ passes end_, which can happen because an instruction is always written whole.
  std::size_t room() const { return pos_ < end_ ? end_ - pos_ : 0; }
  void byte(std::uint8_t b) { put_u8(image_, pos_++, b); }
  void word(std::uint16_t w) {
    byte(std::uint8_t(w));
    byte(std::uint8_t(w >> 8));
  }

  // Marks the start of an instruction and resolves patches that were waiting for it.
  void begin_instruction(std::vector<std::uint32_t>& starts) {
    std::uint32_t here = address();
    starts.push_back(here);
    for (auto it = patches_.begin(); it != patches_.end();) {
      if (--it->countdown > 0) {
        ++it;
        continue;
      }
      // Only the low 16 bits of both addresses count: here 0x8120 and from 0x8102 give d = 0x1E.
      std::int64_t d = std::int64_t(here & 0xFFFF) - std::int64_t(it->from & 0xFFFF);
      // An out-of-range rel8 keeps the random operand byte already written.
      if (it->kind == patch_t::rel8 && d >= -128 && d <= 127) put_u8(image_, it->at, std::uint8_t(d));
      if (it->kind == patch_t::rel16) put_u16(image_, it->at, std::uint16_t(d));
      if (it->kind == patch_t::abs16) put_u16(image_, it->at, std::uint16_t(here));
      it = patches_.erase(it);
    }
  }
  // The caller writes a placeholder operand at `at`. Patches still pending when the region's
  // writing stops never resolve, and their random operands stay.
  void patch_ahead(patch_t::kind_t kind, std::size_t at, std::uint32_t from) {
    patches_.push_back({at, 1 + int(rng_.next(6)), kind, from});
  }

  std::vector<std::uint8_t>& image_;
  rng_t& rng_;
  std::size_t pos_, end_, start_;
  std::uint32_t base_;
  std::vector<patch_t> patches_;
};

// native_region stops with 8 or fewer bytes left, and its last instruction may then write past
// end_.
constexpr std::size_t region_slack = 8;  // the last instruction may reach past the region

// Writes random instructions until the region is nearly full. Each start goes into
// layout.instructions and each function start into layout.functions, keyed by region name. m8 and
// x8 follow the width changes so operand lengths match what the decoder will compute.
void native_region(std::vector<std::uint8_t>& image, rng_t& rng, const qo::region_t& region,
                   std::vector<std::uint32_t>& bios_functions, code_layout_t& layout) {
  writer_t w(image, rng, region);
  auto& starts = layout.instructions[region.name];
  auto& functions = layout.functions[region.name];
  bool m8 = false, x8 = false;  // widths as the decoder will follow them
  bool function_start = true;
  while (w.room() > region_slack) {
    if (function_start) functions.push_back(w.address());
    function_start = false;
    w.begin_instruction(starts);
    const std::uint32_t pc = w.address();
    switch (rng.next(24)) {
      case 0: {  // width change
        // The mask draws from bits 0x30 and 0x0C. Only bit 0x20 changes m8 and bit 0x10 changes
        // x8: 0xE2 makes them 8-bit, 0xC2 makes them 16-bit.
        std::uint8_t op = rng.next(2) ? 0xC2 : 0xE2;
        std::uint8_t mask = std::uint8_t((rng.next(4) << 4) | (rng.next(16) & 0xC));
        w.byte(op);
        w.byte(mask);
        if (mask & 0x20) m8 = op == 0xE2;
        if (mask & 0x10) x8 = op == 0xE2;
        break;
      }
      case 1: {  // short branch, backward into the region, forward via a patch, or far away
        // Gives one of the eight opcodes 0x10, 0x30, ..., 0xF0, followed by a random displacement
        // byte.
        w.byte(std::uint8_t(0x10 + 0x20 * rng.next(8)));
        std::size_t at = w.pos_;
        w.byte(std::uint8_t(rng.next(256)));
        int pick = int(rng.next(3));
        // Pick 0 aims at one of the last up-to-20 starts, which is always at or before pc, so only
        // the lower bound needs checking. Pick 1 aims forward through a patch. Pick 2 keeps the
        // random byte.
        if (pick == 0 && starts.size() > 2) {
          // With 5 starts, next(5) gives 0..4, which selects index 4 down to 0.
          std::uint32_t t = starts[starts.size() - 1 - rng.next(std::min<std::size_t>(starts.size(), 20))];
          std::int64_t d = std::int64_t(t) - std::int64_t(pc + 2);
          if (d >= -128) put_u8(image, at, std::uint8_t(d));
        } else if (pick == 1) {
          w.patch_ahead(patch_t::rel8, at, pc + 2);
        }
        break;
      }
      case 2: {  // bra or brl
        bool lng = rng.next(2);
        w.byte(lng ? 0x82 : 0x80);
        std::size_t at = w.pos_;
        if (lng) {
          w.word(std::uint16_t(rng.engine()));
          // Only half of the long forms are patched; the rest keep a random 16-bit displacement.
          if (rng.next(2)) w.patch_ahead(patch_t::rel16, at, pc + 3);
        } else {
          w.byte(std::uint8_t(rng.next(256)));
          w.patch_ahead(patch_t::rel8, at, pc + 2);
        }
        break;
      }
      case 3:
      case 4: {  // calls to known functions or anywhere
        bool lng = rng.next(3) == 0;
        // A quarter of calls, or all of them before any low native region is done, target a random
        // 0x8000..0xFFFF address. The rest target functions of earlier native regions below
        // 0x10000. The short form keeps only the low 16 bits.
        std::uint32_t t = bios_functions.empty() || rng.next(4) == 0
                              ? std::uint32_t(0x8000 + rng.next(0x8000))
                              : bios_functions[rng.next(std::uint32_t(bios_functions.size()))];
        if (lng) {
          w.byte(0x22);
          w.word(std::uint16_t(t));
          w.byte(std::uint8_t(t >> 16));
        } else {
          w.byte(0x20);
          w.word(std::uint16_t(t));
        }
        break;
      }
      case 5: {  // jump to a later instruction of the region, or long jump
        if (rng.next(3)) {
          w.byte(0x4C);
          std::size_t at = w.pos_;
          w.word(std::uint16_t(rng.engine()));
          w.patch_ahead(patch_t::abs16, at, pc);
        } else {
          w.byte(0x5C);
          w.word(std::uint16_t(rng.engine()));
          // The bank byte is either the region's own bank or 0x7E.
          w.byte(std::uint8_t(rng.next(2) ? region.address >> 16 : 0x7E));
        }
        break;
      }
      case 6: {  // return, then a new function
        const std::uint8_t returns[] = {0x60, 0x6B, 0x40};
        w.byte(returns[rng.next(3)]);
        // The next iteration records the following address as a new function start.
        function_start = true;
        break;
      }
      case 7: {  // absolute data operand that the database may name
        const std::uint8_t ops[] = {0xAD, 0x8D, 0xBD, 0x99, 0x9C, 0xEE};
        // Half the operands fall in 0x2100..0x213F and half in 0x8000..0xFFFF.
        std::uint16_t v = std::uint16_t(rng.next(2) ? 0x2100 + rng.next(0x40) : 0x8000 + rng.next(0x8000));
        w.byte(ops[rng.next(6)]);
        w.word(v);
        // Values from 0x8000 up get bank 0x7E in regions at 0x7E0000 or higher, and bank 0
        // otherwise; 0x9000 in a region at 0x7E2000 is recorded as 0x7E9000. build_code_db names
        // only entries from 0x8000 up.
        layout.data.push_back(v < 0x8000 ? v : (std::uint32_t(region.address >= 0x7E0000 ? 0x7E : 0) << 16 | v));
        break;
      }
      default: {  // any opcode, with operand bytes for the current widths
        std::uint8_t op = std::uint8_t(rng.next(256));
        // These opcodes are written only by their own cases, which keep m8/x8 and call targets
        // under control, so a random pick of one becomes 0xEA.
        if (op == 0xC2 || op == 0xE2 || op == 0x20) op = 0xEA;
        const qo::opcode_t& entry = qo::cpu_opcodes[op];
        // Operand length comes from the opcode table at the current widths, keeping the bytes in
        // step with the decoder.
        int length = qo::mode_length(entry.mode, m8, x8);
        w.byte(op);
        for (int i = 1; i < length; ++i) w.byte(rng.byte());
        break;
      }
    }
  }
}

// Operand bytes of a short bytecode opcode of a simple kind.
int simple_operand_length(std::int32_t kind) {
  // clang-format off
  switch (kind) {
    // Kinds not listed take no operand bytes; this has to agree with the kinds in qo::vm_ops.
    case 3: case 6: case 9: case 10: return 1;
    case 4: case 5: case 7: case 8: case 12: return 2;
    default: return 0;
  }
  // clang-format on
}

// Writes up to ops instructions and stops early once 64 or fewer bytes remain, so the largest
// case, a switch with its tables, still fits.
void bytecode_body(writer_t& w, rng_t& rng, std::vector<std::uint32_t>& starts,
                   const std::vector<std::uint32_t>& functions, int ops) {
  for (int n = 0; n < ops && w.room() > 64; ++n) {
    w.begin_instruction(starts);
    const std::uint32_t pc = w.address();
    switch (rng.next(16)) {
      case 0: {  // system operation call in the form the decoder names
        std::uint8_t number = std::uint8_t(rng.next(75));
        // Numbers below 16 use the one-byte form half the time (5 gives 0x65). The rest write 0x8D
        // and the number. A second recorded instruction, 0xE9 with count 1..3, follows either way.
        if (number < 16 && rng.next(2)) {
          w.byte(std::uint8_t(0x60 | number));
        } else {
          w.byte(0x8D);
          w.byte(number);
        }
        w.begin_instruction(starts);
        w.byte(0xE9);
        w.word(0x4B29);
        w.byte(std::uint8_t(1 + rng.next(3)));
        break;
      }
      case 1: {  // conditional and plain gotos to later instructions
        // One of 0xD6, 0xD7 or 0xD8, with its target patched to a later instruction.
        w.byte(std::uint8_t(0xD6 + rng.next(3)));
        std::size_t at = w.pos_;
        w.word(std::uint16_t(rng.engine()));
        w.patch_ahead(patch_t::abs16, at, pc);
        break;
      }
      case 2: {  // contiguous switch
        std::uint16_t count = std::uint16_t(1 + rng.next(4));
        w.byte(0xD5);
        // The first word holds a value from -5 to 14, stored as 16 bits.
        w.word(std::uint16_t(std::int16_t(rng.next(20)) - 5));
        w.word(count);
        std::size_t at = w.pos_;
        // The default stays pc - 0x10 unless the coin patches it forward. Every case entry is
        // always patched.
        w.word(std::uint16_t(pc - 0x10));  // default before the switch
        if (rng.next(2)) w.patch_ahead(patch_t::abs16, at, pc);
        for (int i = 0; i < count; ++i) {
          w.patch_ahead(patch_t::abs16, w.pos_, pc);
          w.word(0);
        }
        break;
      }
      case 3: {  // non-contiguous switch on characters or on large values
        std::uint16_t count = std::uint16_t(1 + rng.next(4));
        // A quarter of switches use 16-bit keys and the rest keys below 0x80. The final word after
        // the pairs is patched too.
        bool large = rng.next(4) == 0;
        w.byte(0xD9);
        w.word(count);
        for (int i = 0; i < count; ++i) {
          w.word(std::uint16_t(large ? rng.next(0x10000) : rng.next(0x80)));
          w.patch_ahead(patch_t::abs16, w.pos_, pc);
          w.word(0);
        }
        w.patch_ahead(patch_t::abs16, w.pos_, pc);
        w.word(0);
        break;
      }
      case 4: {  // calls with argument counts
        // Two thirds of calls, once this region has functions, use 0xE9 with a function start's
        // low 16 bits. The rest write 0xEA with only an argument count of 0..4.
        if (rng.next(3) && !functions.empty()) {
          w.byte(0xE9);
          w.word(std::uint16_t(functions[rng.next(std::uint32_t(functions.size()))]));
          w.byte(std::uint8_t(rng.next(5)));
        } else {
          w.byte(0xEA);
          w.byte(std::uint8_t(rng.next(5)));
        }
        break;
      }
      case 5: {  // long opcodes 1..47 with their operands
        std::uint8_t code = std::uint8_t(1 + rng.next(47));
        w.byte(0xB7);
        w.byte(code);
        std::int32_t kind = qo::vm_long_ops[code].kind;
        // Kinds 4 and 7 take 2 operand bytes, kind 5 takes 4, and all others none.
        int extra = kind == 4 || kind == 7 ? 2 : kind == 5 ? 4 : 0;
        for (int i = 0; i < extra; ++i) w.byte(rng.byte());
        break;
      }
      case 6: {  // frame slots at named offsets
        const std::int16_t slots[] = {0, 2, 4, 6, 8, 9, 11, 13, 15, -2, -4, -6, 1, 10, -1, -3};
        std::int16_t s = slots[rng.next(16)];
        if (rng.next(2)) {
          // The short form is one of 0x81, 0x83, 0x85 or 0x87 with one signed byte, so -2 becomes
          // 0xFE.
          w.byte(std::uint8_t(0x81 + 2 * rng.next(4)));
          w.byte(std::uint8_t(s));
        } else {
          const std::uint8_t wide[] = {0x82, 0x84, 0x86, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xDE, 0xDF};
          w.byte(wide[rng.next(10)]);
          w.word(std::uint16_t(s));
        }
        break;
      }
      default: {  // any other opcode of a simple kind
        std::uint8_t op;
        do {
          op = std::uint8_t(rng.next(256));
        } while (op == 0xB7 || op == 0xD5 || op == 0xD9 || op == 0xE9 || op == 0xEA || op == 0xCF || op == 0xD6);
        w.byte(op);
        for (int i = 0; i < simple_operand_length(qo::vm_ops[op].kind); ++i) w.byte(rng.byte());
        break;
      }
    }
  }
}

// Each function is 0x20, the word 0x4B25 and a frame size, then a random body, then 0xCF or a goto
// to its own start. With undecodable set, the third function also gets 0xB7 with code 0 or
// 0x30..0xFF, outside the 1..47 that case 5 writes, and the region is listed in
// layout.undecodable.
void bytecode_region(std::vector<std::uint8_t>& image, rng_t& rng, const qo::region_t& region, bool undecodable,
                     code_layout_t& layout) {
  writer_t w(image, rng, region);
  auto& starts = layout.instructions[region.name];
  auto& functions = layout.functions[region.name];
  int function_count = 0;
  while (w.room() > 80) {
    functions.push_back(w.address());
    w.begin_instruction(starts);
    w.byte(0x20);
    w.word(0x4B25);
    // The frame size is 0, -2, ..., -22; -4 is stored as 0xFFFC.
    w.word(std::uint16_t(-std::int16_t(2 * rng.next(12))));  // frame size
    bytecode_body(w, rng, starts, functions, 4 + int(rng.next(30)));
    if (undecodable && ++function_count == 3) {
      w.begin_instruction(starts);
      w.byte(0xB7);
      w.byte(rng.next(2) ? 0x00 : std::uint8_t(0x30 + rng.next(0xD0)));
      layout.undecodable.push_back(region.name);
      undecodable = false;
    }
    w.begin_instruction(starts);
    if (rng.next(5) == 0) {
      w.byte(0xD6);  // a goto back to the function start also ends it
      w.word(std::uint16_t(functions.back()));
    } else {
      w.byte(0xCF);
    }
  }
  while (w.room() > 0) w.byte(0xCF);
}

// Sysop handlers are low-bank native function starts when any exist, recorded in
// layout.sysop_handlers. Opcodes below 0x80 share one handler per 16 opcodes: 0x35 gives 0x9FD0 +
// 48 = 0xA000. Higher opcodes get their own: 0x80 gives 0xA7D0. Long opcodes share one per pair: 5
// gives 0xA8F2.
void handler_tables(std::vector<std::uint8_t>& image, rng_t& rng, const std::vector<std::uint32_t>& bios_functions,
                    code_layout_t& layout) {
  for (int i = 0; i < qo::sysop_count; ++i) {
    std::uint16_t h = bios_functions.empty()
                          ? std::uint16_t(0x8000 + rng.next(0x8000))
                          : std::uint16_t(bios_functions[rng.next(std::uint32_t(bios_functions.size()))]);
    put_u16(image, qo::sysop_table_offset + 2 * std::size_t(i), h);
    layout.sysop_handlers.push_back(h);
  }
  // Opcodes of one operand kind often share a handler.
  for (int n = 0; n < 256; ++n) {
    std::uint16_t h = std::uint16_t(0x9FD0 + 16 * (n < 0x80 ? n >> 4 : n));
    put_u16(image, qo::vm_op_table_offset + 2 * std::size_t(n), h);
  }
  for (int n = 0; n < qo::vm_long_op_count; ++n)
    put_u16(image, qo::vm_long_op_table_offset + 2 * std::size_t(n), std::uint16_t(0xA8E2 + 8 * (n / 2)));
}

}  // namespace

// Valid until the next add_code on this thread.
const code_layout_t& last_code_layout() { return last_layout; }

// Walks qo::regions in order. Native regions below address 0x10000 add their functions to
// bios_functions, which later native regions and the handler tables call, so region order decides
// which calls have known targets.
void add_code(std::vector<std::uint8_t>& image, rng_t& rng) {
  code_layout_t layout;
  std::vector<std::uint32_t> bios_functions;
  for (std::size_t i = 0; i < qo::regions.size(); ++i) {
    // Game tables and texts that other builders put inside an overlay image stay: the code
    // ends before the first byte already written there.
    qo::region_t r = qo::regions[i];
    // A region at offset 0x40000 whose first nonzero byte is at 0x40200 gets length 0x200. One
    // starting on a nonzero byte gets length 0 and writes nothing.
    for (std::size_t at = r.offset; at < r.offset + r.length; ++at)
      if (image[at] != 0) {
        r.length = at - r.offset;
        break;
      }
    if (r.kind == qo::region_kind_t::native) {
      native_region(image, rng, r, bios_functions, layout);
      if (r.address < 0x10000) {
        const auto& f = layout.functions[r.name];
        bios_functions.insert(bios_functions.end(), f.begin(), f.end());
      }
    } else {
      // Index 13, 36, 59 and so on get one undecodable function.
      bytecode_region(image, rng, r, i % 23 == 13, layout);
    }
  }
  handler_tables(image, rng, bios_functions, layout);
  last_layout = std::move(layout);
}

// Uses its own random stream, derived from the seed, so naming does not disturb the image's stream
// yet still repeats. Lines are grouped as section, kind, then "address = name" entries, with a
// fixed top-level comments block at the end.
std::string build_code_db(const code_layout_t& layout, std::uint32_t seed) {
  rng_t rng(seed ^ 0x5eedc0deu);
  auto hex = [](std::uint32_t v) {
    char b[16];
    // 0x8123 gives "008123", and the f_ and lbl_ names drop the first two digits: "f_8123".
    std::snprintf(b, sizeof b, "%06x", v);
    return std::string(b);
  };
  // bios.* regions map to bios, root and root.native to root, movl.native to movl, and others keep
  // their name.
  auto section_of = [&](const std::string& region) -> std::string {
    if (region.rfind("bios.", 0) == 0) return "bios";
    if (region == "root" || region == "root.native") return "root";
    if (region == "movl.native") return "movl";
    return region;
  };
  std::map<std::string, std::map<std::string, std::string>> blocks;  // "section.kind" -> entries
  for (const auto& [region, starts] : layout.functions) {
    std::string s = section_of(region);
    for (std::uint32_t a : starts)
      if (rng.next(3) == 0) blocks[s + ".func"][hex(a)] = "f_" + hex(a).substr(2);
  }
  for (const auto& [region, starts] : layout.instructions) {
    std::string s = section_of(region);
    for (std::uint32_t a : starts) {
      // Each instruction start has a 1 in 40 chance of a label and another 1 in 40 of a comment.
      // The "\\n" becomes a backslash and an n in the text.
      std::uint32_t r = rng.next(40);
      if (r == 0) blocks[s + ".labels"][hex(a)] = "lbl_" + hex(a).substr(2);
      if (r == 1)
        blocks[(s == "bios"   ? "bios"
                : s == "root" ? "root"
                              : s) +
               ".comments"][hex(a)] = "note " + hex(a) + "\\nsecond line";
    }
  }
  // Data addresses below 0x8000 are never named, and about a third of the rest are.
  for (std::uint32_t a : layout.data)
    if (a >= 0x8000 && rng.next(3) == 0) blocks["state.data"][hex(a)] = "v_" + hex(a);
  // Handlers 0, 7, 14 and so on are named; a later one with the same address overwrites the
  // earlier name.
  for (std::size_t i = 0; i < layout.sysop_handlers.size(); i += 7)
    blocks["bios.func"][hex(layout.sysop_handlers[i])] = "sysop_op" + std::to_string(i);
  // Present for every seed: 009fd0 is the handler handler_tables gives opcodes 0x00..0x0F.
  blocks["vm.func"]["009fd0"] = "enter";
  blocks["root.data"]["7e0010"] = "frame_counter";

  std::string text = "navero {\n";
  std::map<std::string, std::vector<std::string>> by_section;
  // Groups paths by the text before the first dot. std::map keeps sections, kinds and keys sorted,
  // so one layout and seed always give the same text.
  for (const auto& [path, entries] : blocks) by_section[path.substr(0, path.find('.'))].push_back(path);
  for (const auto& [section, paths] : by_section) {
    text += "\t" + section + " {\n";
    for (const auto& path : paths) {
      text += "\t\t" + path.substr(path.find('.') + 1) + " {\n";
      for (const auto& [key, value] : blocks[path]) text += "\t\t\t" + key + " = \"" + value + "\";\n";
      text += "\t\t}\n";
    }
    text += "\t}\n";
  }
  text += "\tcomments {\n\t\t008000 = \"reset vector entry\";\n\t}\n";
  text += "}\n";
  return text;
}

// build_rom has to run before last_code_layout, because add_code inside it sets the layout. The
// database then uses the same seed.
code_fixture_t build_code_fixture(std::uint32_t seed) {
  code_fixture_t f;
  f.rom = build_rom(seed);
  f.layout = last_code_layout();
  f.db_text = build_code_db(f.layout, seed);
  return f;
}

}  // namespace fixture
