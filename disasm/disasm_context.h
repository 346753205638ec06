// The disassembler context of one run: options, the name maps, both decoders and the call references.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "disasm/cpu_decoder.h"
#include "disasm/name_map.h"
#include "disasm/vm_decoder.h"
#include "foundation/db.h"

namespace qo {

struct disasm_t {
  // The run's settings: address and bytes columns, description form, no offset column.
  explicit disasm_t(std::span<const std::uint8_t> rom, std::string folder = {});
  disasm_t(const disasm_t&) = delete;
  disasm_t& operator=(const disasm_t&) = delete;

  std::span<const std::uint8_t> rom;
  std::string folder;  // output folder, ends with "/"
  disasm_options_t options{.show_address = true, .show_offset = false, .show_bytes = true, .show_description = true};
  name_map_t func_map;
  name_map_t data_map;
  name_map_t comment_map;
  name_map_t label_map;
  name_map_t sysop_map;  // system operation number -> short name
  cpu_decoder_t cpu;
  vm_decoder_t vm;
  std::map<std::uint32_t, std::vector<std::uint32_t>> call_refs;  // callee -> callers, first seen first
  std::vector<std::string> unnamed_functions;                     // "%.6x = %s;\n" lines
  error_list_t reported;                                          // configuration problems already printed in this run
  std::vector<std::string> failed_writes;                         // "why" of every file of the run that was not written
  // When set, the passes also record here each generated label line they write: the address
  // and the text (several forward labels of one address come as one text, as in the listing).
  std::vector<std::pair<std::uint32_t, std::string>>* generated_labels = nullptr;
};

}  // namespace qo
