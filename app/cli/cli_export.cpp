// navero export bitmaps|rom: the catalogue as BMP files, the modified ROM.
#include <cstdio>

#include "app/cli/cli.h"
#include "app/cli/cli_graphics_files.h"
#include "graphics/export.h"

namespace navero_cli {
namespace {

int report(const navero_edit::export_summary_t& summary) {
  for (const auto& r : summary.renamed) error("name taken by an earlier picture, written as %s", r.c_str());
  for (const auto& f : summary.failed) error("%s", f.c_str());
  return summary.failed.empty() ? exit_ok : exit_failed;
}

int run_export(const args_t& args) {
  if (args.size() == 3 && args[0] == "bitmaps") {
    navero_edit::data_t data;
    if (!graphics::load_rom(data, args[1])) return exit_failed;
    std::string folder = args[2];
    if (folder.empty()) return usage_error("export");
    if (folder.back() != '/') folder += '/';
    return report(navero_edit::export_data_summary(data, navero_edit::export_bitmaps, folder));
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == "rom") {
    navero_edit::data_t data;
    if (!graphics::load_rom(data, args[1])) return exit_failed;
    std::string folder = args.size() == 3 ? args[2] : std::string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return report(navero_edit::export_data_summary(data, navero_edit::export_rom, folder));
  }
  return usage_error("export");
}

const bool registered = register_command(
    {"export",
     "navero export bitmaps ROM DIR     # writes DIR/bitmaps/<name>.bmp\n"
     "navero export rom ROM [DIR]       # writes modified_<file> next to the ROM, or into DIR\n",
     run_export});

}  // namespace
}  // namespace navero_cli
