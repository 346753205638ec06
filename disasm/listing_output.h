// Listing files of a run: one ".asm" per region, ".ufunc.txt" lists and "function_references.txt".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "disasm/disasm_context.h"
#include "disasm/region_table.h"

namespace qo {

// Writes text to path through the safe-write helper, creating the folder; false when it
// failed, and then the reason is added to failed when given.
bool write_text_file(const std::string& path, std::string_view text, std::vector<std::string>* failed = nullptr);

// Sets the pass's decoder pc to the region's address and runs the pass of its kind over the
// region into text; returns the number of lines.
int region_pass(disasm_t& d, region_kind_t kind, std::size_t offset, std::size_t length, std::uint32_t address,
                std::string& text);

// Runs a native pass over the region and writes folder + "disasm/" + name + ".asm".
void write_native_region(disasm_t& d, const std::string& name, std::size_t offset, std::size_t length,
                         std::uint32_t address);
// Runs a bytecode pass and writes the listing and, when unnamed functions were found, the
// ".ufunc.txt" file (emptying the list).
void write_bytecode_region(disasm_t& d, const std::string& name, std::size_t offset, std::size_t length,
                           std::uint32_t address);

// The text of "function_references.txt".
std::string function_references_text(const disasm_t& d);
void write_function_references(disasm_t& d);

}  // namespace qo
