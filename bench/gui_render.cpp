// Rendering a 700 x 440 element tree with all layers and the background cache:
// a full redraw (goal: at most 1 ms) and one hovered control's redraw (goal: at most 50 us).
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/window.h"
#include "platform/headless.h"

namespace {

using qo::rect_t;
using namespace qo::gui;

// A box as the editor's forms draw it: flat, rounded or four-corner shaded, optionally blended.
class box_t : public element_t {
 public:
  enum style_t { flat, rounded, shaded };
  box_t(const rect_t<int>& r, int layer_, style_t s, std::uint32_t c, bool blend = false)
      : element_t(r), style_(s), colour_(c), blend_(blend) {
    layer = layer_;
  }
  void draw(gui_context_t& ctx) override {
    painter_t& p = *ctx.painter;
    p.mode.blend = blend_;
    switch (style_) {
      case flat: p.fill(rect, colour_); break;
      case rounded:
        p.fill_alpha_rounded(rect, {6, 6, 6, 6}, 255);
        p.mode.by_dest_alpha = true;
        p.fill(rect, colour_);
        break;
      case shaded: p.gradient_rounded(rect, {0, 12, 12, 12}, {colour_, colour_, 0xFF4C4C4C, 0xFF333333}); break;
    }
  }

 private:
  style_t style_;
  std::uint32_t colour_;
  bool blend_;
};

// A button-like control: a rounded face with a gloss strip and a hover highlight.
class button_t : public control_t {
 public:
  explicit button_t(const rect_t<int>& r) : control_t(r, nullptr, 0) {
    left_button = true;
    hoverable = true;
    hover_highlight = true;
  }
  void draw(gui_context_t& ctx) override {
    painter_t& p = *ctx.painter;
    p.fill_rounded(rect, {6, 6, 6, 6}, 0xFF808080);
    p.mode.blend = true;
    p.fill_rounded({rect.left, rect.top, rect.right, rect.top + 5}, {6, 6, 0, 0}, 0x10FFFFFF);
    p.mode = {};
    element_t::draw(ctx);
  }
};

struct scene_t {
  qo::platform::headless_t* hl;
  std::unique_ptr<qo::platform::window_t> top;
  std::unique_ptr<window_t> root;
  button_t* hovered = nullptr;

  scene_t() {
    hl = &qo::platform::use_headless();
    top = std::make_unique<qo::platform::window_t>(qo::platform::kind_main, "bench", rect_t<int>{0, 0, 700, 440});
    top->create();
    root = std::make_unique<window_t>(top.get(), rect_t<int>{0, 0, 700, 440}, nullptr, "bench");
    auto* bg = new box_t({0, 0, 700, 440}, 0, box_t::flat, 0xFF29333D);
    root->root().add_child(bg);
    auto* page = new box_t({4, 86, 696, 436}, 0, box_t::shaded, 0xFF808080);
    bg->add_child(page);
    auto* form = new element_container_t({0, 0, 692, 350});
    form->outline = true;
    page->add_child(form);
    // Content: 12 x 8 labels on layer 2; controls: 60 buttons; overlays: a blended strip per row.
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 12; ++col)
        form->add_child(new box_t({4 + col * 57, 4 + row * 42, 56 + col * 57, 18 + row * 42}, 2, box_t::flat,
                                  0xFF202020 + std::uint32_t(col * 8)));
      for (int col = 0; col < 8; ++col) {
        auto* b = new button_t({4 + col * 85, 20 + row * 42, 84 + col * 85, 40 + row * 42});
        form->add_child(b);
        if (row == 3 && col == 3) hovered = b;
      }
      form->add_child(new box_t({0, 40 + row * 42, 692, 42 + row * 42}, 4, box_t::flat, 0x30FFFFFF, true));
    }
    root->render();
  }
};

void BM_full_window_render(benchmark::State& state) {
  scene_t s;
  for (auto _ : state) {
    s.root->full_redraw();
    s.root->render();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_full_window_render)->Unit(benchmark::kMicrosecond);

// The same, with the background cache rebuilt too (as after a page switch).
void BM_full_window_render_with_cache_rebuild(benchmark::State& state) {
  scene_t s;
  for (auto _ : state) {
    s.root->relayout();
    s.root->full_redraw();
    s.root->render();
  }
}
BENCHMARK(BM_full_window_render_with_cache_rebuild)->Unit(benchmark::kMicrosecond);

void BM_hovered_control_redraw(benchmark::State& state) {
  scene_t s;
  button_t* b = s.hovered;
  for (auto _ : state) {
    b->hovered = !b->hovered;
    b->invalidate();
    s.root->render();
  }
}
BENCHMARK(BM_hovered_control_redraw)->Unit(benchmark::kMicrosecond);

}  // namespace
