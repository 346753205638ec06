// Fuzz: the dropbox description parser and popup layout, every header's popup included.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gui/menu_language.h"

namespace {

// Lays out one popup and, a bounded number of times, the popups of its headers.
void walk(std::string_view d, const qo::gui::menu_style_t& style, std::size_t from, int depth, int& budget) {
  auto m = qo::gui::layout_menu(d, style, from, [](qo::gui::menu_builder_t& b, qo::gui::menu_layout_t& l) {
    qo::gui::menu_entry_t e;
    e.rect = b.place_item();
    l.entries.push_back(e);
  });
  if (m.width < 0 || m.height < 0 || m.width > qo::gui::menu_builder_t::max_size ||
      m.height > qo::gui::menu_builder_t::max_size)
    __builtin_trap();
  for (const auto& e : m.entries) {
    if (e.kind != qo::gui::menu_entry_t::kind_header || depth > 8 || --budget < 0) continue;
    qo::gui::menu_style_t sub = e.sub;
    sub.modifiers = style.modifiers;
    walk(d, sub, e.block, depth + 1, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  std::string_view d(reinterpret_cast<const char*>(data) + 1, size - 1);
  qo::gui::menu_style_t style;
  style.dropbox_width = 120;
  style.modifiers = {(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
  style.has_value = (data[0] & 8) != 0;
  style.value = float(data[0] >> 4);
  style.scale = (data[0] & 0x80) ? 1.5f : 1.0f;
  int budget = 64;
  walk(d, style, 0, 0, budget);
  return 0;
}
