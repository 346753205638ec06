// The main window's fixed layout, tabs, slot buttons and status texts.
#include <gtest/gtest.h>

#include "foundation/font.h"
#include "gui/box.h"
#include "gui/button.h"
#include "gui/image.h"
#include "gui/text_metrics.h"
#include "tests/editor/editor_harness.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
using qo::rect_t;
namespace gui = qo::gui;

TEST(editor_layout, build_table_rectangles) {
  editor_t ed;
  // w10 is the width of ten M's and sizes the slot buttons: save1 spans 4 to w10 + 8, save2 starts
  // 4 pixels after it, and the init button is three widths of Init plus 4.
  const int w10 = gui::text_width(qo::default_font(), "MMMMMMMMMM");
  const int init_w = 3 * gui::text_width(qo::default_font(), "Init") + 4;
  struct row_t {
    const char* name;
    rect_t<int> rect;
  };
  const row_t rows[] = {
      {"background", {0, 0, 700, 440}},
      {"menu", {4, 4, 124, 34}},
      {"Menu", {4, 4, 124, 34}},
      {"save1", {4, 38, w10 + 8, 68}},
      {"save2", {w10 + 12, 38, 2 * w10 + 16, 68}},
      {"saveinit", {2 * w10 + 20, 38, 2 * w10 + 20 + init_w, 68}},
      {"title", {87, 4, 612, 68}},
      {"logo", {253, 4, 445, 68}},
      {"rom status", {128, 4, 208, 17}},
      {"sram status", {128, 21, 208, 34}},
      {"page box", {4, 86, 696, 436}},
  };
  for (const auto& r : rows) {
    gui::element_t* e = ed.find(r.name);
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(e->rect, r.rect) << r.name;
  }
  // Tabs of 169 pixels, 2 apart, above the page box.
  ASSERT_EQ(ed.gui->pages.size(), 4u);
  // Tab i starts at 4 + 171i and is 169 wide, so tab 3 spans 517 to 686, inside the 4..696 page
  // box, with its bottom meeting the box's top at 86.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ed.gui->pages[std::size_t(i)].tab->rect, (rect_t<int>{4 + 171 * i, 72, 4 + 171 * i + 169, 86})) << i;
  // The four page containers fill the page box.
  auto* box = ed.find_as<gui::box_t>("page box");
  ASSERT_EQ(box->children.size(), 4u);
  const char* labels[] = {"Status", "Characters", "Provinces", "Bitmaps"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box->children[std::size_t(i)]->name, labels[i]);
    // All four containers share the page box's whole rectangle instead of dividing it.
    EXPECT_EQ(box->children[std::size_t(i)]->rect, (rect_t<int>{4, 86, 696, 436}));
  }
  // The window's 700 by 440 matches the background row above.
  EXPECT_EQ(ed.gui->window->rect.width(), 700);
  EXPECT_EQ(ed.gui->window->rect.height(), 440);
  EXPECT_EQ(ed.gui->window->title, "Navero Editor");
}

}  // namespace
