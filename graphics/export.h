// Exports of the pictures and of the modified ROM image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace navero_edit {

struct data_t;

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

// Folders carry their separator; one given without it still names that folder.
std::string as_folder(const std::string& folder);
// Makes an export's folder; when it cannot be had, that one reason is the export's only failure.
bool ready_folder(const std::string& dir, export_summary_t& summary);
// folder + "bitmaps/" + name + ".bmp" (".png" with that format) for every catalogue entry.
export_summary_t export_pictures(data_t& data, const std::string& folder, picture_format_t format);
// "modified_" + the ROM file name in folder (or next to the ROM when empty).
export_summary_t export_modified_rom(data_t& data, const std::string& folder);

}  // namespace navero_edit
