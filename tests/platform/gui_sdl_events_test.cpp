// The SDL backend's handling of SDL's own events, under SDL's dummy video driver: typed
// text, keys a handler took, the close-then-quit pair, double clicks and popup windows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {

using qo::rect_t;
namespace platform = qo::platform;
using platform::window_t;

class SdlEvents : public ::testing::Test {
 public:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::set_backend(platform::make_sdl_backend());
    platform::state() = platform::layer_state_t{};
    platform::set_scale(1);
    top = std::make_unique<window_t>(platform::kind_main, "main", rect_t<int>{0, 0, 200, 100}, nullptr,
                                     [this](window_t& w, int event) {
                                       events.push_back(event);
                                       if (event == platform::event_char) chars.push_back(w.input.key);
                                       if (event == platform::event_key_down) return key_answer;
                                       if (event == platform::event_close) return close_answer;
                                       return 0;
                                     });
    ASSERT_TRUE(top->create());
    id = SDL_GetWindowID(static_cast<SDL_Window*>(top->native_handle()));
    top->pump();
    events.clear();
  }
  void TearDown() override {
    top.reset();
    platform::use_headless();  // closes SDL's video
  }

  void key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
  }
  void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  void window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  void press(int x, int y, Uint32 ms) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;  // SDL's own count, with its 32-pixel radius
    e.button.x = x;
    e.button.y = y;
    e.button.timestamp = ms;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
  }
  int count(int event) const { return int(std::count(events.begin(), events.end(), event)); }

  std::unique_ptr<window_t> top;
  Uint32 id = 0;
  std::vector<int> events, chars;
  int key_answer = -1, close_answer = 0;
};

TEST_F(SdlEvents, TypedCharactersComeFromTextInput) {
  // The key labelled A on a French keyboard sits where a US keyboard has Q.
  key(SDL_SCANCODE_Q, true);
  text("a");
  key(SDL_SCANCODE_Q, false);
  key(SDL_SCANCODE_2, true);
  text("\xC3\xA9");  // e acute on the 2 key
  key(SDL_SCANCODE_2, false);
  top->pump();
  EXPECT_EQ(chars, (std::vector<int>{'a', 0xE9}));
  EXPECT_EQ(count(platform::event_key_down), 2);

  // A key its handler took types nothing; the next key types again.
  chars.clear();
  key_answer = 0;
  key(SDL_SCANCODE_S, true);
  text("s");
  key(SDL_SCANCODE_S, false);
  top->pump();
  key_answer = -1;
  key(SDL_SCANCODE_D, true);
  text("d");
  top->pump();
  EXPECT_EQ(chars, (std::vector<int>{'d'}));
}

TEST_F(SdlEvents, ACloseTheHandlerRefusedIsNotAskedAgainByTheQuitAfterIt) {
  close_answer = 1;
  window_event(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  top->pump();
  EXPECT_EQ(count(platform::event_close), 1);
  EXPECT_TRUE(top->running);
  // A quit of its own (a signal, the session ending) asks.
  close_answer = 0;
  SDL_PushEvent(&quit);
  top->pump();
  EXPECT_EQ(count(platform::event_close), 2);
  EXPECT_FALSE(top->running);
}

TEST_F(SdlEvents, DoubleClicksNeedTheSamePlace) {
  press(10, 10, 1000);
  press(10, 28, 1100);  // the next menu row
  press(11, 29, 1200);
  top->pump();
  EXPECT_EQ(count(platform::event_left_down), 2);
  EXPECT_EQ(count(platform::event_left_double), 1);
}

TEST_F(SdlEvents, PopupsReuseTheirNativeWindow) {
  void* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    window_t popup(platform::kind_popup, "menu", {10 + i, 10, 60 + 10 * i, 40});
    ASSERT_TRUE(popup.create());
    popup.show();
    auto* native = static_cast<SDL_Window*>(popup.native_handle());
    if (i == 0) first = native;
    EXPECT_EQ(native, first);
    int w = 0;
    SDL_GetWindowSize(native, &w, nullptr);
    EXPECT_EQ(w, 50 + 9 * i);
    EXPECT_TRUE(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN);
    top->pump();
  }
  // Two open at once need two.
  window_t a(platform::kind_popup, "menu", {0, 0, 10, 10}), b(platform::kind_popup, "menu", {0, 0, 10, 10});
  ASSERT_TRUE(a.create() && b.create());
  EXPECT_NE(a.native_handle(), b.native_handle());
  EXPECT_TRUE(a.native_handle() == first || b.native_handle() == first);
}

TEST_F(SdlEvents, PopupsKeepTheirPlaceAtScaleTwo) {
  // The window manager put the main window at an odd physical position.
  auto* main_native = static_cast<SDL_Window*>(top->native_handle());
  SDL_SetWindowPosition(main_native, 101, 51);
  platform::set_scale(2);
  top->rect = {50, 25, 250, 125};  // what its move event leaves, divided by the scale
  window_t popup(platform::kind_popup, "menu", {60, 35, 80, 45});
  ASSERT_TRUE(popup.create());
  int x = 0, y = 0;
  SDL_GetWindowPosition(static_cast<SDL_Window*>(popup.native_handle()), &x, &y);
  EXPECT_EQ(x, 101 + 2 * 10);
  EXPECT_EQ(y, 51 + 2 * 10);
  popup.set_rect({70, 45, 90, 55});
  SDL_GetWindowPosition(static_cast<SDL_Window*>(popup.native_handle()), &x, &y);
  EXPECT_EQ(x, 101 + 2 * 20);
  platform::set_scale(1);
}

}  // namespace
