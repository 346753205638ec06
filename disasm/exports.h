// The Export menu's operations: every catalogue picture, the modified ROM, the disassembly.
#pragma once
#include <string>

#include "graphics/export.h"

namespace navero_edit {

enum export_mode_t { export_bitmaps = 0, export_rom = 1, export_disassembly = 2 };

// mode 0: the pictures (graphics/export.h); mode 1: the modified ROM;
// mode 2: the disassembly run into folder. Other modes do nothing.
export_summary_t export_data_summary(data_t& data, int mode, const std::string& folder,
                                     picture_format_t format = picture_format_t::bmp);
inline void export_data(data_t& data, int mode, const std::string& folder) {
  (void)export_data_summary(data, mode, folder);
}

}  // namespace navero_edit
