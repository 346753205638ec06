// Bitmaps page figures: opening the "Bitmap menu" and its largest group, moving a tile slider to a
// presented frame, switching catalogue entries, and the menu description build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_menu.h"
#include "editor/bitmap_menu.h"
#include "editor/bitmaps_page.h"
#include "editor/gui.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "gui/dropbox.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"

namespace {

const navero_edit::bitmaps_t& catalogue() {
  static const auto built = [] {
    qo::output_capture_t quiet;
    auto c = std::make_unique<navero_edit::bitmaps_t>();
    c->build(fixture::build_rom(1));
    return c;
  }();
  return *built;
}

using bench::window_fixture_t;

// Goal: at most 5 ms.
void BM_open_bitmap_menu(benchmark::State& state) {
  window_fixture_t w;
  auto* d = w.add_menu({96, 108, 192, 122}, 0, navero_edit::bitmap_menu_description(catalogue()));
  bench::open_and_close(state, *d, w.root->context());
}
BENCHMARK(BM_open_bitmap_menu)->Unit(benchmark::kMicrosecond);

qo::gui::dropbox_t* header_in(qo::gui::dropbox_t& d, const std::string& name) {
  if (!d.popup) return nullptr;
  std::vector<qo::gui::element_t*> todo{&d.popup->root()};
  while (!todo.empty()) {
    qo::gui::element_t* e = todo.back();
    todo.pop_back();
    if (e->name == name) return dynamic_cast<qo::gui::dropbox_t*>(e);
    for (auto* c : e->children) todo.push_back(c);
  }
  return nullptr;
}

// The way a user reaches the largest group: the menu, its "bitmaps" header, then
// "combat" (90 items in four columns). Goal: at most 5 ms for the three popups.
void BM_open_bitmap_menu_to_largest_group(benchmark::State& state) {
  window_fixture_t w;
  auto* d = w.add_menu({96, 108, 192, 122}, 0, navero_edit::bitmap_menu_description(catalogue()));
  auto& ctx = w.root->context();
  for (auto _ : state) {
    d->enter(ctx);
    qo::gui::dropbox_t* top = header_in(*d, "bitmaps");
    top->enter(d->popup->context());
    qo::gui::dropbox_t* group = header_in(*top, "bitmaps.combat");
    group->enter(top->popup->context());
    benchmark::DoNotOptimize(group->popup.get());
    group->leave(top->popup->context());
    top->leave(d->popup->context());
    d->leave(ctx);
  }
}
BENCHMARK(BM_open_bitmap_menu_to_largest_group)->Unit(benchmark::kMicrosecond);

void BM_bitmap_menu_description(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(navero_edit::bitmap_menu_description(catalogue()).size());
}
BENCHMARK(BM_bitmap_menu_description)->Unit(benchmark::kMicrosecond);

// The editor with the fixture cartridge, showing the bitmaps page.
struct editor_fixture_t {
  editor_fixture_t() {
    qo::platform::use_headless();
    folder = fixture::temp_folder("bench-bitmaps");
    fixture::write_file(folder + "fixture.sfc", fixture::build_rom(1));
    qo::output_capture_t quiet;
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    gui = std::make_unique<navero_edit::gui_t>(navero_edit::initial_files_t{folder, "fixture.sfc", "", ""});
    gui->build_ui();
    gui->tick();
    gui->on_tab(gui->pages[3].tab, 0);
    gui->tick();
    page = dynamic_cast<navero_edit::bitmaps*>(gui->pages[3].page.get());
  }
  ~editor_fixture_t() {
    gui.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  std::unique_ptr<navero_edit::gui_t> gui;
  navero_edit::bitmaps* page = nullptr;
};

// The largest grid (32 x 32 tiles of 8 planes), one tile further each time, up to the
// presented frame. Goal: at most 2 ms.
void BM_tile_slider_to_presented_frame(benchmark::State& state) {
  editor_fixture_t e;
  e.page->tile_planes->input_value(8);
  e.page->tile_width->input_value(32);
  e.page->tile_height->input_value(32);
  // Above the lowest address any range update allows (0x64100 / 64).
  const float low = 7000;
  e.page->tile_address->input_value(low);
  e.gui->tick();
  float at = low;
  for (auto _ : state) {
    at = at + 1 > low + 1000 ? low : at + 1;
    e.page->tile_address->input_value(at);
    e.gui->tick();
  }
  if (e.page->tile_address->value < low) state.SkipWithError("the slider did not move");
}
BENCHMARK(BM_tile_slider_to_presented_frame)->Unit(benchmark::kMicrosecond);

// Through the index slider, up to the presented frame. Goal: at most 1 ms.
void BM_switch_catalogue_entry(benchmark::State& state) {
  editor_fixture_t e;
  qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
  const std::int32_t count = e.gui->data().catalogue->count;
  std::int32_t n = 0;
  for (auto _ : state) {
    n = (n + 37) % count;
    e.page->index_slider->input_value(float(n));
    e.gui->tick();
  }
}
BENCHMARK(BM_switch_catalogue_entry)->Unit(benchmark::kMicrosecond);

}  // namespace
