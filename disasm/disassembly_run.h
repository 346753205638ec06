// The whole disassembly run: configuration, auxiliary files, the 74 regions, function references.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disasm/disasm_context.h"
#include "disasm/region_table.h"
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

// What a walk over the region table does with each region.
struct region_visitor_t {
  virtual ~region_visitor_t() = default;
  // Ahead of the region's label and overlay loading (the run prints its heading here).
  virtual void before(const region_t&) {}
  // With the maps and decoder state as the region's pass sees them.
  virtual void visit(disasm_t& d, const region_t& r) = 0;
};

// The region walk of a run over a context whose start maps are populated: the "bios" and
// "root" label scopes, overlay merging and unmerging, and the data bank switch after the
// resident native code. Every consumer of a run's regions goes through this one walk.
void walk_regions(disasm_t& d, const db_t& root, region_visitor_t& visitor);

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
