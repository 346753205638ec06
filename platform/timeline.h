// Marks of the program's start and close on a shared clock, for measuring them from outside.
#pragma once

namespace qo::platform {

// Appends "<what> <microseconds of the monotonic clock> <microseconds of the process's CPU
// time>" to the file that NAVERO_TIMELINE names; nothing when it is unset. Each mark is
// written once per run.
void mark_time(const char* what);

}  // namespace qo::platform
