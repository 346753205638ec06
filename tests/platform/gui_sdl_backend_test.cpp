// The SDL backend's translation of mouse, wheel and key events, fed with synthetic SDL events
// under SDL's dummy video driver (no display needed).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window.h"

namespace {

namespace platform = qo::platform;

// The handler stores a copy of the window's input state with each event, so each entry keeps the
// state as it was for that event.
struct seen_t {
  int event;
  platform::input_state_t input;
};

class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::set_backend(platform::make_sdl_backend());
    // Shared state and scale are reset here and again in TearDown, so no test sees what an earlier
    // one left behind.
    platform::state() = {};
    platform::set_scale(1);
    window = std::make_unique<platform::window_t>(platform::kind_main, "sdl test", qo::rect_t<int>{0, 0, 200, 100},
                                                  nullptr, [this](platform::window_t& w, int event) {
                                                    seen.push_back({event, w.input});
                                                    return -1;
                                                  });
    ASSERT_TRUE(window->create());
    auto* native = static_cast<SDL_Window*>(window->native_handle());
    ASSERT_NE(native, nullptr);
    // Every synthetic event carries this ID in its windowID, so the backend delivers it to this
    // window.
    id = SDL_GetWindowID(native);
    window->pump();  // the window's own start-up events
    // Cleared so the start-up events never show up in what deliver returns.
    seen.clear();
  }
  void TearDown() override {
    // The window is destroyed while the SDL backend is still set; only then is the backend
    // dropped.
    window.reset();
    platform::set_scale(1);
    platform::state() = {};
    platform::set_backend(nullptr);
  }

  // Pushes the events, pumps, and returns what the handler saw of the wanted kinds.
  std::vector<seen_t> deliver(std::vector<SDL_Event> events, std::vector<int> wanted) {
    // SDL_PushEvent returns 1 on success; on failure SDL's error text is shown.
    for (auto& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    seen.clear();
    window->pump();
    std::vector<seen_t> out;
    // The result keeps the order in which the events arrived; the order of the wanted kinds does
    // not matter.
    for (const auto& s : seen)
      for (int w : wanted)
        if (s.event == w) out.push_back(s);
    return out;
  }

  SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  SDL_Event button(bool down, Uint8 which, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  SDL_Event wheel(float notches, int x, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = int(notches);
    // int(notches) truncates 1.5 to 1, yet WheelInNotches expects 1.5, so the fractional amount
    // has to come from preciseY.
    e.wheel.preciseY = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
  }
  SDL_Event key(bool down, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    // The key symbol is taken from SDL's current keymap for the scancode, so the two always agree.
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    return e;
  }

  std::unique_ptr<platform::window_t> window;
  Uint32 id = 0;
  std::vector<seen_t> seen;
};

TEST_F(SdlBackend, MouseButtonsAndMotion) {
  using namespace platform;
  const int buttons[] = {event_left_down,    event_left_up,       event_left_double, event_middle_down,
                         event_middle_up,    event_middle_double, event_right_down,  event_right_up,
                         event_right_double, event_mouse_move};
  std::vector<int> all(std::begin(buttons), std::end(buttons));
  // The second left press has clicks 2 and must come out as left_double instead of left_down; the
  // right release at 0,0 must report 0,0 with right off; the X1 press must produce nothing.
  auto got = deliver({motion(30, 40), button(true, SDL_BUTTON_LEFT, 31, 41), button(false, SDL_BUTTON_LEFT, 32, 42),
                      button(true, SDL_BUTTON_LEFT, 32, 42, 2), button(false, SDL_BUTTON_LEFT, 32, 42, 2),
                      button(true, SDL_BUTTON_MIDDLE, 1, 2), button(false, SDL_BUTTON_MIDDLE, 1, 2),
                      button(true, SDL_BUTTON_RIGHT, 199, 99), button(true, SDL_BUTTON_RIGHT, 199, 99, 2),
                      button(false, SDL_BUTTON_RIGHT, 0, 0), button(true, SDL_BUTTON_X1, 5, 5)},
                     all);
  struct want_t {
    int event, x, y;
    bool left, middle, right, double_click;
  };
  const want_t want[] = {
      {event_mouse_move, 30, 40, false, false, false, false},  {event_left_down, 31, 41, true, false, false, false},
      {event_left_up, 32, 42, false, false, false, false},     {event_left_double, 32, 42, true, false, false, true},
      {event_left_up, 32, 42, false, false, false, false},     {event_middle_down, 1, 2, false, true, false, false},
      {event_middle_up, 1, 2, false, false, false, false},     {event_right_down, 199, 99, false, false, true, false},
      {event_right_double, 199, 99, false, false, true, true}, {event_right_up, 0, 0, false, false, false, false},
      // The fourth button is not one of ours: nothing.
  };
  // Checking the count first makes the X1 press fail the test if it produces any event, and keeps
  // the indexing below in range.
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k].event, want[k].event);
    EXPECT_EQ(got[k].input.mouse_x, want[k].x);
    EXPECT_EQ(got[k].input.mouse_y, want[k].y);
    EXPECT_EQ(got[k].input.left, want[k].left);
    EXPECT_EQ(got[k].input.middle, want[k].middle);
    EXPECT_EQ(got[k].input.right, want[k].right);
    EXPECT_EQ(got[k].input.double_click, want[k].double_click);
  }
}

TEST_F(SdlBackend, WheelInNotches) {
  auto got = deliver({wheel(1, 10, 20), wheel(-2, 11, 21), wheel(1.5f, 12, 22), wheel(1, 13, 23, true)},
                     {platform::event_wheel});
  const struct {
    float notches;
    int x, y;
  } want[] = {{1, 10, 20}, {-2, 11, 21}, {1.5f, 12, 22}, {-1, 13, 23}};  // flipped: the other way
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].input.wheel, want[k].notches) << k;
    EXPECT_EQ(got[k].input.mouse_x, want[k].x) << k;
    EXPECT_EQ(got[k].input.mouse_y, want[k].y) << k;
  }
}

// At presentation scale 2 a window pixel is two screen pixels: positions are divided, rounding
// towards minus infinity (just outside the left edge is -1, not 0).
TEST_F(SdlBackend, ScaledPositions) {
  platform::set_scale(2);
  // Traced: 61/2 gives 30 and 41/2 gives 20; -1/2 gives -1 and -3/2 gives -2 because the division
  // rounds down; 399,199 gives 199,99; the wheel at 7,9 gives 3,4.
  auto got = deliver({motion(61, 41), motion(-1, -3), button(true, SDL_BUTTON_LEFT, 399, 199), wheel(1, 7, 9)},
                     {platform::event_mouse_move, platform::event_left_down, platform::event_wheel});
  const int want[][2] = {{30, 20}, {-1, -2}, {199, 99}, {3, 4}};
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].input.mouse_x, want[k][0]) << k;
    EXPECT_EQ(got[k].input.mouse_y, want[k][1]) << k;
  }
}

// Key codes: the named special keys, letters as capitals, digits, F1-F16 from 112, punctuation 0.
// The handler here handles nothing, so every key that makes a character (32 to 126, shifted as
// on a US layout) also gives a character event.
TEST_F(SdlBackend, KeysAndCharacters) {
  using namespace platform;
  // Function keys count up from 112: F1 is 112, F12 is 112 + 11 = 123, F16 is 127.
  const struct {
    SDL_Scancode sc;
    Uint16 mod;
    int code;       // key down code; 0: no key event
    int character;  // character event; 0: none
  } cases[] = {
      {SDL_SCANCODE_A, KMOD_NONE, 'A', 'a'},          {SDL_SCANCODE_Z, KMOD_LSHIFT, 'Z', 'Z'},
      {SDL_SCANCODE_1, KMOD_NONE, '1', '1'},          {SDL_SCANCODE_1, KMOD_RSHIFT, '1', '!'},
      {SDL_SCANCODE_0, KMOD_NONE, '0', '0'},          {SDL_SCANCODE_SPACE, KMOD_NONE, 32, ' '},
      {SDL_SCANCODE_F1, KMOD_NONE, 112, 0},           {SDL_SCANCODE_F12, KMOD_NONE, 123, 0},
      {SDL_SCANCODE_F16, KMOD_NONE, 127, 0},          {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 0},
      {SDL_SCANCODE_TAB, KMOD_NONE, 163, 0},          {SDL_SCANCODE_RETURN, KMOD_NONE, 13, 0},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, 0},      {SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 0},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 20, 0},      {SDL_SCANCODE_RCTRL, KMOD_RCTRL, 21, 0},
      {SDL_SCANCODE_LALT, KMOD_LALT, 164, 0},         {SDL_SCANCODE_PAGEUP, KMOD_NONE, 161, 0},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 162, 0},     {SDL_SCANCODE_END, KMOD_NONE, 130, 0},
      {SDL_SCANCODE_HOME, KMOD_NONE, 131, 0},         {SDL_SCANCODE_LEFT, KMOD_NONE, 132, 0},
      {SDL_SCANCODE_UP, KMOD_NONE, 133, 0},           {SDL_SCANCODE_RIGHT, KMOD_NONE, 134, 0},
      {SDL_SCANCODE_DOWN, KMOD_NONE, 135, 0},         {SDL_SCANCODE_INSERT, KMOD_NONE, 140, 0},
      {SDL_SCANCODE_DELETE, KMOD_NONE, 141, 0},       {SDL_SCANCODE_KP_0, KMOD_NONE, 143, 0},
      {SDL_SCANCODE_KP_9, KMOD_NONE, 152, 0},         {SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 153, 0},
      {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 158, 0},    {SDL_SCANCODE_GRAVE, KMOD_NONE, 160, '`'},
      {SDL_SCANCODE_SEMICOLON, KMOD_NONE, 0, ';'},    {SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, 0, ':'},
      {SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0, '?'},      {SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, 0, '['},
      {SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, 0, '"'},
  };
  // Characters come from the keys only while the system's text input is off; with it on they
  // arrive as text events of their own.
  SDL_StopTextInput();
  // Each case is one press and one release, delivered separately, so events from one case never
  // mix with the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.sc) + std::string(c.mod ? " with modifier" : ""));
    auto got = deliver({key(true, c.sc, c.mod)}, {event_key_down, event_key_repeat, event_char});
    std::size_t at = 0;
    if (c.code) {
      ASSERT_GT(got.size(), at);
      EXPECT_EQ(got[at].event, event_key_down);
      EXPECT_EQ(got[at].input.key, c.code);
      // A first press reports active as false; RepeatAndModifiers checks that a repeat reports it
      // as true.
      EXPECT_FALSE(got[at].input.active);
      ++at;
    }
    if (c.character) {
      ASSERT_GT(got.size(), at);
      EXPECT_EQ(got[at].event, event_char);
      EXPECT_EQ(got[at].input.key, c.character);
      ++at;
    }
    EXPECT_EQ(got.size(), at);
    // The release carries no modifier, yet it must give the same code as the press, 0 for
    // punctuation as well.
    auto up = deliver({key(false, c.sc, KMOD_NONE)}, {event_key_up});
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].input.key, c.code);
  }
  // Text input is turned back on so the following tests start with SDL's default.
  SDL_StartTextInput();
}

TEST_F(SdlBackend, RepeatAndModifiers) {
  using namespace platform;
  // The repeat carries only Ctrl, so shift on its input must be false: modifiers are read again
  // from each event and not kept from the press.
  auto got = deliver({key(true, SDL_SCANCODE_B, KMOD_LCTRL | KMOD_LSHIFT), key(true, SDL_SCANCODE_B, KMOD_LCTRL, true)},
                     {event_key_down, event_key_repeat});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].event, event_key_down);
  EXPECT_TRUE(got[0].input.ctrl);
  EXPECT_TRUE(got[0].input.shift);
  EXPECT_FALSE(got[0].input.alt);
  EXPECT_EQ(got[1].event, event_key_repeat);
  EXPECT_TRUE(got[1].input.active);
  EXPECT_TRUE(got[1].input.ctrl);
  EXPECT_FALSE(got[1].input.shift);
  EXPECT_EQ(got[1].input.key, 'B');
}

}  // namespace
