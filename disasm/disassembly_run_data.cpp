// The run as the data owner starts it: its image, its database node and database location.
#include "disasm/disassembly_run.h"
#include "game/data.h"

namespace qo {

disasm_run_result_t run_disassembly(navero_edit::data_t& data, const std::string& folder) {
  if (!data.rom_loaded()) return {};
  return run_disassembly(data.image(), data.db, data.db_path + data.db_file, folder);
}

}  // namespace qo
