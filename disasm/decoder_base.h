// State and line layout shared by the 65816 and bytecode decoders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "disasm/name_map.h"
#include "disasm/text_format.h"

namespace qo {

struct disasm_options_t {
  bool show_address = false;
  bool show_offset = false;
  bool show_bytes = false;
  bool show_description = false;
};

struct decoder_base_t {
  decoder_base_t(const disasm_options_t& options, const name_map_t& func_map, const name_map_t& data_map,
                 const name_map_t& label_map, std::span<const std::uint8_t> rom)
      : options(options), func_map(func_map), data_map(data_map), label_map(label_map), rom(rom) {}

  const disasm_options_t& options;
  const name_map_t& func_map;
  const name_map_t& data_map;
  const name_map_t& label_map;
  name_map_t pending_labels;          // 24-bit target -> generated label, emitted after a pass
  name_map_t forward_labels;          // 16-bit target -> label(s) placed at that target
  std::span<const std::uint8_t> rom;  // the image; offsets are counted from its start
  std::uint32_t pc = 0;
  std::uint32_t target = 0;  // the last jump, call or branch target
  std::string operand;
  std::uint8_t opcode = 0;  // the opcode of the last decoded instruction

  // Starts a line with the optional image offset and address columns.
  void begin_line(std::string& line, std::size_t offset) const {
    line.clear();
    if (options.show_offset) append_format(line, "$%06zx ", offset);
    if (options.show_address) append_format(line, "$%06lx ", static_cast<unsigned long>(pc));
  }

  // Appends the instruction text: the description when asked for and there is one (used as it
  // is when plain, else with its "%s" replaced by the operand), otherwise the mnemonic and
  // operand. Then the bytes column when asked for.
  void append_instruction(std::string& line, const char* mnemonic, const char* description, bool plain,
                          std::size_t offset, int length) const {
    if (options.show_description && description) {
      if (plain) line += description;
      else append_described(line, description, operand);
    } else {
      line += mnemonic;
      if (!operand.empty()) {
        line += ' ';
        line += operand;
      }
    }
    if (options.show_bytes) {
      int column = 32 + (options.show_offset ? 7 : 0) + (options.show_address ? 7 : 0);
      append_bytes_column(line, column, rom, offset, length);
    }
  }
};

}  // namespace qo
