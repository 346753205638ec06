// The whole disassembly run: configuration, auxiliary files, the 74 regions, function references.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/db.h"

namespace navero_edit {
struct data_t;
}

namespace qo {

// What a run could not do: one "why" (naming the path) for every file not written.
struct disasm_run_result_t {
  std::vector<std::string> failed;
  bool ok() const { return failed.empty(); }
};

// Disassembles the 1 MiB image into folder (a "/" is added when missing). db is the game
// database node: it is emptied and reloaded from db_location, and keeps that content after
// the run. All effects are files in folder and console lines; a file that cannot be written
// does not stop the run and is listed in the result.
disasm_run_result_t run_disassembly(std::span<const std::uint8_t> rom, db_t& db, const std::string& db_location,
                                    const std::string& folder);

// The run over the data owner's ROM image and game database (reloaded from db_path + db_file).
// Does nothing without a loaded ROM; callers check rom_loaded first.
disasm_run_result_t run_disassembly(navero_edit::data_t& data, const std::string& folder);

}  // namespace qo
