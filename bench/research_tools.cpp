// Benchmarks of the research commands: a label file for the default database and the whole
// run, the JSON dump of a save slot with names from the ROM, and a label file of one name
// shared by many places.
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

// The label file of 40,000 cartridge places that all bear one name, against the same places
// with a name each, in one run: the "_<n>" suffixes must cost about what distinct names cost.
void labels_one_name(benchmark::State& state, qo::label_format_t format) {
  constexpr int count = 40000;
  std::vector<qo::known_name_t> same, distinct;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t address = std::uint32_t(i / 0x8000) << 16 | std::uint32_t(0x8000 + i % 0x8000);
    same.push_back({address, qo::name_kind_t::data, "same"});
    distinct.push_back({address, qo::name_kind_t::data, "name" + std::to_string(i)});
  }
  double worst_same = 0, worst_distinct = 0;
  for (auto _ : state) {
    double start = cpu_ms();
    std::string a = qo::label_file_text(same, format, fixture::rom_bytes);
    double middle = cpu_ms();
    std::string b = qo::label_file_text(distinct, format, fixture::rom_bytes);
    worst_same = std::max(worst_same, middle - start);
    worst_distinct = std::max(worst_distinct, cpu_ms() - middle);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  const double ratio = worst_distinct > 0 ? worst_same / worst_distinct : 0;
  state.counters["one_name_cpu_ms"] = worst_same;
  state.counters["distinct_cpu_ms"] = worst_distinct;
  state.counters["ratio"] = ratio;
  state.counters["within_goal"] = ratio < 3 ? 1 : 0;
}
BENCHMARK_CAPTURE(labels_one_name, mlb, qo::label_format_t::mlb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labels_one_name, sym, qo::label_format_t::sym)->Unit(benchmark::kMillisecond);

}  // namespace
