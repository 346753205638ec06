// The characters and provinces pages on the fixture cartridge and save: characters refresh
// (goal: at most 0.5 ms), provinces paint_map (2 ms) and build_index_map (5 ms) on the
// 224 x 136 map, and a redraw of either page (1 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/characters_page.h"
#include "editor/gui.h"
#include "editor/province_page.h"
#include "foundation/system.h"
#include "graphics/rom_files.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"

namespace {

using navero_edit::characters;
using navero_edit::province;

// The editor on the headless backend with the fixture files loaded and the tab shown.
struct editor_t {
  explicit editor_t(int tab) {
    qo::platform::use_headless();
    qo::output_capture_t quiet;
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    gui = std::make_unique<navero_edit::gui_t>();
    navero_edit::load_rom_data(gui->data, fixture::as_file(fixture::build_rom(1)), "", "fixture.sfc");
    gui->data.take_sram_data(fixture::as_file(fixture::build_sram(1)), "fixture.srm");
    gui->build_ui();
    gui->root->surface()->show();
    gui->window->show();
    page_container = gui->pages[std::size_t(tab)].container;
    gui->on_tab(gui->pages[std::size_t(tab)].tab, 0);
    for (int i = 0; i < 3; ++i) gui->tick();
  }
  std::unique_ptr<navero_edit::gui_t> gui;
  qo::gui::element_container_t* page_container = nullptr;
};

void characters_refresh(benchmark::State& state) {
  editor_t ed(1);
  auto* page = dynamic_cast<characters*>(ed.gui->pages[1].page.get());
  int i = 0;
  for (auto _ : state) {
    // A new record each time, with the list names rebuilt: the page's heaviest refresh.
    page->selected = ++i % characters::record_count;
    page->names_stale = true;
    page->refresh();
  }
}
BENCHMARK(characters_refresh)->Unit(benchmark::kMicrosecond);

void provinces_paint_map(benchmark::State& state) {
  editor_t ed(2);
  auto* page = dynamic_cast<province*>(ed.gui->pages[2].page.get());
  for (auto _ : state) {
    page->paint_map();
    benchmark::DoNotOptimize(page->map.pixels);
  }
}
BENCHMARK(provinces_paint_map)->Unit(benchmark::kMicrosecond);

void provinces_build_index_map(benchmark::State& state) {
  editor_t ed(2);
  auto* page = dynamic_cast<province*>(ed.gui->pages[2].page.get());
  for (auto _ : state) {
    page->index_map.release();
    page->build_index_map();
    benchmark::DoNotOptimize(page->index_map.pixels);
  }
}
BENCHMARK(provinces_build_index_map)->Unit(benchmark::kMicrosecond);

void page_redraw(benchmark::State& state) {
  const int tab = int(state.range(0));
  editor_t ed(tab);
  // The page's area drawn again over the kept background, as after a selection change.
  for (auto _ : state) {
    ed.gui->root->invalidate_rect(ed.page_container->rect);
    ed.gui->root->render();
  }
}
BENCHMARK(page_redraw)->Arg(1)->Arg(2)->ArgName("tab")->Unit(benchmark::kMicrosecond);

}  // namespace
