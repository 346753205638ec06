// A headless window with a toolkit root for control tests, a tiny font with one solid
// glyph, and helpers to find elements and read pixels.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/font.h"
#include "gui/dropbox.h"
#include "gui/element.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace harness {

namespace platform = qo::platform;

// A font whose every glyph is a solid block 3 wide and 5 high: ascent 4, descent 1.
inline std::unique_ptr<qo::font_t> block_font() {
  // Each glyph is a 3-pixel-wide slice of one opaque black strip; characters 33 to 126 map to
  // slices at (c - 33) * 3, so 'A' (65) starts at x 96.
  auto f = std::make_unique<qo::font_t>();
  f->ascent = 4;
  f->descent = 1;
  f->height = 5;
  f->space = 2;
  f->glyph_image.size(3 * 94, 5, 4);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3 * 94; ++x) f->glyph_image.row32(y)[x] = 0xFF000000u;
  for (int c = 33; c <= 126; ++c) {
    f->glyphs[std::size_t(c)] = {0, 3, 1};
    f->glyph_positions[std::size_t(c)] = (c - 33) * 3;
  }
  f->loaded = true;
  return f;
}

// Stores every notification with the control's value and, for a dropbox with a selection, the
// selected item's name; other sources record 0 and an empty name.
struct recorder_t : qo::gui::notifier_t {
  struct call_t {
    qo::gui::element_t* source;
    int code;
    float value;
    std::string selected;
  };
  std::vector<call_t> calls;
  void notify(qo::gui::element_t* source, int code) override {
    auto* c = dynamic_cast<qo::gui::control_t*>(source);
    auto* d = dynamic_cast<qo::gui::dropbox_t*>(source);
    calls.push_back(
        {source, code, c ? c->value : 0.0f, d && d->selected_item ? d->selected_item->name : std::string()});
  }
};

class controls_test : public ::testing::Test {
 public:
  static constexpr int width = 320, height = 200;
  void SetUp() override {
    hl = &platform::use_headless();
    top = std::make_unique<platform::window_t>(
        platform::kind_main, "test", qo::rect_t<int>{100, 100, 100 + width, 100 + height}, nullptr,
        [this](platform::window_t& w, int event) {
          // Only key events and the wheel are handed to the toolkit root, after copying the
          // window's input state onto its surface; anything else, or any event before root exists,
          // returns -1.
          bool keys = event >= platform::event_key_down && event <= platform::event_char;
          if (!root || (!keys && event != platform::event_wheel)) return -1;
          root->surface()->input = w.input;
          return root->route(event);
        });
    ASSERT_TRUE(top->create());
    root = std::make_unique<qo::gui::window_t>(top.get(), qo::rect_t<int>{0, 0, width, height}, nullptr, "root");
    top->show();
  }
  void TearDown() override {
    // root is reset first because it was built on top's window, so it must go before top does.
    root.reset();
    top.reset();
  }
  template <typename T>
  T* add(T* e) {
    // Elements are attached under the root's root element, and the pointer is returned for the
    // test to keep using.
    root->root().add_child(e);
    return e;
  }
  // Each input helper ends in a frame, pumping the window and then rendering, so values and pixels
  // reflect the input when it returns.
  void frame() {
    top->pump();
    root->render();
  }
  void move(int x, int y) {
    hl->mouse_move(*top, x, y);
    frame();
  }
  void down(int button = platform::button_left, bool dbl = false) {
    hl->button(*top, button, true, dbl);
    frame();
  }
  void up(int button = platform::button_left) {
    hl->button(*top, button, false);
    frame();
  }
  void click(int x, int y, int button = platform::button_left) {
    move(x, y);
    down(button);
    up(button);
  }
  void tap(int vk) {
    hl->tap(*top, vk);
    frame();
  }
  void type(const std::string& text) {
    // Only lower-case letters, digits and space are typed; any other character is skipped, so
    // "a-b" taps a then b.
    for (char c : text) {
      if (c >= 'a' && c <= 'z') tap(platform::vk_a + (c - 'a'));
      else if (c >= '0' && c <= '9') tap(platform::vk_0 + (c - '0'));
      else if (c == ' ') tap(platform::vk_space);
    }
  }
  // The surface pixel at a window position, as the last render left it.
  std::uint32_t pixel(int x, int y) { return root->painter().surface().at(x, y); }

  platform::headless_t* hl = nullptr;
  std::unique_ptr<platform::window_t> top;
  std::unique_ptr<qo::gui::window_t> root;
};

// The first element named `name` below e (depth first).
inline qo::gui::element_t* find(qo::gui::element_t* e, const std::string& name) {
  // Searches depth first, checking e before its children; a null start yields null.
  if (!e) return nullptr;
  if (e->name == name) return e;
  for (auto* c : e->children)
    if (auto* f = find(c, name)) return f;
  return nullptr;
}

}  // namespace harness
