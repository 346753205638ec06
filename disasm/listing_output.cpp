// Listing files: region listings, unnamed-function lists and the function reference list.
#include "disasm/listing_output.h"

#include "disasm/region_pass.h"
#include "disasm/text_format.h"
#include "foundation/filedata.h"
#include "foundation/system.h"

namespace qo {

// Creates every folder up to the last '/' before writing; a path without a slash is written as
// given with no folder made. The return value reports the write whether or not failed is given.
bool write_text_file(const std::string& path, std::string_view text, std::vector<std::string>* failed) {
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) make_folders(path.substr(0, slash + 1));
  write_result_t written = safe_write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  // Only the failure's message is kept, so a caller that gathers failures in one list, as the
  // region writers do with d.failed_writes, keeps going after a failed file.
  if (!written && failed) failed->push_back(written.message);
  return bool(written);
}

int region_pass(disasm_t& d, region_kind_t kind, std::size_t offset, std::size_t length, std::uint32_t address,
                std::string& text) {
  if (kind == region_kind_t::native) {
    // The 65816 decoder's pc is masked to 24 bits, while the bytecode decoder's pc below takes the
    // address as given; bytecode_pass then copies vm.pc into cpu.pc at each step.
    d.cpu.pc = address & 0xFFFFFF;
    return native_pass(d, offset, offset + length, text);
  }
  d.vm.pc = address;
  return bytecode_pass(d, offset, offset + length, text);
}

void write_native_region(disasm_t& d, const std::string& name, std::size_t offset, std::size_t length,
                         std::uint32_t address) {
  make_folders(d.folder + "disasm/");
  std::string text;
  region_pass(d, region_kind_t::native, offset, length, address, text);
  write_text_file(d.folder + "disasm/" + name + ".asm", text, &d.failed_writes);
}

void write_bytecode_region(disasm_t& d, const std::string& name, std::size_t offset, std::size_t length,
                           std::uint32_t address) {
  make_folders(d.folder + "disasm/");
  std::string text;
  region_pass(d, region_kind_t::bytecode, offset, length, address, text);
  write_text_file(d.folder + "disasm/" + name + ".asm", text, &d.failed_writes);
  // bytecode_pass adds one entry per entry sequence found without a function-map name; clearing
  // after the write keeps one region's list out of the next region's ".ufunc.txt".
  if (d.unnamed_functions.empty()) return;
  std::string list;
  for (const auto& line : d.unnamed_functions) list += line;
  write_text_file(d.folder + "disasm/" + name + ".ufunc.txt", list, &d.failed_writes);
  d.unnamed_functions.clear();
}

std::string function_references_text(const disasm_t& d) {
  std::string text = "function references:\n";
  for (const auto& [callee, callers] : d.call_refs) {
    // Callees with a function-map name print as "name(): ", others as six hex digits, e.g.
    // "7e6123: ".
    if (const std::string* name = find_name(d.func_map, callee)) append_format(text, "%s(): ", name->c_str());
    else append_format(text, "%06x: ", unsigned(callee));
    std::string previous;  // the entry written before on this line
    bool first = true;
    for (std::uint32_t caller : callers) {
      std::string entry;
      // The caller is named after the nearest function start at or below it: with functions at
      // $8000 "a" and $8100 "b", caller $80F0 finds $8100 by upper_bound and steps back to "a()";
      // a caller below $8000 finds begin() and prints as hex.
      auto it = d.func_map.upper_bound(caller);
      if (it == d.func_map.begin()) append_format(entry, "%06x", unsigned(caller));
      else entry = std::prev(it)->second + "()";
      // Several calls from one function read as one entry: an entry that repeats the one
      // before it is left out; the first caller is always written.
      if (!first && entry == previous) continue;
      // Only neighbouring repeats are merged, so callers recorded as a, b, a print as "a(), b(),
      // a()".
      if (!first) text += ", ";
      text += entry;
      previous = std::move(entry);
      first = false;
    }
    text += '\n';
  }
  return text;
}

void write_function_references(disasm_t& d) {
  make_folders(d.folder);
  write_text_file(d.folder + "function_references.txt", function_references_text(d), &d.failed_writes);
}

}  // namespace qo
