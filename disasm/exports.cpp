// The exports by mode, the disassembly among them.
#include "disasm/exports.h"

#include "disasm/disassembly_run.h"
#include "foundation/system.h"
#include "game/data.h"

namespace navero_edit {

namespace {

// Without a ROM, ran stays false. It is set before the folder is readied, so a folder that cannot
// be prepared still reports ran along with its target.
export_summary_t write_disassembly(data_t& data, const std::string& folder) {
  export_summary_t summary;
  if (!data.rom_loaded()) return summary;
  summary.ran = true;
  std::string dir = as_folder(folder);
  summary.target = dir;
  if (!ready_folder(dir, summary)) return summary;
  // Each file the run could not write arrives as one entry in failed.
  summary.failed = qo::run_disassembly(data, dir).failed;
  return summary;
}

}  // namespace

export_summary_t export_data_summary(data_t& data, int mode, const std::string& folder, picture_format_t format) {
  switch (mode) {
    case export_bitmaps: return export_pictures(data, folder, format);
    case export_rom: return export_modified_rom(data, folder);
    case export_disassembly: return write_disassembly(data, folder);
    // An unknown mode returns an empty summary.
    default: return {};
  }
}

}  // namespace navero_edit
