// The editor window on the headless backend with a fixture cartridge and save: a full
// redraw with the status page (goal: at most 1 ms), a frame with nothing to do (goal: at
// most 20 us) and opening the main menu (goal: at most 1 ms; closing it is included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/bench_editor.h"
#include "bench/bench_menu.h"
#include "editor/gui.h"
#include "foundation/system.h"
#include "gui/dropbox.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"

namespace {

// One editor for all benchmarks: loading the cartridge builds its picture catalogue.
using editor_fixture_t = bench::headless_editor_t;

editor_fixture_t& editor() {
  static editor_fixture_t e("bench-editor");
  return e;
}

void full_redraw_with_status_page(benchmark::State& state) {
  auto& g = *editor().gui;
  for (auto _ : state) {
    g.root->full_redraw();
    g.root->render();
  }
}
BENCHMARK(full_redraw_with_status_page)->Unit(benchmark::kMicrosecond);

void idle_frame(benchmark::State& state) {
  auto& g = *editor().gui;
  for (auto _ : state) g.tick();
}
BENCHMARK(idle_frame)->Unit(benchmark::kMicrosecond);

void open_main_menu(benchmark::State& state) {
  auto& g = *editor().gui;
  auto* menu = dynamic_cast<qo::gui::dropbox_t*>(g.root->root().children.front()->children.front());
  if (!menu) {
    state.SkipWithError("no menu");
    return;
  }
  bench::open_and_close(state, *menu, g.root->context());
}
BENCHMARK(open_main_menu)->Unit(benchmark::kMicrosecond);

}  // namespace
