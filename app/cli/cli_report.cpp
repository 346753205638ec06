// navero report ROM NUMBER [FILTER] [--sram FILE] [--slot 0|1|2]
#include "app/cli/cli.h"
#include "app/cli/cli_game_files.h"
#include "foundation/system.h"
#include "game/reports.h"

namespace navero_cli {
namespace {

int run_report(const args_t& args) {
  options_t options;
  if (!parse_command_options("report", args, {"sram", "slot"}, options)) return exit_usage;
  const auto& pos = options.positional;
  int number = 0;
  // ROM and NUMBER are required and FILTER is optional. NUMBER must be a whole decimal int with
  // nothing after it.
  if (pos.size() < 2 || pos.size() > 3 || !parse_int(pos[1], number)) return usage_error("report");
  if (!navero_edit::report_exists(number)) {
    error("there is no report %i; the reports are %s", number, navero_edit::report_numbers().c_str());
    return usage_error("report");
  }
  int slot = 0;
  if (const std::string* s = options.get("slot")) {
    // Only 0, 1 and 2 are accepted, and slot stays 0 when --slot is absent.
    if (!parse_int(*s, slot) || slot < 0 || slot > 2) {
      error("--slot takes 0, 1 or 2");
      return usage_error("report");
    }
  }
  navero_edit::data_t data;
  // The ROM is loaded before the optional SRAM, into the same data owner.
  if (!load_rom_file(data, pos[0])) return exit_failed;
  if (const std::string* sram = options.get("sram")) {
    if (!load_sram_file(data, *sram)) return exit_failed;
  }
  data.slot = slot;
  qo::console_stream_t result(stdout);
  // The filter is nullptr when no third positional word was given. The report runs while result is
  // alive, and result lasts to the end of the function.
  if (!navero_edit::print_report(data, number, pos.size() == 3 ? pos[2].c_str() : nullptr)) {
    error("report %i was not printed", number);
    return exit_failed;
  }
  return exit_ok;
}

const bool registered = register_command({"report",
                                          "navero report ROM NUMBER [FILTER] [--sram FILE] [--slot 0|1|2]\n"
                                          "                                  # print report NUMBER (0-14, 27, 40, "
                                          "50-55, 65, 66) of the ROM's tables and texts\n",
                                          run_report});

}  // namespace
}  // namespace navero_cli
