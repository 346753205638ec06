// Export of the catalogue as BMP files and of the modified ROM image.
#include "graphics/export.h"

#include <set>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/bmp_writer.h"
#include "graphics/catalogue.h"
#include "graphics/png_file.h"

namespace navero_edit {

std::string as_folder(const std::string& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

namespace {

// Counts a written file, or keeps the reason it failed.
void count_write(export_summary_t& summary, const qo::write_result_t& written) {
  if (written) {
    ++summary.written;
  } else {
    summary.failed.push_back(written.message);
  }
}

// A file name no earlier picture of this export has: equal names (or names made equal by
// the character replacement) get "-2", "-3", ... so no picture overwrites another.
std::string unique_file_name(const std::string& name, std::set<std::string>& used) {
  std::string candidate = name;
  for (int n = 2; !used.insert(candidate).second; ++n) candidate = name + "-" + std::to_string(n);
  return candidate;
}

void write_bitmaps(data_t& data, const std::string& folder, picture_format_t format, export_summary_t& summary) {
  std::string dir = as_folder(folder) + "bitmaps/";
  summary.ran = true;
  summary.target = dir;
  if (!ready_folder(dir, summary) || !data.catalogue) return;
  const bitmaps_t& catalogue = *data.catalogue;
  std::set<std::string> used;
  for (std::int32_t i = 0; i < catalogue.count; ++i) {
    const qo::bitmap_t* b = catalogue.at(i);
    if (!b) continue;
    // Names come from the ROM (monster names): they never leave the folder.
    bool png = format == picture_format_t::png;
    const char* extension = png ? ".png" : ".bmp";
    std::string safe = qo::safe_file_name(b->name() ? b->name() : "");
    std::string file = unique_file_name(safe, used);
    if (file != safe) summary.renamed.push_back(std::string(b->name() ? b->name() : "") + ": " + file + extension);
    std::string path = dir + file + extension;
    auto bytes = png ? qo::gfx::encode_png(*b) : qo::gfx::encode_bmp(*b);
    if (!bytes) {
      summary.failed.push_back(path + ": no pixels to write");
      continue;
    }
    count_write(summary, qo::safe_write(path, *bytes));
  }
}

void write_rom(data_t& data, const std::string& folder, export_summary_t& summary) {
  if (!data.rom_loaded()) return;
  summary.ran = true;
  std::string dir = as_folder(folder.empty() ? data.rom_path : folder);
  std::string path = dir + "modified_" + data.rom_file;
  summary.target = path;
  if (!ready_folder(dir, summary)) return;
  qo::write_options_t options;
  options.durable = true;
  count_write(summary, qo::safe_write(path, data.image(), options));
}

}  // namespace

bool ready_folder(const std::string& dir, export_summary_t& summary) {
  if (dir.empty()) return true;
  std::string problem = qo::make_folders_problem(dir);
  if (problem.empty()) return true;
  summary.failed.push_back("cannot create the folder " + problem);
  return false;
}

export_summary_t export_pictures(data_t& data, const std::string& folder, picture_format_t format) {
  export_summary_t summary;
  write_bitmaps(data, folder, format, summary);
  return summary;
}

export_summary_t export_modified_rom(data_t& data, const std::string& folder) {
  export_summary_t summary;
  write_rom(data, folder, summary);
  return summary;
}

}  // namespace navero_edit
