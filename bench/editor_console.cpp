// Printing a report of 10,000 lines with the console window open, until the window shows
// them (goal: at most 20 ms), beside the same printing with no console as the peer.
// Standard output goes to /dev/null, as it would to a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "editor/console_window.h"
#include "foundation/system.h"
#include "platform/headless.h"

namespace {

constexpr int report_lines = 10000;
constexpr double goal_ms = 20;

struct quiet_stdout_t {
  int saved = -1;
  quiet_stdout_t() {
    std::fflush(stdout);
    saved = ::dup(STDOUT_FILENO);
    const int fd = ::open("/dev/null", O_WRONLY);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~quiet_stdout_t() {
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
  }
};

void print_report() {
  for (int i = 0; i < report_lines; ++i)
    qo::print("%4d\t%-12s %5d %5d %5d  %02x %02x %02x\n", i, "Shirakawa", i * 7 % 1000, i % 97, i % 13, i & 0xFF,
              (i >> 3) & 0xFF, (i >> 5) & 0xFF);
}

void report_into_open_console(benchmark::State& state) {
  qo::platform::use_headless();
  quiet_stdout_t quiet;
  navero_edit::console_window_t console;
  console.open(nullptr, false);
  if (!console.is_open()) {
    state.SkipWithError("the console did not open");
    return;
  }
  print_report();  // the buffer at its limit from the start: the steady case
  for (int i = 0; i < 9; ++i) print_report();
  console.tick(nullptr);
  double worst_ms = 0, total_ms = 0;
  for (auto _ : state) {
    const std::int64_t start = qo::now_us();
    print_report();
    console.tick(nullptr);  // the frame that shows them
    const double ms = double(qo::now_us() - start) / 1000.0;
    worst_ms = std::max(worst_ms, ms);
    total_ms += ms;
  }
  const double mean_ms = state.iterations() ? total_ms / double(state.iterations()) : 0;
  state.counters["mean_ms"] = mean_ms;
  state.counters["worst_ms"] = worst_ms;
  state.counters["goal_ms"] = goal_ms;
  if (mean_ms > goal_ms) state.SkipWithError("a report takes longer than the goal to show");
}
BENCHMARK(report_into_open_console)->Unit(benchmark::kMillisecond);

void report_without_console(benchmark::State& state) {
  quiet_stdout_t quiet;
  for (auto _ : state) print_report();
}
BENCHMARK(report_without_console)->Unit(benchmark::kMillisecond);

}  // namespace
