// The research forms of "navero sram": dump and diff.
#pragma once
#include "app/cli/cli.h"

namespace navero_cli {

// navero sram dump SRAM [--slot 0|1|2] [--rom ROM] [--json]; args after "dump".
int run_sram_dump(const args_t& args);
// navero sram diff A B [--slot 0|1] [--rom ROM]; args after "diff". 0 equal, 1 differ.
int run_sram_diff(const args_t& args);

}  // namespace navero_cli
