// navero sram-test SRAM NUMBER [TEXT] [--rom ROM]; navero sram check|fix SRAM
#include <cstdio>

#include "app/cli/cli.h"
#include "app/cli/cli_game_files.h"
#include "app/cli/cli_sram_tools.h"
#include "foundation/system.h"
#include "game/sram.h"
#include "game/sram_diff.h"

namespace navero_cli {
namespace {

int run_sram_test(const args_t& args) {
  options_t options;
  if (!parse_command_options("sram-test", args, {"rom"}, options)) return exit_usage;
  const auto& pos = options.positional;
  int number = 0;
  // The positional words are SRAM, NUMBER and an optional TEXT. The optional --rom is loaded
  // before the SRAM.
  if (pos.size() < 2 || pos.size() > 3 || !parse_int(pos[1], number)) return usage_error("sram-test");
  navero_edit::data_t data;
  if (const std::string* rom = options.get("rom")) {
    if (!load_rom_file(data, *rom)) return exit_failed;
  }
  if (!load_sram_file(data, pos[0])) return exit_failed;
  qo::console_stream_t result(stdout);
  if (!navero_edit::run_sram_test(data, number, pos.size() == 3 ? pos[2].c_str() : nullptr)) {
    error("test %i was not run", number);
    return exit_failed;
  }
  return exit_ok;
}

int run_sram(const args_t& args) {
  // dump and diff get args without their subcommand word and parse their own options.
  if (!args.empty() && args[0] == "dump") return run_sram_dump({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "diff") return run_sram_diff({args.begin() + 1, args.end()});
  // check and fix each take exactly one SRAM path.
  if (args.size() != 2 || (args[0] != "check" && args[0] != "fix")) return usage_error("sram");
  const std::string& path = args[1];
  navero_edit::data_t data;
  if (!load_sram_file(data, path)) return exit_failed;
  if (args[0] == "check") {
    bool ok = true;
    // Slots 0 and 1 are checked, with slot s starting at s * slot_bytes in data.sram. Both slots
    // are printed even after a mismatch, and any mismatch gives exit_failed.
    for (int s = 0; s < 2; ++s) {
      const std::uint8_t* slot = data.sram + s * navero_edit::slot_bytes;
      unsigned stored = navero_edit::stored_checksum(slot), computed = navero_edit::slot_sum(slot);
      std::printf("slot %i: stored 0x%04x, computed 0x%04x, %s\n", s, stored, computed,
                  stored == computed ? "ok" : "mismatch");
      ok = ok && stored == computed;
    }
    return ok ? exit_ok : exit_failed;
  }
  qo::path_parts_t parts = qo::path_parts(path);
  // fix saves back to the same path; the usage says the save recomputes both checksums.
  if (!data.save_sram(parts.folder, parts.file)) {
    error("cannot write %s", path.c_str());
    return exit_failed;
  }
  return exit_ok;
}

const bool registered_test =
    register_command({"sram-test",
                      "navero sram-test SRAM NUMBER [TEXT] [--rom ROM]\n"
                      "                                  # compare the two save slots (0 all fields, 1 unknown data)\n",
                      run_sram_test});
// A second registrar with its own name, so this file adds both "sram-test" and "sram".
const bool registered_sram = register_command(
    {"sram",
     "navero sram check SRAM            # each slot's stored and computed checksum; exit 1 on mismatch\n"
     "navero sram fix SRAM              # recompute both checksums and save (the editor's save path)\n"
     "navero sram dump SRAM [--slot 0|1|2] [--rom ROM] [--json]\n"
     "                                  # every field of a slot (2: the ROM's initial save)\n"
     "navero sram diff A B [--slot 0|1] [--rom ROM]\n"
     "                                  # the fields that differ; exit 0 equal, 1 different, 2 trouble\n",
     run_sram});

}  // namespace
}  // namespace navero_cli
