// navero export bitmaps|rom: the catalogue as BMP files, the modified ROM.
#include <cstdio>

#include "app/cli/cli.h"
#include "app/cli/cli_game_files.h"
#include "disasm/exports.h"

namespace navero_cli {
namespace {

// Renamed pictures are only warnings. The status is exit_failed only when at least one file failed
// to write.
int report(const navero_edit::export_summary_t& summary) {
  for (const auto& r : summary.renamed) error("name taken by an earlier picture, written as %s", r.c_str());
  for (const auto& f : summary.failed) error("%s", f.c_str());
  return summary.failed.empty() ? exit_ok : exit_failed;
}

// args still begins with "bitmaps", so ROM is positional[1] and DIR is positional[2]. The format
// defaults to bmp, and a bad --format is reported before the argument count is checked.
int export_bitmaps(const args_t& args) {
  options_t options;
  if (!parse_command_options("export", args, {"format"}, options)) return exit_usage;
  const args_t& positional = options.positional;
  auto format = navero_edit::picture_format_t::bmp;
  if (const std::string* f = options.get("format")) {
    if (*f == "png") {
      format = navero_edit::picture_format_t::png;
    } else if (*f != "bmp") {
      error("unknown picture format %s (bmp or png)", f->c_str());
      return usage_error("export");
    }
  }
  if (positional.size() != 3 || positional[2].empty()) return usage_error("export");
  navero_edit::data_t data;
  if (!load_rom_file(data, positional[1])) return exit_failed;
  std::string folder = positional[2];
  if (folder.back() != '/') folder += '/';
  return report(navero_edit::export_data_summary(data, navero_edit::export_bitmaps, folder, format));
}

int run_export(const args_t& args) {
  if (!args.empty() && args[0] == "bitmaps") return export_bitmaps(args);
  if ((args.size() == 2 || args.size() == 3) && args[0] == "rom") {
    navero_edit::data_t data;
    if (!load_rom_file(data, args[1])) return exit_failed;
    // DIR is optional for rom. When it is absent, the empty folder is passed on with no slash
    // added, and the usage places the output next to the ROM.
    std::string folder = args.size() == 3 ? args[2] : std::string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return report(navero_edit::export_data_summary(data, navero_edit::export_rom, folder));
  }
  return usage_error("export");
}

const bool registered =
    register_command({"export",
                      "navero export bitmaps ROM DIR [--format bmp|png]  # writes DIR/bitmaps/<name>.bmp (or .png)\n"
                      "navero export rom ROM [DIR]       # writes modified_<file> next to the ROM, or into DIR\n",
                      run_export});

}  // namespace
}  // namespace navero_cli
