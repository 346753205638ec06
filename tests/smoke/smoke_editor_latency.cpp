// The editor in a real window answers a click at once: the window captured again and again
// after a click on a tab shows the new page well within half a second (the capture itself
// takes some tens of milliseconds), without the pointer moving afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/smoke/editor_session.h"

namespace {

using namespace smoke;

class editor_latency_smoke : public editor_session_t {
 public:
  editor_latency_smoke() : editor_session_t("smoke-editor-latency") {}

  // The page area (below the tabs) of a capture of the window.
  std::optional<std::vector<unsigned char>> page_area(unsigned long window) {
    std::optional<frame_t> f = grab(import, window);
    if (!f || f->width < 700 || f->height < 440) return std::nullopt;
    std::vector<unsigned char> area;
    for (int y = 90; y < 430; ++y) {
      const auto row = f->rgb.begin() + std::ptrdiff_t(3 * (std::size_t(y) * std::size_t(f->width) + 8));
      area.insert(area.end(), row, row + 3 * 684);
    }
    return area;
  }
  // A capture of the page area that two captures in a row agree on.
  std::optional<std::vector<unsigned char>> settled(unsigned long window) {
    std::optional<std::vector<unsigned char>> last = page_area(window);
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::optional<std::vector<unsigned char>> now = page_area(window);
      if (now && last && *now == *last) return now;
      last = now;
    }
    return std::nullopt;
  }

  std::string import = find_program("import");
};

TEST_F(editor_latency_smoke, a_click_on_a_tab_shows_its_page_within_half_a_second) {
  SMOKE_REQUIRE_TOOLS("import");
  const unsigned long window = start_editor({rom, sram}, "game.srm - Navero Editor");
  ASSERT_NE(window, 0u) << errors();
  const int tab_y = 79;
  const int tab_x[] = {4 + 171 * 2 + 84, 4 + 171 * 1 + 84, 4 + 84};  // Provinces, Characters, Status
  for (int x : tab_x) {
    SCOPED_TRACE(x);
    // The pointer rests on the tab first: what its hover changes is drawn before the click.
    move(window, {x, tab_y}, std::chrono::milliseconds(300));
    const std::optional<std::vector<unsigned char>> before = settled(window);
    ASSERT_TRUE(before) << "the window does not settle";
    const auto clicked = clock_type::now();
    ASSERT_TRUE(xdo({"click", "1"}));
    std::optional<std::chrono::milliseconds> shown;
    while (!shown && clock_type::now() - clicked < std::chrono::seconds(3)) {
      // Counted to the start of the capture that first shows the change: the one before it
      // may have been taken right before the change, so this can be one capture late, never
      // early; a loaded machine makes captures slow, not the click's frame.
      const auto capture = clock_type::now();
      std::optional<std::vector<unsigned char>> now = page_area(window);
      if (now && *now != *before) shown = std::chrono::duration_cast<std::chrono::milliseconds>(capture - clicked);
    }
    ASSERT_TRUE(shown) << "the page did not change";
    RecordProperty("click_to_capture_ms_at_x" + std::to_string(x), int(shown->count()));
    EXPECT_LT(shown->count(), 500) << "the click showed only after " << shown->count() << " ms";
  }
  ASSERT_EQ(fixture::run_program({session.wmctrl, "-c", "game.srm - Navero Editor"}).status, 0);
  const std::optional<int> status = editor.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
}

}  // namespace
