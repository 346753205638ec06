// Benchmarks of the disassembler: the whole run over a fixture image, and label insertion.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>

#include "disasm/disasm_context.h"
#include "disasm/disassembly_run.h"
#include "disasm/region_pass.h"
#include "disasm/region_table.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_code.h"

namespace {

constexpr double goal_ms = 150.0;  // the 74 regions of one run

// Processor time of this process (user and system), so other load on the machine does not count.
double cpu_ms() {
  timespec t;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void whole_run(benchmark::State& state) {
  auto f = fixture::build_code_fixture(11);
  std::string folder = fixture::temp_folder("bench-disasm");
  std::string db_path = folder + "config.db.txt";
  fixture::write_file(db_path, {reinterpret_cast<const std::uint8_t*>(f.db_text.data()), f.db_text.size()});
  std::size_t region_bytes = 0;
  for (const auto& r : qo::regions) region_bytes += r.length;
  double worst_cpu_ms = 0;
  for (auto _ : state) {
    qo::output_capture_t quiet;
    qo::db_t db("navero");
    double start = cpu_ms();
    qo::run_disassembly(f.rom, db, db_path, folder + "out/");
    worst_cpu_ms = std::max(worst_cpu_ms, cpu_ms() - start);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(region_bytes));
  state.counters["worst_cpu_ms"] = worst_cpu_ms;
  state.counters["goal_ms"] = goal_ms;
  state.counters["within_goal"] = worst_cpu_ms < goal_ms ? 1 : 0;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(whole_run)->Unit(benchmark::kMillisecond);

// A native region of nops with a configured label on every instruction: insertion stays linear.
void label_insertion(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  std::vector<std::uint8_t> image(n, 0xEA);
  qo::disasm_t d(image);
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < n; ++i) {
      std::string& label = d.label_map[0x8000 + std::uint32_t(i)];
      label = 'l';
      label += std::to_string(i);
    }
    state.ResumeTiming();
    d.cpu.pc = 0x8000;
    std::string out;
    benchmark::DoNotOptimize(qo::native_pass(d, 0, n, out));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(label_insertion)->RangeMultiplier(2)->Range(1024, 8192)->Complexity(benchmark::oN);

}  // namespace
