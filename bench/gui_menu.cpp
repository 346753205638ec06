// Opening menus (parse, layout, elements, popup window, first render) and measuring text.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_menu.h"
#include "foundation/font.h"
#include "gui/menu_language.h"
#include "gui/text_metrics.h"
#include "tests/gui/editor_menu.h"

namespace {

using menu_samples::editor_menu;

// 600 items, 24 to a column: 25 columns.
std::string big_menu() {
  // A "[n]" goes before every 24th item after the first, so the 600 comma-terminated entries fall
  // into 25 runs of 24.
  std::string d = "[64x12]";
  for (int i = 0; i < 600; ++i) {
    if (i > 0 && i % 24 == 0) d += "[n]";
    d += "entry " + std::to_string(i) + ",";
  }
  return d;
}

// Each benchmark makes its own window fixture, adds the menu to it and hands it to the shared
// open-and-close timing loop.
void open_and_close(benchmark::State& state, const std::string& description) {
  bench::window_fixture_t w;
  auto* d = w.add_menu({4, 4, 124, 34}, 2, description);
  bench::open_and_close(state, *d, w.root->context());
}

// Goal: at most 1 ms.
void BM_open_editor_menu(benchmark::State& state) { open_and_close(state, editor_menu); }
BENCHMARK(BM_open_editor_menu)->Unit(benchmark::kMicrosecond);

// Goal: at most 5 ms.
void BM_open_600_items_in_25_columns(benchmark::State& state) { open_and_close(state, big_menu()); }
BENCHMARK(BM_open_600_items_in_25_columns)->Unit(benchmark::kMicrosecond);

void BM_layout_600_items(benchmark::State& state) {
  const std::string d = big_menu();
  qo::gui::menu_style_t s;
  // Only layout is timed here, with no elements or popup window; keeping width through
  // DoNotOptimize keeps the layout call from being dropped.
  s.dropbox_width = 120;
  for (auto _ : state) benchmark::DoNotOptimize(qo::gui::layout_menu(d, s).width);
}
BENCHMARK(BM_layout_600_items)->Unit(benchmark::kMicrosecond);

void BM_text_width_1000(benchmark::State& state) {
  std::string text;
  // The phrase repeats until at least 1000 characters and is then cut to exactly 1000, matching
  // the 1000 items counted per iteration.
  for (int i = 0; text.size() < 1000; ++i) text += "The quick brown fox, AV To! ";
  text.resize(1000);
  const qo::font_t& f = qo::default_font();
  for (auto _ : state) benchmark::DoNotOptimize(qo::gui::text_width(f, text));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_text_width_1000);

}  // namespace
