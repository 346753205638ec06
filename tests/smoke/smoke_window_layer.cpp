// The window layer on a real X display with a window manager: a dropbox popup opened and
// closed a thousand times leaves the program running and answering input, an X error
// does not end the program, the screensaver stays allowed and desktop dialogs know the
// window to attach to.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "gui/dropbox.h"
#include "gui/window.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/smoke/x_session.h"

namespace {

using namespace smoke;
namespace platform = qo::platform;
using qo::rect_t;

class WindowLayerSmoke : public ::testing::Test {
 public:
  void SetUp() override {
    SMOKE_REQUIRE_TOOLS("Xvfb", "openbox", "wmctrl", "xdotool");
    std::string failed = session.start();
    ASSERT_TRUE(failed.empty()) << failed;
    ::unsetenv("SDL_VIDEODRIVER");
    platform::set_backend(platform::make_sdl_backend());
    platform::state() = platform::layer_state_t{};
    platform::set_scale(1);
    top = std::make_unique<platform::window_t>(platform::kind_main, "Navero layer", rect_t<int>{0, 0, 300, 200});
    ASSERT_TRUE(top->create());
    root = std::make_unique<qo::gui::window_t>(top.get(), rect_t<int>{0, 0, 300, 200}, nullptr, "root");
    root->surface()->show();
    top->show();
    window = find_window(session.xdotool, "Navero layer", std::chrono::seconds(20));
    ASSERT_NE(window, 0u);
  }
  void TearDown() override {
    root.reset();
    top.reset();
    platform::use_headless();  // closes the SDL side
  }
  void frame() {
    root->render();
    top->pump();
    platform::wake_at(platform::now_ms() + 2);
    platform::wait_frame(1);
  }

  x_session_t session;
  std::unique_ptr<platform::window_t> top;
  std::unique_ptr<qo::gui::window_t> root;
  unsigned long window = 0;
};

TEST_F(WindowLayerSmoke, AThousandPopupsLeaveTheProgramAnswering) {
  auto* d = new qo::gui::dropbox_t({10, 10, 130, 40}, nullptr, 2, "[60x18]Load=0,Save,Quit,");
  root->root().add_child(d);
  root->render();
  for (int i = 0; i < 1000; ++i) {
    d->enter(root->context());
    ASSERT_TRUE(d->is_open()) << "opening " << i;
    frame();
    d->close();
    frame();
  }
  // Still answering: a pointer move made by another program reaches the toolkit.
  auto moved = fixture::run_program({session.xdotool, "mousemove", "--window", std::to_string(window), "77", "55"});
  ASSERT_EQ(moved.status, 0) << moved.err;
  auto end = clock_type::now() + std::chrono::seconds(10);
  while (clock_type::now() < end && !(root->context().mouse_x == 77 && root->context().mouse_y == 55)) frame();
  EXPECT_EQ(root->context().mouse_x, 77);
  EXPECT_EQ(root->context().mouse_y, 55);
}

TEST_F(WindowLayerSmoke, AnXErrorIsReportedAndSurvived) {
  // A request to a window that does not exist, on a connection of this process: Xlib's
  // default handler would end the process here.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  ASSERT_NE(x11, nullptr);
  auto open_display = reinterpret_cast<void* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
  auto map = reinterpret_cast<int (*)(void*, unsigned long)>(::dlsym(x11, "XMapWindow"));
  auto sync = reinterpret_cast<int (*)(void*, int)>(::dlsym(x11, "XSync"));
  auto close_display = reinterpret_cast<int (*)(void*)>(::dlsym(x11, "XCloseDisplay"));
  ASSERT_TRUE(open_display && map && sync && close_display);
  void* display = open_display(session.display.c_str());
  ASSERT_NE(display, nullptr);
  testing::internal::CaptureStderr();
  map(display, 0x3ffffffUL);
  sync(display, 0);
  std::string said = testing::internal::GetCapturedStderr();
  close_display(display);
  ::dlclose(x11);
  EXPECT_NE(said.find("X error 3"), std::string::npos) << said;  // BadWindow
  frame();
  EXPECT_TRUE(top->running);
}

TEST_F(WindowLayerSmoke, TheScreensaverStaysAllowed) { EXPECT_TRUE(SDL_IsScreenSaverEnabled()); }

TEST_F(WindowLayerSmoke, DesktopDialogsAttachToTheMainWindow) {
  EXPECT_EQ(platform::backend().dialog_parent(), window);
}

}  // namespace
