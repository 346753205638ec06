// Region passes: the per-instruction annotation lines, the VM entry switch, and label insertion.
#include "disasm/region_pass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "disasm/text_format.h"

namespace qo {
namespace {

// Collects one pass's output before labels are inserted; every line ends in '\n', and index gives
// finish the position of each decoded address's instruction line.
struct listing_t {
  std::vector<std::string> lines;
  std::map<std::uint32_t, std::size_t> index;  // address -> position of its instruction line
  std::vector<std::string> pending;            // lines that go before the current instruction

  void append_instruction(std::uint32_t pc, const std::string& line) {
    // Annotation lines are flushed ahead of the instruction, and the index is taken after them, so
    // a label inserted at that index lands between the comment or function name and the
    // instruction.
    for (auto& p : pending) lines.push_back(std::move(p));
    pending.clear();
    index[pc] = lines.size();
    lines.push_back(line + "\n");
  }
};

// Comment, function name and forward label of an address; true when the function map names it.
bool add_annotations(disasm_t& d, std::uint32_t pc, name_map_t& forward_labels, std::vector<std::string>& pending) {
  // A comment is split at '\n' and each non-empty piece becomes a "; " line: "a\n\nb" gives ";
  // a\n; b\n", the empty middle piece being dropped because to equals from; the loop runs while
  // from <= size so a last piece without '\n' is still taken.
  if (const std::string* comment = find_name(d.comment_map, pc)) {
    std::string entry;
    std::size_t from = 0;
    while (from <= comment->size()) {
      std::size_t to = comment->find('\n', from);
      if (to == std::string::npos) to = comment->size();
      if (to > from) {
        entry += "; ";
        entry.append(*comment, from, to - from);
        entry += '\n';
      }
      from = to + 1;
    }
    if (!entry.empty()) pending.push_back(std::move(entry));
  }
  const std::string* name = find_name(d.func_map, pc);
  if (name) pending.push_back(*name + ":\n");
  // Forward labels are keyed by the low 16 bits of the pc and erased once placed, so each is
  // written at most once per pass; when collecting, it is also reported with the full pc.
  auto forward = forward_labels.find(pc & 0xFFFF);
  if (forward != forward_labels.end()) {
    if (d.generated_labels) d.generated_labels->emplace_back(pc, forward->second);
    pending.push_back(forward->second + ":\n");
    forward_labels.erase(forward);
  }
  return name != nullptr;
}

// Configured labels join the generated ones (a generated text wins); each label whose address
// starts an instruction of the pass goes right before that instruction's line.
int finish(disasm_t& d, listing_t& l, name_map_t& pending_labels, name_map_t& forward_labels, std::string& out) {
  // Only the pass's own pending labels are reported, before label_map is merged in, and only those
  // at an address where an instruction line starts.
  if (d.generated_labels) {
    for (const auto& [address, text] : pending_labels)
      if (l.index.count(address)) d.generated_labels->emplace_back(address, text);
  }
  // merge adds only keys not yet present, so a generated label's text wins over a configured one
  // at the same address.
  merge(pending_labels, d.label_map);
  std::vector<std::pair<std::size_t, const std::string*>> inserts;
  for (const auto& [address, text] : pending_labels) {
    auto at = l.index.find(address);
    if (at != l.index.end()) inserts.emplace_back(at->second, &text);
  }
  // Sorting by line position lets the loop below place every insert in one walk over the lines.
  std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::size_t size = 0;
  for (const auto& line : l.lines) size += line.size();
  // Each insert adds its text plus ":\n", the two extra characters counted here.
  for (const auto& [at, text] : inserts) size += text->size() + 2;
  out.clear();
  out.reserve(size);
  std::size_t next = 0;
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    for (; next < inserts.size() && inserts[next].first == i; ++next) {
      out += *inserts[next].second;
      out += ":\n";
    }
    out += l.lines[i];
  }
  // Labels and forward labels not placed by this pass are dropped here rather than carried to the
  // next pass.
  pending_labels.clear();
  forward_labels.clear();
  return int(l.lines.size() + inserts.size());
}

// After these returns a blank line is added to separate routines in the listing.
bool is_return(const char* mnemonic) {
  return !std::strcmp(mnemonic, "rti") || !std::strcmp(mnemonic, "rtl") || !std::strcmp(mnemonic, "rts");
}

bool at_vm_entry(std::span<const std::uint8_t> rom, std::size_t offset) {
  // The three bytes at offset must match vm_entry_sequence exactly.
  for (std::size_t i = 0; i < 3; ++i)
    if (byte_at(rom, offset + i) != vm_entry_sequence[i]) return false;
  return true;
}

}  // namespace

void record_call(disasm_t& d, std::uint32_t caller, std::uint32_t callee) {
  // The linear search keeps each caller once per callee, in the order of first call.
  std::vector<std::uint32_t>& callers = d.call_refs[callee];
  if (std::find(callers.begin(), callers.end(), caller) == callers.end()) callers.push_back(caller);
}

int native_pass(disasm_t& d, std::size_t start, std::size_t end, std::string& out, int budget) {
  listing_t l;
  std::string line;
  std::size_t offset = start;
  // budget caps the instructions decoded, instruction_budget (8192) by default, so a run with a
  // missing end still stops.
  for (int count = 0; count < budget; ++count) {
    const std::uint32_t pc = d.cpu.pc;
    l.pending.clear();
    add_annotations(d, pc, d.cpu.forward_labels, l.pending);
    if (offset >= end) {
      l.lines.push_back("offset reached end specified\n\n");
      break;
    }
    int length = decode_op(d.cpu, offset, line);
    if (length <= 0) {
      l.lines.push_back("error, couldn't decode op!\n");
      break;
    }
    l.append_instruction(pc, line);
    const opcode_t& op = cpu_opcodes[d.cpu.opcode];
    if (is_return(op.mnemonic)) l.lines.push_back("\n");
    // Only jsr in absolute or absolute-long mode is recorded, with the target the decoder left in
    // d.cpu.target.
    if (!std::strcmp(op.mnemonic, "jsr") && (op.mode == addr_mode_t::absolute || op.mode == addr_mode_t::absolute_long))
      record_call(d, pc, d.cpu.target);
    offset += std::size_t(length);
  }
  return finish(d, l, d.cpu.pending_labels, d.cpu.forward_labels, out);
}

int bytecode_pass(disasm_t& d, std::size_t start, std::size_t end, std::string& out, int budget) {
  listing_t l;
  std::string line;
  std::size_t offset = start;
  // Every pass starts in native mode so the 65816 entry sequence at a function's start is decoded
  // before switching to the bytecode decoder.
  bool native = true;
  std::uint16_t frame = 0;
  for (int step = 0; step < budget; ++step) {
    // With end equal to start there is no end bound and only the budget stops the pass.
    if (end > start && offset >= end) {
      l.lines.push_back("\noffset reached end specified\n\n");
      break;
    }
    const std::uint32_t pc = d.vm.pc;
    // Keeping the 65816 decoder's pc equal to the bytecode pc makes a native decode at this step
    // use the right address.
    d.cpu.pc = pc;
    l.pending.clear();
    const bool named = add_annotations(d, pc, d.vm.forward_labels, l.pending);
    if (!native) {
      int length = decode_vm_op(d.vm, offset, line);
      if (length <= 0) {
        l.lines.push_back("error, couldn't decode op!\n");
        break;
      }
      l.append_instruction(pc, line);
      offset += std::size_t(length);
      const char* mnemonic = vm_ops[d.vm.opcode].mnemonic;
      // The pass leaves bytecode only after a ret or goto that is directly followed by another
      // entry sequence, i.e. where the next function starts.
      if ((!std::strcmp(mnemonic, "ret") || !std::strcmp(mnemonic, "goto")) && at_vm_entry(d.rom, offset))
        native = true;
      continue;
    }
    int length = decode_op(d.cpu, offset, line);
    if (length <= 0) {
      l.lines.push_back("error, couldn't decode op!\n");
      break;
    }
    // The jsr line is kept, but five bytes are skipped instead of its length: the three of the jsr
    // and a two-byte frame word. An entry at $7E6000 reads its frame word at $7E6003 and its first
    // bytecode at $7E6005.
    if (at_vm_entry(d.rom, offset)) {
      offset += 3;
      d.vm.pc += 3;
      frame = word_at(d.rom, offset);
      offset += 2;
      d.vm.pc += 2;
      native = false;
      if (!named) {
        std::string name;
        // An unnamed function is named by the low 16 bits of its pc in lowercase hex: pc $7E6123
        // gives "6123" and the ".ufunc.txt" line "7e6123 = 6123;".
        append_format(name, "%.4x", unsigned(pc & 0xFFFF));
        std::string entry;
        append_format(entry, "%.6x = %s;\n", unsigned(pc), name.c_str());
        d.unnamed_functions.push_back(std::move(entry));
        if (d.generated_labels) d.generated_labels->emplace_back(pc, name);
        l.pending.push_back(name + ":\n");
      }
      // A blank line separates a new function from the lines before it, but not at the top of the
      // listing.
      if (!l.lines.empty()) l.pending.insert(l.pending.begin(), "\n");
    } else {
      offset += std::size_t(length);
      d.vm.pc += std::uint32_t(length);
    }
    l.append_instruction(pc, line);
    if (frame != 0) {
      std::string sp;
      // The frame word is read as signed and negated: $0010 prints "SP += -16", $FFF0 prints "SP
      // += 16"; a zero word writes no line.
      append_format(sp, "SP += %i\n", -int(std::int16_t(frame)));
      l.lines.push_back(std::move(sp));
      frame = 0;
    }
  }
  return finish(d, l, d.vm.pending_labels, d.vm.forward_labels, out);
}

}  // namespace qo
