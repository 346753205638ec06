// navero sram dump SRAM [--slot 0|1|2] [--rom ROM] [--json]; navero sram diff A B [--slot 0|1] [--rom ROM]
#include "app/cli/cli_sram_tools.h"

#include <algorithm>
#include <cstdio>

#include "app/cli/cli_game_files.h"
#include "foundation/system.h"
#include "game/sram_diff.h"
#include "game/sram_dump.h"

namespace navero_cli {
namespace {

// Takes a value-less flag out of args; true when it was there.
bool take_flag(args_t& args, const std::string& flag) {
  // Removes only the first occurrence. A repeated "--json" stays in args, and parse_options then
  // rejects it as an unknown option.
  auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

// Leaves slot unchanged when --slot is absent, so the caller's default stands. highest sets both
// the accepted range and the error wording.
bool parse_slot(const options_t& options, int highest, int& slot) {
  const std::string* s = options.get("slot");
  if (!s) return true;
  if (parse_int(*s, slot) && slot >= 0 && slot <= highest) return true;
  error(highest == 2 ? "--slot takes 0, 1 or 2" : "--slot takes 0 or 1");
  return false;
}

}  // namespace

int run_sram_dump(const args_t& in) {
  args_t args = in;
  // --json is taken out first, because parse_options treats every "--" word as an option that
  // needs a value.
  const bool json = take_flag(args, "--json");
  options_t options;
  if (!parse_command_options("sram", args, {"slot", "rom"}, options)) return exit_usage;
  int slot = 0;
  if (options.positional.size() != 1 || !parse_slot(options, 2, slot)) return usage_error("sram");
  const std::string* rom = options.get("rom");
  // Slot 2 is the ROM's initial save, so it needs the ROM.
  if (slot == 2 && !rom) {
    error("--slot 2 (the ROM's initial save) needs --rom");
    return usage_error("sram");
  }
  navero_edit::data_t data;
  if (rom && !load_rom_file(data, *rom)) return exit_failed;
  if (!load_sram_file(data, options.positional[0])) return exit_failed;
  data.slot = slot;
  // The dump reads data.current_slot(), so data.slot must be set before this call. The image is
  // empty when no --rom was given.
  auto fields = navero_edit::dump_slot(data.current_slot(), data.image());
  std::string text = json ? navero_edit::dump_json(fields, slot) : navero_edit::dump_text(fields);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return exit_ok;
}

// Like cmp, a comparison that could not be made is told apart from "different".
constexpr int exit_trouble = 2;

// slot stays -1 when --slot is absent and is passed to diff_sram_files as is. Each file gets its
// own data owner, and the ROM goes in a third. A failed load returns 2, not 1, so it is told apart
// from "different".
int run_sram_diff(const args_t& args) {
  options_t options;
  if (!parse_command_options("sram", args, {"slot", "rom"}, options)) return exit_usage;
  int slot = -1;
  if (options.positional.size() != 2 || !parse_slot(options, 1, slot)) return usage_error("sram");
  navero_edit::data_t rom_owner, a, b;
  if (const std::string* rom = options.get("rom")) {
    if (!load_rom_file(rom_owner, *rom)) return exit_trouble;
  }
  if (!load_sram_file(a, options.positional[0]) || !load_sram_file(b, options.positional[1])) return exit_trouble;
  qo::console_stream_t result(stdout);
  bool equal = navero_edit::diff_sram_files(a.sram, b.sram, slot, rom_owner.image());
  return equal ? exit_ok : exit_failed;
}

}  // namespace navero_cli
