// From an input queued to the frame that shows it, through the headless backend, for a click
// on a tab and for a key (Ctrl+1 / Ctrl+2). Goal: at most one frame (16 ms).
//
// The headless backend does not sleep in a wait; the time reported is the processing time
// (thread CPU time: the machine is shared) plus every wait the loop asked for before the
// frame showing the input was presented (what a user would wait on a real display). The
// counter "steps": frame steps run until it showed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/bench_editor.h"
#include "bench/bench_support.h"
#include "editor/gui.h"
#include "foundation/system.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "tests/support/fixture.h"

namespace {

using editor_fixture_t = bench::headless_editor_t;

editor_fixture_t& editor() {
  static editor_fixture_t e("bench-editor-latency");
  return e;
}

// Queues the input that shows page `page` (0 or 1).
using input_t = void (*)(editor_fixture_t& e, int page);

void click_tab(editor_fixture_t& e, int page) {
  const qo::rect_t<int> r = e.gui->pages[std::size_t(page)].tab->rect;
  e.hl->click(*e.gui->window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ctrl_digit(editor_fixture_t& e, int page) {
  qo::platform::window_t& top = *e.gui->window;
  e.hl->modifiers(true, false, false);
  e.hl->key(top, qo::platform::vk_control, true);
  e.hl->tap(top, '1' + page);
  e.hl->key(top, qo::platform::vk_control, false);
  e.hl->modifiers(false, false, false);
}

void input_to_presented_frame(benchmark::State& state, input_t input) {
  editor_fixture_t& e = editor();
  qo::platform::window_t& top = *e.gui->window;
  double steps = 0;
  for (auto _ : state) {
    const std::vector<std::uint32_t> before = e.hl->shown(top);
    // The page not shown now.
    const int page = e.gui->pages[1].container->visible ? 0 : 1;
    e.hl->waits.clear();
    const double start = bench::cpu_seconds();
    input(e, page);
    int ticks = 0;
    std::size_t waits_before_last = 0;
    do {
      waits_before_last = e.hl->waits.size();
      e.step();
      ++ticks;
    } while (e.hl->shown(top) == before && ticks < 100);
    const double took = bench::cpu_seconds() - start;
    if (e.hl->shown(top) == before) {
      state.SkipWithError("the input never showed");
      break;
    }
    // The last step's wait comes after the frame that showed the input.
    const int waited_ms =
        std::accumulate(e.hl->waits.begin(), e.hl->waits.begin() + std::ptrdiff_t(waits_before_last), 0);
    state.SetIterationTime(took + waited_ms / 1000.0);
    steps += ticks;
  }
  state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(input_to_presented_frame, tab_click, &click_tab)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(input_to_presented_frame, key, &ctrl_digit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
