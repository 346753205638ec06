// Graphics figures: catalogue build (against a memcpy of its pixels), decompression and export.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_support.h"
#include "disasm/exports.h"
#include "foundation/system.h"
#include "game/data.h"
#include "graphics/catalogue.h"
#include "graphics/catalogue_listing.h"
#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "graphics/rom_files.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_graphics.h"

namespace {

using bench::cpu_seconds;
using bench::image;

// Goal: at most 3 ms, and at most 20 times a memcpy of the catalogue's pixel bytes.
void catalogue_build(benchmark::State& state) {
  // Captured output from the builds is cleared in each paused span, so it does not pile up over
  // the iterations.
  qo::output_capture_t quiet;
  std::size_t pixel_bytes = 0;
  double build = 0;
  std::int64_t builds = 0;
  for (auto _ : state) {
    // The build is timed in thread CPU seconds on its own and summed into build; the framework's
    // timer still runs beside it for the reported time.
    double start = cpu_seconds();
    navero_edit::bitmaps_t catalogue;
    catalogue.build(image());
    benchmark::DoNotOptimize(catalogue.count);
    build += cpu_seconds() - start;
    ++builds;
    // Counting pixel bytes is paused out of the framework's time; only the last iteration's count
    // is used for the memcpy below.
    state.PauseTiming();
    pixel_bytes = 0;
    for (std::int32_t i = 0; i < catalogue.count; ++i) pixel_bytes += catalogue.at(i)->byte_count();
    quiet.clear();
    state.ResumeTiming();
  }
  std::vector<std::uint8_t> from(pixel_bytes, 1), to(pixel_bytes);
  double start = cpu_seconds();
  int copies = 0;
  // At least 20 copies and at least 50 ms of CPU time, whichever comes later, so one copy's time
  // is an average over many rather than a single clock reading.
  while (cpu_seconds() - start < 0.05 || copies < 20) {
    std::memcpy(to.data(), from.data(), pixel_bytes);
    benchmark::ClobberMemory();
    ++copies;
  }
  double copy = (cpu_seconds() - start) / copies;
  state.counters["build_ms_cpu"] = 1000 * build / double(builds);
  state.counters["pixel_bytes"] = double(pixel_bytes);
  // Mean build time over one copy's time: a 2 ms build against a 0.2 ms copy gives 10, within the
  // goal of 20.
  state.counters["x_memcpy"] = (build / double(builds)) / copy;
}
BENCHMARK(catalogue_build)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Output MB/s over the fixture's 44 streams.
void decompress_catalogue_streams(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // bytes grows over all iterations, so it already holds the total that SetBytesProcessed
    // expects; out is reused by each stream.
    for (const auto& row : qo::gfx::listing::compressed_pictures) {
      qo::gfx::decompress_graphics(image(), row.address, out);
      bytes += out.size();
    }
  }
  state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(decompress_catalogue_streams)->Unit(benchmark::kMicrosecond);

// Output MB/s of one 60 KiB picture-like stream.
void decompress_large_stream(benchmark::State& state) {
  // auto drops any reference, so rom is a copy and the shared image stays unchanged when the
  // packed stream is written into it.
  auto rom = image();
  fixture::rng_t rng(5);
  auto data = fixture::picture_tiles(rng, 16, 1900, 2);
  auto packed = qo::gfx::compress_graphics(*qo::gfx::build_code_book(rom), data);
  fixture::put_bytes(rom, 0x40000, packed.stream);
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    qo::gfx::decompress_graphics(rom, 0x088000, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts the uncompressed picture size; ratio is packed size over raw size, so below
  // 1 means the stream is smaller.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
  state.counters["ratio"] = double(packed.stream.size()) / double(data.size());
}
BENCHMARK(decompress_large_stream)->Unit(benchmark::kMicrosecond);

// Input MB/s of the compressor on the same picture.
void compress_large_picture(benchmark::State& state) {
  fixture::rng_t rng(5);
  auto data = fixture::picture_tiles(rng, 16, 1900, 2);
  // The code book is built once outside the loop, so only compression is timed.
  auto book = *qo::gfx::build_code_book(image());
  for (auto _ : state) benchmark::DoNotOptimize(qo::gfx::compress_graphics(book, data).stream.size());
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(compress_large_picture)->Unit(benchmark::kMillisecond);

// Goal: under 150 ms for all 586 files.
void export_bitmaps(benchmark::State& state) {
  std::string folder = fixture::temp_folder("bench-export");
  fixture::write_file(folder + "game.sfc", image());
  qo::output_capture_t quiet;
  navero_edit::data_t data;
  navero_edit::load_rom(data, folder, "game.sfc");
  // The cartridge is loaded once before the loop; each iteration times only the bitmap export into
  // the folder.
  for (auto _ : state) navero_edit::export_data(data, navero_edit::export_bitmaps, folder);
}
BENCHMARK(export_bitmaps)->Unit(benchmark::kMillisecond);

}  // namespace
