// The Export menu's operation: every catalogue picture as a BMP file, the modified ROM, the disassembly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace navero_edit {

struct data_t;

enum export_mode_t { export_bitmaps = 0, export_rom = 1, export_disassembly = 2 };

// File format of exported pictures: BMP as the menu writes them, or indexed PNG.
enum class picture_format_t { bmp, png };

// What an export did, for callers that report (the menu command reports nothing).
struct export_summary_t {
  bool ran = false;                  // the mode applied (a ROM was loaded where one is needed)
  std::int32_t written = 0;          // files written
  std::vector<std::string> failed;   // "path: reason" of files that could not be written
  std::string target;                // the folder (bitmaps) or file (ROM) written to
  std::vector<std::string> renamed;  // "name: file" of pictures whose file name was taken
};

// mode 0: folder + "bitmaps/" + name + ".bmp" (".png" with that format) for every catalogue entry;
// mode 1: "modified_" + the ROM file name in folder (or next to the ROM when empty);
// mode 2: the disassembly run into folder. Other modes do nothing.
export_summary_t export_data_summary(data_t& data, int mode, const std::string& folder,
                                     picture_format_t format = picture_format_t::bmp);
inline void export_data(data_t& data, int mode, const std::string& folder) {
  (void)export_data_summary(data, mode, folder);
}

}  // namespace navero_edit
