// Shared by the menu benchmarks: a headless window to hold a menu, and the open-and-close loop.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gui/dropbox.h"
#include "gui/window.h"
#include "platform/headless.h"

namespace bench {

struct window_fixture_t {
  window_fixture_t() {
    qo::platform::use_headless();
    top = std::make_unique<qo::platform::window_t>(qo::platform::kind_main, "bench", qo::rect_t<int>{0, 0, 700, 440});
    top->create();
    root = std::make_unique<qo::gui::window_t>(top.get(), qo::rect_t<int>{0, 0, 700, 440}, nullptr, "root");
  }

  // A menu button on the window, drawn once so that its first opening finds the window ready.
  qo::gui::dropbox_t* add_menu(qo::rect_t<int> place, int id, const std::string& description) {
    auto* d = new qo::gui::dropbox_t(place, nullptr, id, description);
    root->root().add_child(d);
    root->render();
    return d;
  }

  std::unique_ptr<qo::platform::window_t> top;
  std::unique_ptr<qo::gui::window_t> root;
};

// Each iteration opens the menu's popup and closes it again.
inline void open_and_close(benchmark::State& state, qo::gui::dropbox_t& menu, qo::gui::gui_context_t& ctx) {
  for (auto _ : state) {
    menu.enter(ctx);
    benchmark::DoNotOptimize(menu.popup.get());
    menu.leave(ctx);
  }
}

}  // namespace bench
