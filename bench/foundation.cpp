// CRC-32 against zlib, database load throughput and its scaling with section size.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>

#include "foundation/db.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"

namespace {

std::vector<std::uint8_t> random_bytes(std::size_t n) {
  fixture::rng_t rng(3);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = rng.byte();
  return v;
}

// The same 1 MiB (1 << 20 = 1048576 bytes) of fixed-seed data goes to both CRC benchmarks, and the
// bytes processed are iterations times that size, so both report bytes per second over identical
// input.
void BM_crc32_ours(benchmark::State& state) {
  auto data = random_bytes(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(qo::crc32(data.data(), long(data.size())));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_crc32_ours);

void BM_crc32_zlib(benchmark::State& state) {
  auto data = random_bytes(1 << 20);
  // zlib's crc32 is started from 0, its initial value; the uInt cast holds 1048576 without loss.
  for (auto _ : state) benchmark::DoNotOptimize(::crc32(0, data.data(), uInt(data.size())));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_crc32_zlib);

// Ours over zlib's time per byte, measured side by side (goal: at most 1.5).
void BM_crc32_ratio_to_zlib(benchmark::State& state) {
  auto data = random_bytes(1 << 20);
  double ratio = 0;
  for (auto _ : state) {
    // Each of the 20 rounds times ours and then zlib's back to back on the same buffer; only the
    // fastest round of each is kept, so rounds slowed by other load on the machine drop out.
    double ours = 1e18, theirs = 1e18;
    for (int k = 0; k < 20; ++k) {
      std::int64_t t0 = qo::now_us();
      benchmark::DoNotOptimize(qo::crc32(data.data(), long(data.size())));
      std::int64_t t1 = qo::now_us();
      benchmark::DoNotOptimize(::crc32(0, data.data(), uInt(data.size())));
      std::int64_t t2 = qo::now_us();
      ours = std::min(ours, double(t1 - t0));
      theirs = std::min(theirs, double(t2 - t1));
    }
    // The max with 1.0 keeps a zlib time that rounds to 0 microseconds from dividing by zero; for
    // example ours 400 us over zlib's 300 us gives 1.33, inside the goal of 1.5.
    ratio = ours / std::max(theirs, 1.0);
  }
  state.counters["ours_over_zlib"] = ratio;
}
// One outer iteration only: the sampling happens in the 20 inner rounds.
BENCHMARK(BM_crc32_ratio_to_zlib)->Iterations(1)->Unit(benchmark::kMillisecond);

// A database text with one section of n entries plus nested blocks.
std::string database_text(std::size_t entries) {
  // For 4 entries this gives a data block of four quoted hex keys ("000000" to "000003") and a
  // functions block holding one nested block, f0.
  std::string t = "data {\n";
  for (std::size_t i = 0; i < entries; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "\t\"%06zx\" = \"name_%zu with space\";\n", i, i);
    t += line;
  }
  t += "}\nfunctions {\n";
  // One nested block per four entries, by integer division, so fewer than 4 entries leave the
  // functions block empty.
  for (std::size_t i = 0; i < entries / 4; ++i) t += "\tf" + std::to_string(i) + " { a = 1; b = \"x\"; }\n";
  t += "}\n";
  return t;
}

std::string write_database(std::size_t entries) {
  // The temporary folder is made once per process and shared by every database size.
  static std::string dir = fixture::temp_folder("bench");
  std::string path = dir + "db" + std::to_string(entries) + ".txt";
  // A file is generated only when absent, so the 20000, 200000 and 240000 entry files are each
  // written once and reused by later calls.
  if (!qo::file_exists(path)) {
    std::string t = database_text(entries);
    qo::file_write(t.data(), t.size(), path);
  }
  return path;
}

void BM_db_load_file_10MB(benchmark::State& state) {
  std::string path = write_database(240000);  // about 10 MB
  std::uint64_t size = qo::file_size(path);
  for (auto _ : state) {
    // A new db_t each iteration, so every load parses into a fresh root and its construction and
    // destruction are timed too.
    qo::db_t root("navero");
    benchmark::DoNotOptimize(root.load_file(path));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
  state.counters["file_MB"] = double(size) / 1e6;
}
BENCHMARK(BM_db_load_file_10MB)->Unit(benchmark::kMillisecond);

// Best of three loads in seconds; write_database runs before the timed loads, so generating the
// file is never counted.
double load_seconds(std::size_t entries) {
  std::string path = write_database(entries);
  double best = 1e9;
  for (int k = 0; k < 3; ++k) {
    std::int64_t t0 = qo::now_us();
    qo::db_t root("navero");
    root.load_file(path);
    best = std::min(best, double(qo::now_us() - t0) / 1e6);
  }
  return best;
}

// Loading ten times as many entries should take about ten times as long.
void BM_db_scaling_20k_vs_200k(benchmark::State& state) {
  double ratio = 0;
  // With linear loading this ratio is near 10; a value of 14 would mean the 200000 entry load
  // costs 40% more per entry than the 20000 entry one.
  for (auto _ : state) ratio = load_seconds(200000) / load_seconds(20000);
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_db_scaling_20k_vs_200k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
