// Benchmarks of the translation round trip on the whole fixture game: the PO export, and the import
// of a catalogue that changes every text and repacks every string table. Goal: 50 ms each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>

#include "bench/bench_support.h"
#include "game/text_po.h"
#include "graphics/picture_import.h"

namespace {

constexpr double goal_ms = 50.0;

void report(benchmark::State& state, double worst_seconds) {
  // The time arrives in seconds; e.g. 0.049 s gives 49 ms, which is under the 50 ms goal, so
  // within_goal is 1.
  state.counters["worst_cpu_ms"] = worst_seconds * 1000.0;
  state.counters["goal_ms"] = goal_ms;
  state.counters["within_goal"] = worst_seconds * 1000.0 < goal_ms ? 1 : 0;
}

void text_export(benchmark::State& state) {
  const auto& image = bench::image();
  // A default text table, used here for the export and in the import for wants_from_po.
  qo::text_table_t table;
  double worst = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    double start = bench::cpu_seconds();
    // The scan is inside the timed span, so the figure covers scanning plus exporting.
    auto scan = navero_edit::scan_texts(image);
    std::string po = navero_edit::export_po(image, scan, table);
    // The slowest iteration is what gets compared with the goal, not the mean.
    worst = std::max(worst, bench::cpu_seconds() - start);
    bytes = po.size();
    benchmark::DoNotOptimize(po.data());
  }
  state.counters["po_bytes"] = double(bytes);
  report(state, worst);
}
BENCHMARK(text_export)->Unit(benchmark::kMillisecond);

// Every text in capitals; in each table the first text three bytes shorter and the second one longer.
std::string translated_catalogue(const std::vector<std::uint8_t>& image) {
  auto scan = navero_edit::scan_texts(image);
  auto entries = navero_edit::text_po_entries(scan, qo::text_table_t());
  std::string shrunk;  // the table whose first text gave room
  for (auto& e : entries) {
    e.str = e.id;
    for (auto& c : e.str) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The table name is the context up to its first '#'; e.g. "names/items#0" gives "names/items".
    std::string table = e.context.substr(0, e.context.find('#'));
    // Every table outside "names/" counts as a string table, and so does "names/magic_groups".
    bool strings = table.rfind("names/", 0) != 0 || table == "names/magic_groups";
    // Only first texts longer than 3 bytes are cut; e.g. "ABCDE" becomes "AB", and that table's
    // "#1" text then gets an extra "X" through shrunk.
    if (strings && e.context.ends_with("#0") && e.str.size() > 3) {
      e.str.resize(e.str.size() - 3);
      shrunk = table;
    }
    if (table == shrunk && e.context.ends_with("#1")) e.str += "X";
  }
  return qo::write_po({{"Content-Type", "text/plain; charset=UTF-8"}}, entries);
}

void text_import(benchmark::State& state) {
  const auto& image = bench::image();
  const std::string text = translated_catalogue(image);
  // A byte view over text, which stays alive for the whole loop.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  qo::text_table_t table;
  double worst = 0;
  int changed = 0;
  for (auto _ : state) {
    double start = bench::cpu_seconds();
    // Parsing, scanning, the wants, the import, the checksum update and the check are all inside
    // the timed span.
    auto po = qo::read_po(bytes, "bench.po");
    auto scan = navero_edit::scan_texts(image);
    auto wants = navero_edit::wants_from_po(scan, po, table);
    auto imported = navero_edit::import_texts(image, scan, wants.wants);
    if (!imported) {
      // The run ends on the first failure, reporting the first problem when there is one.
      state.SkipWithError(imported.problems.empty() ? "import failed" : imported.problems[0].c_str());
      return;
    }
    qo::gfx::update_rom_checksum(imported.image);
    // An empty result means the new image matches the wants; any other text is the reason it does
    // not.
    std::string why = navero_edit::verify_texts(image, imported.image, scan, wants.wants);
    worst = std::max(worst, bench::cpu_seconds() - start);
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    changed = imported.changed;
    benchmark::DoNotOptimize(imported.image.data());
  }
  state.counters["texts_changed"] = changed;
  report(state, worst);
}
BENCHMARK(text_import)->Unit(benchmark::kMillisecond);

}  // namespace
