// Shared by the benchmarks: the fixture cartridge built once, and thread CPU time.
#pragma once

#include <time.h>

#include <cstdint>
#include <vector>

#include "tests/support/fixture.h"

namespace bench {

inline const std::vector<std::uint8_t>& image() {
  static const std::vector<std::uint8_t> rom = fixture::build_rom(1);
  return rom;
}

// Thread CPU time: the machine is shared, so only our own work counts.
inline double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace bench
