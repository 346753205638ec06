// Where windows open: the scale that fits the work area, the console beside the editor, and
// console lines wider than the window.
#include <gtest/gtest.h>

#include <string>

#include "editor/console_window.h"
#include "gui/console_lines.h"
#include "gui/console_view.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {

namespace platform = qo::platform;
using qo::rect_t;

TEST(window_placement, a_scale_that_does_not_fit_the_work_area_becomes_the_largest_that_does) {
  struct {
    rect_t<int> screen, work;  // work empty: the whole screen
    int wanted, chosen;
  } cases[] = {
      {{0, 0, 1280, 800}, {}, 2, 1},                  // 1400 x 880 is wider and taller than the screen
      {{0, 0, 1920, 1080}, {}, 2, 2},                 // 1400 x 880 fits
      {{0, 0, 1920, 1080}, {}, 3, 2},                 // 2100 x 1320 does not
      {{0, 0, 1920, 1080}, {0, 0, 1920, 900}, 2, 1},  // a panel leaves 900 rows: 880 plus a title bar is too tall
      {{0, 0, 3840, 2160}, {0, 32, 3840, 2160}, 4, 4},
      {{0, 0, 640, 480}, {}, 1, 1},  // never below 1, even when 1 does not fit
  };
  auto& hl = platform::use_headless();
  for (const auto& c : cases) {
    hl.screen = c.screen;
    hl.work_area = c.work;
    EXPECT_EQ(platform::fitting_scale(700, 440, c.wanted), c.chosen) << c.screen.right << " " << c.wanted;
  }
  hl.screen = {0, 0, 1920, 1080};
  hl.work_area = {};
}

TEST(window_placement, the_console_opens_beside_then_below_then_where_it_covers_least) {
  const int w = 812, h = 440;
  struct {
    const char* what;
    rect_t<int> main, area, expected;
  } cases[] = {
      {"right", {100, 100, 800, 540}, {0, 0, 1920, 1080}, {808, 100, 1620, 540}},
      {"left", {1000, 100, 1700, 540}, {0, 0, 1920, 1080}, {180, 100, 992, 540}},
      {"right, slid up into the work area", {100, 700, 800, 1040}, {0, 0, 1920, 1080}, {808, 640, 1620, 1080}},
      {"below", {290, 100, 990, 540}, {0, 0, 1280, 1100}, {290, 580, 1102, 1020}},
      {"above", {290, 600, 990, 1040}, {0, 0, 1280, 1100}, {290, 120, 1102, 560}},
      // 1280 x 800: no room anywhere; a corner of the work area covers least, below the main
      // window's upper third (its menu).
      {"least covered, menu clear", {290, 180, 990, 620}, {0, 0, 1280, 800}, {0, 360, 812, 800}},
      {"least covered, menu clear (1280 x 1024)", {292, 312, 992, 752}, {0, 0, 1280, 1024}, {0, 584, 812, 1024}},
      {"least covered, main at the top left", {0, 0, 700, 440}, {0, 0, 1280, 800}, {468, 360, 1280, 800}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navero_edit::place_beside(c.main, w, h, c.area), c.expected) << c.what;
  }
}

std::string tabbed(int width) {
  std::string s(1, '\t');
  s.append(std::size_t(width), 'x');
  return s;
}

TEST(window_placement, a_console_line_wider_than_the_view_wraps) {
  qo::gui::console_lines_t lines;
  qo::gui::console_view_t view({0, 0, 200, 300}, &lines);
  const int columns = view.columns();
  ASSERT_GT(columns, 4);
  struct {
    std::string text;
    int rows;
  } cases[] = {
      {"short", 1},
      {"", 1},
      {std::string(std::size_t(columns), 'x'), 1},
      {std::string(std::size_t(columns) + 1, 'x'), 2},
      {std::string(std::size_t(columns) * 3, 'x'), 3},
      {tabbed(columns - 8), 1},  // a tab takes eight cells
      {tabbed(columns - 7), 2},
  };
  for (const auto& c : cases) {
    lines.clear();
    lines.append(c.text + "\n");
    EXPECT_EQ(view.line_rows(lines.first()), c.rows) << c.text.size();
  }
  // Following the end keeps the last line's last row in view.
  lines.clear();
  for (int i = 0; i < 200; ++i) lines.append(std::string(std::size_t(columns) * 2, 'y') + "\n");
  view.animate();
  const int shown_rows = 2 * int(lines.end() - view.top());
  EXPECT_LE(shown_rows, view.rows());
  EXPECT_GT(shown_rows, view.rows() - 2);
  EXPECT_TRUE(view.at_end());
}

}  // namespace
