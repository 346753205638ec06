// Benchmarks of the research commands: a label file for the default database and the whole
// run, and the JSON dump of a save slot with names from the ROM.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>

#include "disasm/configuration.h"
#include "disasm/label_file.h"
#include "disasm/label_names.h"
#include "foundation/system.h"
#include "game/sram_dump.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_code.h"

namespace {

// Processor time of this process (user and system), so other load on the machine does not count.
double cpu_ms() {
  timespec t;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void report(benchmark::State& state, double worst_ms, double goal_ms) {
  state.counters["worst_cpu_ms"] = worst_ms;
  state.counters["goal_ms"] = goal_ms;
  state.counters["within_goal"] = worst_ms < goal_ms ? 1 : 0;
}

// What "navero labels" does after the ROM load: the database read, every region's pass, the file text.
void labels_default_database(benchmark::State& state, qo::label_format_t format) {
  auto f = fixture::build_code_fixture(11);
  const std::string db_path = qo::program_folder() + "disasm_map/navero.db.txt";
  std::size_t lines = 0;
  double worst = 0;
  for (auto _ : state) {
    qo::output_capture_t quiet;
    double start = cpu_ms();
    qo::db_t db("navero");
    const qo::db_t& root = qo::reload_configuration(db, db_path);
    auto names = qo::collect_names(f.rom, root);
    std::string text = qo::label_file_text(names, format, f.rom.size());
    worst = std::max(worst, cpu_ms() - start);
    lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["lines"] = double(lines);
  if (lines < 100) state.SkipWithError("the default database was not found next to the benchmark");
  report(state, worst, 100.0);
}
BENCHMARK_CAPTURE(labels_default_database, mlb, qo::label_format_t::mlb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labels_default_database, sym, qo::label_format_t::sym)->Unit(benchmark::kMillisecond);

void dump_json(benchmark::State& state) {
  auto rom = fixture::build_rom(5);
  auto sram = fixture::build_sram(5);
  double worst = 0;
  for (auto _ : state) {
    double start = cpu_ms();
    auto fields = navero_edit::dump_slot(sram.data(), rom);
    std::string text = navero_edit::dump_json(fields, 0);
    worst = std::max(worst, cpu_ms() - start);
    benchmark::DoNotOptimize(text.data());
  }
  report(state, worst, 5.0);
}
BENCHMARK(dump_json)->Unit(benchmark::kMicrosecond);

}  // namespace
