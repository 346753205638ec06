// The sampler scene in a real SDL window under Xvfb shows what the headless backend drew.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/headless.h"
#include "tests/gui/sampler_scene.h"
#include "tests/smoke/x_session.h"

// This program (with the window layer's smoke tests) opens real windows in its own process: under the sanitizers the X
// and GL libraries report leaks of their own at exit (our code's are checked by the headless tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace smoke;
namespace platform = qo::platform;

std::vector<std::uint32_t> headless_picture(const qo::bitmap_t* picture) {
  auto& hl = platform::use_headless();
  platform::window_t top(platform::kind_main, "sampler", {0, 0, sampler::width, sampler::height});
  top.create();
  qo::gui::window_t root(&top, {0, 0, sampler::width, sampler::height}, nullptr, "sampler");
  sampler::build(root, picture);
  root.render();
  return hl.shown(top);
}

TEST(SamplerSmoke, RealWindowShowsTheScene) {
  SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "wmctrl", "xdotool", "import");
  std::string xdotool = find_program("xdotool"), import = find_program("import");
  auto picture = sampler::make_picture();
  std::vector<std::uint32_t> expected = headless_picture(picture.get());

  x_session_t session;
  std::string failed = session.start();
  ASSERT_TRUE(failed.empty()) << failed;
  platform::set_backend(platform::make_sdl_backend());
  platform::set_scale(1);
  std::size_t same = 0, total = expected.size();
  {
    platform::window_t top(platform::kind_main, "Navero sampler", {0, 0, sampler::width, sampler::height});
    ASSERT_TRUE(top.create());
    qo::gui::window_t root(&top, {0, 0, sampler::width, sampler::height}, nullptr, "sampler");
    sampler::build(root, picture.get());
    root.surface()->show();
    top.show();
    unsigned long window = 0;
    auto end = clock_type::now() + std::chrono::seconds(20);
    while (clock_type::now() < end && same * 100 < total * 99) {
      root.render();
      top.pump();
      if (!window) window = find_window(xdotool, "Navero sampler", std::chrono::seconds(1));
      if (!window) continue;
      root.surface()->present_all();
      std::optional<frame_t> frame = grab(import, window);
      if (!frame || frame->width != sampler::width || frame->height != sampler::height) continue;
      same = 0;
      for (std::size_t i = 0; i < total; ++i) {
        std::uint32_t c = expected[i];
        const unsigned char* rgb = &frame->rgb[i * 3];
        if (rgb[0] == (c >> 16 & 0xFF) && rgb[1] == (c >> 8 & 0xFF) && rgb[2] == (c & 0xFF)) ++same;
      }
    }
    ASSERT_NE(window, 0u) << "no window titled \"Navero sampler\"";
  }
  platform::use_headless();  // closes the SDL side
  EXPECT_GE(same * 100, total * 99) << same << " of " << total << " pixels as drawn";
}

}  // namespace
