// Picture round trip figures: import of the largest compressed entry (goal: at most 50 ms), BPS create of two
// 1 MiB images with 1,000 scattered edits (at most 100 ms and 8 KiB) and apply (at most 10 ms), and the
// compressor's saving over greedy+lazy on every compressed picture of the fixture.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_support.h"
#include "foundation/patch.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/catalogue_listing.h"
#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "graphics/picture_import.h"
#include "tests/support/fixture.h"

namespace {

using bench::cpu_seconds;
using bench::image;

// The compressed entry with the most decoded bytes, and that entry's picture with its first cell row cleared
// (a change that always fits in the old stream).
struct largest_t {
  std::string name;
  qo::bitmap_t picture;
  std::size_t decoded = 0;
};
// Decodes every listed compressed picture and keeps the one with the most bytes; only a strictly
// larger size replaces the current best, so on equal sizes the earlier row stays.
largest_t largest_compressed() {
  largest_t out;
  const qo::gfx::listing::compressed_picture_t* best = nullptr;
  for (const auto& row : qo::gfx::listing::compressed_pictures) {
    std::vector<std::uint8_t> data;
    qo::gfx::decompress_graphics(image(), row.address, data);
    if (data.size() > out.decoded) {
      out.decoded = data.size();
      best = &row;
    }
  }
  navero_edit::bitmaps_t catalogue;
  {
    // The capture object lives only inside this block, so it covers the catalogue build and
    // nothing after it.
    qo::output_capture_t quiet;
    catalogue.build(image());
  }
  out.name = best->name;
  // The picture is found by the chosen entry's name in the built catalogue, so the name from the
  // listing must match a catalogue name.
  out.picture = *catalogue.at(catalogue[best->name]);
  // Zeroes pixel rows 0 to 7, width bytes each; for a picture 128 wide that is 8 × 128 = 1,024
  // bytes.
  for (int y = 0; y < 8; ++y) std::memset(out.picture.row(y), 0, std::size_t(out.picture.width));
  return out;
}

void import_largest_compressed_entry(benchmark::State& state) {
  // Static, so the decode scan and the catalogue build run once, on the first call, and stay out
  // of every timing.
  static const largest_t largest = largest_compressed();
  double cpu = 0;
  std::size_t stream = 0;
  for (auto _ : state) {
    // Each import gets its own vector made from the image, built with timing paused so making it
    // is not measured.
    state.PauseTiming();
    std::vector<std::uint8_t> rom = image();
    state.ResumeTiming();
    double start = cpu_seconds();
    auto r = qo::gfx::import_picture(rom, largest.name, largest.picture);
    // Only the import call is counted; cpu_ms is then the mean in milliseconds, e.g. 0.3 s over 10
    // iterations gives 1000 × 0.3 / 10 = 30.
    cpu += cpu_seconds() - start;
    if (!r.ok) state.SkipWithError(r.message.c_str());
    // Holds the stream size of the last iteration only.
    stream = r.stream_size;
  }
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
  state.counters["decoded_bytes"] = double(largest.decoded);
  state.counters["stream_bytes"] = double(stream);
}
BENCHMARK(import_largest_compressed_entry)->Unit(benchmark::kMillisecond);

// Both images start as the fixture image; the constructor then applies 1,000 edits drawn from a
// generator with the fixed seed 9.
struct edited_pair_t {
  std::vector<std::uint8_t> original = image();
  std::vector<std::uint8_t> modified = image();
  edited_pair_t() {
    fixture::rng_t rng(9);
    for (int e = 0; e < 1000; ++e) {
      // The start is drawn with the bound size - 4, and the edit writes the next n bytes from it,
      // with n drawn as 1 + rng.next(4).
      std::size_t at = rng.next(std::uint32_t(modified.size() - 4));
      // The mask is offset by 1, so a draw of 0 still flips a bit instead of leaving the byte as
      // it was.
      for (std::size_t k = 0, n = 1 + rng.next(4); k < n; ++k) modified[at + k] ^= std::uint8_t(1 + rng.next(255));
    }
  }
};

void bps_create_1000_edits(benchmark::State& state) {
  // Static, so building the pair runs once and is never timed.
  static const edited_pair_t pair;
  std::size_t size = 0;
  double cpu = 0;
  for (auto _ : state) {
    double start = cpu_seconds();
    auto patch = qo::create_bps(pair.original, pair.modified);
    cpu += cpu_seconds() - start;
    // Compared with the 8 KiB goal through the patch_bytes counter.
    size = patch.bytes.size();
  }
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
  state.counters["patch_bytes"] = double(size);
}
BENCHMARK(bps_create_1000_edits)->Unit(benchmark::kMillisecond);

void bps_apply_1000_edits(benchmark::State& state) {
  static const edited_pair_t pair;
  // Made once, so creating the patch is not part of the apply timing.
  static const auto patch = qo::create_bps(pair.original, pair.modified).bytes;
  double cpu = 0;
  for (auto _ : state) {
    double start = cpu_seconds();
    auto r = qo::apply_bps(pair.original, patch);
    cpu += cpu_seconds() - start;
    // The byte-by-byte comparison runs after the clock is read, so it is not part of cpu_ms.
    if (!r.ok || r.bytes != pair.modified) state.SkipWithError("the patch does not give the modified image");
  }
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
}
BENCHMARK(bps_apply_1000_edits)->Unit(benchmark::kMillisecond);

// Total stream bytes over the fixture's 44 pictures: shortest path against greedy+lazy.
void compressor_saving_over_greedy_lazy(benchmark::State& state) {
  auto book = *qo::gfx::build_code_book(image());
  std::vector<std::vector<std::uint8_t>> pictures;
  // Every picture is decoded once, before the loop, so the loop only compresses.
  for (const auto& row : qo::gfx::listing::compressed_pictures) {
    pictures.emplace_back();
    qo::gfx::decompress_graphics(image(), row.address, pictures.back());
  }
  std::size_t optimal = 0, greedy = 0, decoded = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counters hold the totals of one pass over all pictures.
    optimal = greedy = decoded = 0;
    for (const auto& p : pictures) {
      optimal += qo::gfx::compress_graphics(book, p).stream.size();
      // The call with parse_t::greedy_lazy gives the baseline, and the call without a parse
      // argument gives the figure counted as optimal.
      greedy += qo::gfx::compress_graphics(book, p, qo::gfx::parse_t::greedy_lazy).stream.size();
      decoded += p.size();
    }
  }
  state.counters["optimal_bytes"] = double(optimal);
  state.counters["greedy_lazy_bytes"] = double(greedy);
  state.counters["saved_bytes"] = double(greedy) - double(optimal);
  // Example: greedy 10,000 and optimal 9,200 give 800 saved bytes and 100 × 800 / 10,000 = 8
  // percent.
  state.counters["saved_percent"] = 100.0 * (double(greedy) - double(optimal)) / double(greedy);
  state.counters["decoded_bytes"] = double(decoded);
}
// One iteration is enough, because the figures reported are byte totals, not times.
BENCHMARK(compressor_saving_over_greedy_lazy)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
