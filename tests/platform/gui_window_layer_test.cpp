// Window layer: key codes and characters, event routing to windows, timers, paints,
// focus, capture, dialogs and message boxes, through the headless backend; the desktop
// dialog tools through stand-in programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/file_dialog.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "tests/support/fixture.h"
#include "tests/support/sandbox.h"

namespace {

using qo::rect_t;
namespace platform = qo::platform;
using platform::window_t;

// Each case pairs a virtual key with the code key_code returns. Named keys have their own codes.
// Digits and capitals pass through unchanged. The numpad digits run on from 143, so numpad 9 is
// 143 + 9 = 152. f1 to f16 span 112 to 127. Unlisted punctuation and values outside the table (0,
// 255, -1, 1000) give 0.
TEST(KeyTable, NamedKeysAndThePassThroughRange) {
  struct case_t {
    int vk, code;
  };
  // clang-format off
  const case_t cases[] = {
      {platform::vk_back, 8},       {platform::vk_tab, 163},      {platform::vk_return, 13},
      {platform::vk_shift, 20},     {platform::vk_control, 21},   {platform::vk_alt, 164},
      {platform::vk_pause, 23},     {platform::vk_caps_lock, 24}, {platform::vk_escape, 27},
      {platform::vk_page_up, 161},  {platform::vk_page_down, 162},{platform::vk_end, 130},
      {platform::vk_home, 131},     {platform::vk_left, 132},     {platform::vk_up, 133},
      {platform::vk_right, 134},    {platform::vk_down, 135},     {platform::vk_select, 136},
      {platform::vk_insert, 140},   {platform::vk_delete, 141},   {platform::vk_help, 142},
      {platform::vk_numpad0, 143},  {platform::vk_numpad0 + 9, 152}, {platform::vk_multiply, 153},
      {platform::vk_add, 154},      {platform::vk_separator, 155},{platform::vk_subtract, 156},
      {platform::vk_decimal, 157},  {platform::vk_divide, 158},   {platform::vk_grave, 160},
      {platform::vk_space, 32},     {'0', '0'},                   {'9', '9'},
      {'A', 'A'},                   {'Z', 'Z'},                   {platform::vk_f1, 112},
      {platform::vk_f16, 127},      {platform::vk_semicolon, 0},  {platform::vk_slash, 0},
      {platform::vk_apostrophe, 0}, {0, 0},                       {255, 0},
      {-1, 0},                      {1000, 0},
  };
  // clang-format on
  for (const auto& k : cases) EXPECT_EQ(platform::key_code(k.vk), k.code) << "key " << k.vk;
}

// A window with a handler that records every event and the key of key events.
struct recorder_t {
  // Every event number the handler saw, in arrival order; count() searches it.
  std::vector<int> events;
  // The input key of each event whose number lies from event_key_down through event_char. The
  // cases below show that key down, character and key up events all land here, in that order.
  std::vector<int> keys;
  // A copy of the window's input state at each event, parallel to events, so inputs[i] belongs to
  // events[i].
  std::vector<platform::input_state_t> inputs;
  // Returned for key down and key repeat events. With -1 the character event follows the key down;
  // with 0 the key counts as handled and no character comes, as the cases in
  // CharactersFollowUnhandledKeysOnly show.
  int key_down_result = -1;
  // The lambda captures this, so the recorder must outlive any window holding the handler.
  // Assigning rec = {} keeps the object at the same address.
  platform::handler_t handler() {
    return [this](window_t& w, int event) {
      events.push_back(event);
      inputs.push_back(w.input);
      if (event >= platform::event_key_down && event <= platform::event_char) keys.push_back(w.input.key);
      // Every other event gets 0, including event_close, which lets the window stop running.
      return event == platform::event_key_down || event == platform::event_key_repeat ? key_down_result : 0;
    };
  }
  // Unlike rec = {}, clear keeps key_down_result as it was.
  void clear() {
    events.clear();
    keys.clear();
    inputs.clear();
  }
  int count(int event) const { return int(std::count(events.begin(), events.end(), event)); }
};

// Each test gets the headless backend and a created main window "top" at (100, 50)-(300, 150). Its
// client area is 200 by 100, as the surface and child-rectangle checks below show.
class Layer : public ::testing::Test {
 public:
  void SetUp() override {
    // The backend is reached through this reference for scripting input, the clock, dialogs and
    // the screen; hl keeps its address.
    hl = &platform::use_headless();
    top =
        std::make_unique<window_t>(platform::kind_main, "top", rect_t<int>{100, 50, 300, 150}, nullptr, rec.handler());
    // create delivers event_create to the handler at once, before any pump, as the next check
    // shows. The log is then cleared so each test starts empty.
    ASSERT_TRUE(top->create());
    EXPECT_EQ(rec.events, (std::vector<int>{platform::event_create}));
    rec.clear();
  }
  platform::headless_t* hl = nullptr;
  recorder_t rec;
  std::unique_ptr<window_t> top;
};

// A key's character event is sent only when the handler leaves the key down unhandled. The
// character follows the shift state, for example 'a' without shift and '!' for shift with '1'.
TEST_F(Layer, CharactersFollowUnhandledKeysOnly) {
  struct case_t {
    int vk;
    bool shift;
    int handled;            // what the handler returns for the key down
    std::vector<int> keys;  // keys of the key down, character and key up events
  };
  const std::vector<case_t> cases = {
      {'A', false, -1, {'A', 'a', 'A'}},  // not handled: its character follows
      {'A', true, -1, {'A', 'A', 'A'}},
      {'A', false, 0, {'A', 'A'}},  // handled: no character
      {'1', true, -1, {'1', '!', '1'}},
      {platform::vk_minus, true, 0, {'_', 0}},  // code 0: no key down, a character anyway
      {platform::vk_apostrophe, true, 0, {'"', 0}},
      {platform::vk_grave, true, -1, {160, '~', 160}},
      {platform::vk_left, false, -1, {132, 132}},  // no character for the arrows
      {platform::vk_return, false, -1, {13, 13}},
  };
  for (const auto& k : cases) {
    // The reset puts key_down_result back to -1. The handler is made again and the case's result
    // set after it, so each case starts from the same state.
    rec = {};
    top->handler = rec.handler();
    rec.key_down_result = k.handled;
    // The second flag is shift, as the cases show; the other two stay false.
    hl->modifiers(false, k.shift, false);
    // tap queues a press and a release; nothing reaches the handler until the pump.
    hl->tap(*top, k.vk);
    top->pump();
    EXPECT_EQ(rec.keys, k.keys) << "key " << k.vk << " shift " << k.shift;
  }
  // Auto-repeat reports event 10 with the repeat flag in the input state.
  rec = {};
  top->handler = rec.handler();
  rec.key_down_result = 0;
  // With both flags true, the press counts as an auto-repeat. The handler returns 0 and vk_left
  // has no character, so event_key_repeat alone arrives.
  hl->key(*top, platform::vk_left, true, true);
  top->pump();
  ASSERT_EQ(rec.events, (std::vector<int>{platform::event_key_repeat}));
  EXPECT_TRUE(rec.inputs[0].active);
}

// Mouse input over the main window goes to its surface child instead of the window's own handler.
// Once a popup holds the capture, the same input goes to the popup, translated into its
// coordinates.
TEST_F(Layer, MouseGoesToTheSurfaceOrTheCaptureInItsCoordinates) {
  recorder_t srec, crec;
  // An empty rectangle for a surface makes create size it to the parent's client area.
  window_t surface(platform::kind_surface, "surface", {}, top.get(), srec.handler());
  ASSERT_TRUE(surface.create());
  EXPECT_EQ(surface.rect, (rect_t<int>{0, 0, 200, 100}));  // covers the parent's client area
  // A top-level popup at screen (150, 100)-(200, 140), away from the point the mouse will use.
  window_t popup(platform::kind_popup, "menu", rect_t<int>{150, 100, 200, 140}, nullptr, crec.handler());
  ASSERT_TRUE(popup.create());
  srec.clear();
  crec.clear();

  hl->mouse_move(*top, 60, 70);
  // The fourth argument marks a double click, which arrives as event_left_double rather than a
  // plain left down. Its position comes from the preceding mouse_move.
  hl->button(*top, platform::button_left, true, true);
  top->pump();
  ASSERT_EQ(srec.events, (std::vector<int>{platform::event_mouse_move, platform::event_left_double}));
  EXPECT_EQ(srec.inputs[1].mouse_x, 60);
  EXPECT_TRUE(srec.inputs[1].left);
  EXPECT_TRUE(srec.inputs[1].double_click);
  // The main window's own handler sees none of it.
  EXPECT_TRUE(rec.events.empty());

  // With the capture held by the popup, the same move arrives in the popup's coordinates.
  popup.capture_mouse();
  EXPECT_TRUE(hl->captured);
  hl->mouse_move(*top, 60, 70);  // screen (160, 120)
  hl->button(*top, platform::button_right, true);
  top->pump();
  ASSERT_EQ(crec.events, (std::vector<int>{platform::event_mouse_move, platform::event_right_down}));
  // The popup origin is (150, 100), so screen (160, 120) becomes (160 - 150, 120 - 100) = (10,
  // 20).
  EXPECT_EQ(crec.inputs[0].mouse_x, 10);
  EXPECT_EQ(crec.inputs[0].mouse_y, 20);
  // The left press from earlier was never released, so the state shows both buttons down.
  EXPECT_TRUE(crec.inputs[1].left && crec.inputs[1].right);
  popup.release_capture();
  EXPECT_FALSE(hl->captured);
}

TEST_F(Layer, FocusSendsKeysToTheTextEntryWindowAndBack) {
  recorder_t erec;
  window_t entry(platform::kind_text_entry, "entry", rect_t<int>{10, 10, 60, 24}, top.get(), erec.handler());
  ASSERT_TRUE(entry.create());
  erec.clear();
  // Activation brings event_activate and then event_focus_gained to the activated window.
  hl->activate(*top, true);
  top->pump();
  EXPECT_EQ(rec.events, (std::vector<int>{platform::event_activate, platform::event_focus_gained}));
  // set_focus takes effect without a pump: the old holder gets focus_lost and the entry gets
  // focus_gained.
  entry.set_focus();
  EXPECT_EQ(rec.events.back(), platform::event_focus_lost);
  EXPECT_EQ(erec.events, (std::vector<int>{platform::event_focus_gained}));
  hl->tap(*top, 'Q');
  top->pump();
  // Keys tapped at the main window reach the focused entry: key down, character, key up.
  EXPECT_EQ(erec.keys, (std::vector<int>{'Q', 'q', 'Q'}));
  // return_focus hands focus back: the entry loses it and the main window gains it.
  entry.return_focus();
  EXPECT_EQ(erec.events.back(), platform::event_focus_lost);
  EXPECT_EQ(rec.events.back(), platform::event_focus_gained);
  rec.keys.clear();
  hl->tap(*top, 'Q');
  top->pump();
  EXPECT_EQ(rec.keys.size(), 3u);
  // The child rectangle (10, 10)-(60, 24) is offset by the parent's origin (100, 50).
  EXPECT_EQ(entry.screen_window_rect(), (rect_t<int>{110, 60, 160, 74}));
}

TEST_F(Layer, TimersFollowTheClock) {
  // A period of 100 ms on the backend's clock.
  top->set_timer(100);
  // At 99 ms the period has not run out, so no tick.
  hl->advance(99);
  top->pump();
  EXPECT_EQ(rec.count(platform::event_timer), 0);
  hl->advance(1);
  top->pump();
  // A second pump at the same clock time adds no tick.
  top->pump();
  EXPECT_EQ(rec.count(platform::event_timer), 1);
  hl->advance(1000);  // a late pump ticks once, not ten times
  top->pump();
  EXPECT_EQ(rec.count(platform::event_timer), 2);
  // A period of 0 stops the timer.
  top->set_timer(0);
  hl->advance(1000);
  top->pump();
  EXPECT_EQ(rec.count(platform::event_timer), 2);
}

// All rectangles invalidated between pumps are joined into a single paint of their bounding
// rectangle.
TEST_F(Layer, InvalidatedRectanglesArriveAsOnePaint) {
  top->invalidate({10, 10, 20, 20});
  top->invalidate({30, 5, 40, 15});
  top->invalidate({190, 90, 400, 400});  // cut to the client area
  top->pump();
  ASSERT_EQ(rec.count(platform::event_paint), 1);
  // The union of (10,10)-(20,20), (30,5)-(40,15) and the clipped (190,90)-(200,100) is left 10,
  // top 5, right 200, bottom 100.
  EXPECT_EQ(rec.inputs.back().paint_rect, (rect_t<int>{10, 5, 200, 100}));
  // The paint clears the pending region, so the next pump paints nothing.
  top->pump();
  EXPECT_EQ(rec.count(platform::event_paint), 1);
}

TEST_F(Layer, CloseClearsRunningAndPresentingShowsPixels) {
  std::fill(top->buffer.begin(), top->buffer.end(), 0xFF112233u);
  rect_t<int> part{0, 0, 2, 1};
  // present copies only the listed rectangles. (0,0)-(2,1) covers pixels 0 and 1 of the first row,
  // so pixel 2 stays 0.
  top->present(&part, 1);
  EXPECT_EQ(hl->shown(*top)[0], 0xFF112233u);
  EXPECT_EQ(hl->shown(*top)[2], 0u);
  EXPECT_TRUE(top->running);
  // The close request reaches the handler on the pump. Its 0 answer lets the window stop running.
  hl->close(*top);
  top->pump();
  EXPECT_EQ(rec.events, (std::vector<int>{platform::event_close}));
  EXPECT_FALSE(top->running);
  // destroy_native delivers event_destroy at once.
  top->destroy_native();
  EXPECT_EQ(rec.events.back(), platform::event_destroy);
}

TEST_F(Layer, FileDialogsAndMessageBoxesAnswerFromTheScript) {
  // Answers are used one per dialog call, in order: a chosen path, then a cancel.
  hl->dialog_answers = {std::string("/tmp/a.rom"), std::nullopt};
  std::string name = "game.rom";
  // The filter is tab-separated pairs of description and patterns, ending with a tab. name goes in
  // as the suggested name and is replaced by the choice.
  EXPECT_TRUE(top->file_dialog(false, "Load ROM", "ROM files\t*.rom;*.sfc\t", name));
  EXPECT_EQ(name, "/tmp/a.rom");
  ASSERT_EQ(hl->dialog_calls.size(), 1u);
  // The backend logs each call with the name it was given and whether it was a save dialog.
  EXPECT_EQ(hl->dialog_calls[0].name, "game.rom");
  EXPECT_FALSE(hl->dialog_calls[0].save);
  name = "keep";
  // A cancel returns false and leaves name untouched.
  EXPECT_FALSE(top->file_dialog(true, "Save", "", name));
  EXPECT_EQ(name, "keep");

  // The scripted 2 answers the first box. The second box has no script and only its default
  // button, so it answers 0.
  hl->box_answers = {2};
  EXPECT_EQ(platform::message_box("Quit", "Save changes?", {"Save", "Discard", "Stay"}), 2);
  EXPECT_EQ(platform::message_box("Note", "done"), 0);
  ASSERT_EQ(hl->boxes.size(), 2u);
  EXPECT_EQ(hl->boxes[0].text, "Save changes?");
}

TEST_F(Layer, AFailedSaveDialogIsShownOnceMoreWithoutTheName) {
  // The first dialog call fails with this code. A save dialog is then shown again with an empty
  // name, and the second call takes the scripted answer.
  hl->dialog_failures = {0x3002};
  hl->dialog_answers = {std::string("/tmp/b.srm")};
  std::string name = "bad:name.srm";
  EXPECT_TRUE(top->file_dialog(true, "Save SRAM", "", name));
  ASSERT_EQ(hl->dialog_calls.size(), 2u);
  EXPECT_EQ(hl->dialog_calls[1].name, "");
  EXPECT_EQ(name, "/tmp/b.srm");
  // A save that succeeds on the second try shows no message box.
  EXPECT_TRUE(hl->boxes.empty());

  // Failing twice, or an open dialog failing once, is reported in a message box.
  for (bool save : {true, false}) {
    hl->boxes.clear();
    // Two failures make the second save try fail too. An open dialog is not retried, so its first
    // failure is already reported.
    hl->dialog_failures = {0x3002, 0x3002};
    name = "x.srm";
    EXPECT_FALSE(top->file_dialog(save, "T", "", name));
    ASSERT_EQ(hl->boxes.size(), 1u);
    EXPECT_EQ(hl->boxes[0].title, "wnd::win32::openfiledialog()");
    // The error code is written in hexadecimal with a 0x prefix.
    EXPECT_EQ(hl->boxes[0].text, "The dialog function reported error 0x3002");
  }
}

// A desktop dialog that could not run says so and then asks with our own dialog; a
// cancel in the desktop dialog is an answer and asks nothing more.
platform::dialog_result_t own_dialog(bool, const std::string&, const std::string&, std::string& name, bool) {
  // Ignores its arguments and always chooses the same path.
  name = "/tmp/own choice.srm";
  return {platform::dialog_result_t::chosen, 0};
}

TEST_F(Layer, ADialogThatCouldNotRunFallsBackToOurOwn) {
  // The fallback setting is global, so the test resets it to nullptr at the end.
  platform::set_fallback_dialog(&own_dialog);
  std::string name = "pre.srm";
  // Error 2 counts as a dialog that could not run. Its box shows "0x2", and own_dialog then
  // supplies the name.
  hl->dialog_failures = {2};
  EXPECT_TRUE(top->file_dialog(false, "Load", "", name));
  EXPECT_EQ(name, "/tmp/own choice.srm");
  ASSERT_EQ(hl->boxes.size(), 1u);
  EXPECT_EQ(hl->boxes[0].text, "The dialog function reported error 0x2");
  hl->boxes.clear();
  name = "pre.srm";
  // A cancel from the desktop dialog returns false and shows no box.
  hl->dialog_answers = {std::nullopt};
  EXPECT_FALSE(top->file_dialog(false, "Load", "", name));
  EXPECT_TRUE(hl->boxes.empty());
  platform::set_fallback_dialog(nullptr);
}

TEST_F(Layer, ScaleAndScreenSize) {
  hl->screen = {0, 0, 1920, 1080};
  platform::set_scale(2);
  // At scale 2, the 1920 by 1080 screen reads as 960 by 540.
  EXPECT_EQ(platform::screen_size(), (rect_t<int>{0, 0, 960, 540}));
  // A scale of 0 is read back as 1.
  platform::set_scale(0);
  EXPECT_EQ(platform::scale(), 1);
  // The parent of a top-level window is the whole screen, here at scale 1.
  EXPECT_EQ(top->parent_rect(), (rect_t<int>{0, 0, 1920, 1080}));
  // A second screen keeps its origin, for centring on it.
  hl->screen = {1920, 0, 3840, 1080};
  platform::set_scale(2);
  // The origin is divided by the scale as well: 1920 / 2 = 960 and 3840 / 2 = 1920.
  EXPECT_EQ(platform::screen_size(), (rect_t<int>{960, 0, 1920, 540}));
  // The scale is global, so it is restored for the tests that follow.
  platform::set_scale(1);
}

TEST_F(Layer, DefaultScaleFollowsTheDesktopWithinTheScreen) {
  struct case_t {
    const char* gdk_scale;
    rect_t<int> screen;
    int expected;
  };
  const case_t cases[] = {
      {"", {0, 0, 1920, 1080}, 1},                                 // the largest that takes at most three quarters
      {"", {0, 0, 3840, 2160}, 3},  {"2", {0, 0, 3840, 2160}, 2},  // the desktop's factor
      {"3", {0, 0, 2560, 1440}, 2},                                // but never more than fits
      {"x", {0, 0, 1024, 768}, 1},
  };
  for (const auto& k : cases) {
    ::setenv("GDK_SCALE", k.gdk_scale, 1);
    hl->screen = k.screen;
    // The content is 700 by 440. On 3840 by 2160, three quarters is 2880 by 1620. Scale 3 gives
    // 2100 by 1320, which fits; scale 4 gives 1760 in height, which does not. On 2560 by 1440 the
    // limit is 1920 by 1080, so the desktop's 3 (2100 wide) drops to 2.
    EXPECT_EQ(platform::default_scale(700, 440), k.expected) << k.gdk_scale << " " << k.screen.width();
  }
  ::unsetenv("GDK_SCALE");
}

TEST_F(Layer, TypedTextArrivesAsOneCharacterPerCodePoint) {
  struct case_t {
    std::string text;
    std::vector<int> keys;
  };
  const std::vector<case_t> cases = {
      {"a1", {'a', '1'}},
      {"\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},  // e acute, euro sign
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"a\tb\x7F", {'a', 'b'}},      // control characters come as keys
      {"\xC3", {0xFFFD}},            // cut short
      {"\xC0\xAFx", {0xFFFD, 'x'}},  // overlong
      {"\xAFy", {0xFFFD, 'y'}},      // a stray continuation byte
  };
  for (const auto& k : cases) {
    rec = {};
    top->handler = rec.handler();
    // The string is read as UTF-8. Each code point arrives as one event_char, with the code point
    // as its key.
    hl->text(*top, k.text);
    top->pump();
    EXPECT_EQ(rec.keys, k.keys) << k.text;
    // The character count equals the number of recorded keys, so text produces no key down or key
    // up events.
    EXPECT_EQ(rec.count(platform::event_char), int(k.keys.size()));
  }
  // Text goes where the keys go: the window holding the focus.
  recorder_t erec;
  window_t entry(platform::kind_text_entry, "entry", {0, 0, 10, 10}, top.get(), erec.handler());
  ASSERT_TRUE(entry.create());
  // Typed text follows the keyboard focus, so "7" lands on the entry.
  entry.set_focus();
  erec.clear();
  rec.clear();
  hl->text(*top, "7");
  top->pump();
  EXPECT_EQ(erec.keys, (std::vector<int>{'7'}));
  EXPECT_TRUE(rec.keys.empty());
}

// A nonzero answer to event_close keeps the window running; 0 lets it stop. Each close request
// asks the handler again.
TEST_F(Layer, ACloseTheHandlerRefusesLeavesTheWindowRunning) {
  int answer = 1;
  int asked = 0;
  top->handler = [&](window_t&, int event) {
    if (event != platform::event_close) return 0;
    ++asked;
    return answer;
  };
  hl->close(*top);
  top->pump();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(top->running);
  answer = 0;
  hl->close(*top);
  top->pump();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(top->running);
}

TEST_F(Layer, WheelOverAPopupReachesItsSurface) {
  recorder_t srec;
  // The popup has no handler of its own.
  window_t popup(platform::kind_popup, "menu", {400, 400, 500, 500});
  ASSERT_TRUE(popup.create());
  // The surface fills the popup, as a surface fills its parent.
  window_t surface(platform::kind_surface, "menu", {}, &popup, srec.handler());
  ASSERT_TRUE(surface.create());
  srec.clear();
  hl->mouse_move(popup, 10, 20);
  hl->wheel(popup, -2);
  // Pumping the main window also delivers the events queued for the popup. The wheel reaches the
  // surface at the last mouse position (10, 20).
  top->pump();
  ASSERT_EQ(srec.count(platform::event_wheel), 1);
  EXPECT_EQ(srec.inputs.back().wheel, -2);
  EXPECT_EQ(srec.inputs.back().mouse_x, 10);
  // The main window's own handler keeps its wheel.
  rec.clear();
  hl->wheel(*top, 1);
  top->pump();
  EXPECT_EQ(rec.count(platform::event_wheel), 1);
  // The surface's count stays at 1: the main window's wheel went only to its own handler.
  EXPECT_EQ(srec.count(platform::event_wheel), 1);
}

// press reports whether a press completes a double click. The second press must use the same
// button within 300 ms; 300 ms counts and 301 does not. It must also be within 4 pixels on each
// axis: 4 counts, while 5 in x or 18 in y does not. A third press starts a new pair.
TEST(DoubleClick, SameButtonWithinTheTimeAndAFewPixels) {
  struct press_t {
    int button, x, y;
    std::int64_t ms;
    bool twice;
  };
  struct case_t {
    const char* what;
    std::vector<press_t> presses;
  };
  const std::vector<case_t> cases = {
      {"quick, same place", {{0, 10, 10, 0, false}, {0, 10, 10, 300, true}}},
      {"four pixels off", {{0, 10, 10, 0, false}, {0, 14, 6, 100, true}}},
      {"the next menu row", {{0, 10, 10, 0, false}, {0, 10, 28, 100, false}}},
      {"five pixels off", {{0, 10, 10, 0, false}, {0, 15, 10, 100, false}}},
      {"too slow", {{0, 10, 10, 0, false}, {0, 10, 10, 301, false}}},
      {"other button", {{0, 10, 10, 0, false}, {2, 10, 10, 100, false}}},
      {"third press starts over",
       {{0, 1, 1, 0, false}, {0, 1, 1, 50, true}, {0, 1, 1, 100, false}, {0, 1, 1, 150, true}}},
  };
  for (const auto& k : cases) {
    // A new tracker for each case, so presses from one case never pair with the next.
    platform::click_tracker_t clicks(300);
    for (const auto& p : k.presses)
      EXPECT_EQ(clicks.press(p.button, {p.x, p.y}, p.ms), p.twice) << k.what << " at " << p.ms;
  }
}

TEST_F(Layer, AnIdleFrameWaitLastsUntilTheNextTimerOrWakeUp) {
  // The backend's clock starts at 1000 ms; each wait_frame logs the time it waits in hl->waits.
  hl->clock = 1000;
  platform::wait_frame();  // the first frame
  struct case_t {
    const char* what;
    int timer_ms, wake_in_ms, expected;
  };
  const case_t cases[] = {
      {"nothing to do", 0, -1, platform::idle_wait_ms},
      {"a timer", 250, -1, 250},
      {"a wake-up", 0, 40, 40},
      {"the earlier of both", 250, 40, 40},
  };
  for (const auto& k : cases) {
    top->set_timer(k.timer_ms);
    // wake_at takes an absolute clock time, so hl->clock + 40 is due 40 ms from now.
    if (k.wake_in_ms >= 0) platform::wake_at(hl->clock + k.wake_in_ms);
    hl->waits.clear();
    platform::wait_frame();
    ASSERT_EQ(hl->waits.size(), 1u) << k.what;
    EXPECT_EQ(hl->waits[0], k.expected) << k.what;
    // Moving on 1000 ms puts every case well past the previous frame and its timer.
    hl->advance(1000);
  }
  // A wake-up due now, right after a frame, still waits for the rest of the frame period.
  top->set_timer(0);
  platform::wait_frame();
  hl->advance(6);
  platform::wake_at(hl->clock);
  hl->waits.clear();
  platform::wait_frame();
  // The wake-up is due after only 6 ms, so the frame waits the remaining 16 - 6 = 10 ms.
  EXPECT_EQ(hl->waits, (std::vector<int>{10}));
}

// A frame asked for after drawing comes at once; asked for again right after such a frame
// it waits for the frame period (a redraw that asks every frame must not spin).
TEST_F(Layer, ARequestedFrameComesAtOnceButNotTwiceInARow) {
  hl->clock = 1000;
  platform::wait_frame();
  // After a frame, a request gives no wait. A second request right after that unwaited frame waits
  // the 16 ms period. The third request follows a waited frame and again gives no wait. No request
  // means the idle wait.
  const std::vector<std::vector<int>> expected = {{}, {16}, {}, {platform::idle_wait_ms}};
  const bool requested[] = {true, true, true, false};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (requested[i]) platform::request_frame();
    hl->waits.clear();
    platform::wait_frame();
    EXPECT_EQ(hl->waits, expected[i]) << "wait " << i;
  }
}

TEST_F(Layer, AnUnscriptedMessageBoxAnswersWithItsEscapeButton) {
  // With no scripted answer, "Cancel" is picked: index 1 of two buttons, index 2 of three. A box
  // with only its default button answers 0.
  EXPECT_EQ(platform::message_box("t", "Replace it?", {"Replace", "Cancel"}), 1);
  EXPECT_EQ(platform::message_box("t", "Save?", {"Save", "Discard", "Cancel"}), 2);
  EXPECT_EQ(platform::message_box("t", "Note"), 0);
}

TEST(DoubleClick, TheDesktopsTimeFromItsSettings) {
  char dir[] = "/tmp/navero_config_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  std::string gtk = std::string(dir) + "/gtk-3.0";
  ::mkdir(gtk.c_str(), 0755);
  ::setenv("XDG_CONFIG_HOME", dir, 1);
  ::unsetenv("KDE_FULL_SESSION");
  struct case_t {
    const char* desktop;
    const char* gtk_settings;  // nullptr: no file
    const char* kde_settings;
    int expected;
  };
  const case_t cases[] = {
      {"GNOME", nullptr, nullptr, 400},
      {"GNOME", "[Settings]\ngtk-theme-name=x\ngtk-double-click-time = 250\n", nullptr, 250},
      {"KDE", "[Settings]\ngtk-double-click-time=250\n", "[KDE]\nDoubleClickInterval=600\n", 600},
      {"GNOME", "[Settings]\ngtk-double-click-time=250\n", "[KDE]\nDoubleClickInterval=600\n", 250},
      {"GNOME", "[Settings]\ngtk-double-click-time=0\n", nullptr, 400},  // unusable: the default
  };
  for (const auto& k : cases) {
    ::setenv("XDG_CURRENT_DESKTOP", k.desktop, 1);
    // Both files are removed before each case so one case's settings never reach the next.
    std::remove((gtk + "/settings.ini").c_str());
    std::remove((std::string(dir) + "/kdeglobals").c_str());
    // The temporary stream writes and closes the file before the call below reads it.
    if (k.gtk_settings) std::ofstream(gtk + "/settings.ini") << k.gtk_settings;
    if (k.kde_settings) std::ofstream(std::string(dir) + "/kdeglobals") << k.kde_settings;
    // With no usable setting the time is 400 ms. Spaces around '=' are accepted. KDE reads
    // DoubleClickInterval from kdeglobals, while GNOME ignores that file. A time of 0 falls back
    // to 400.
    EXPECT_EQ(platform::desktop_double_click_ms(), k.expected)
        << k.desktop << " " << (k.gtk_settings ? k.gtk_settings : "");
  }
  std::remove((gtk + "/settings.ini").c_str());
  std::remove((std::string(dir) + "/kdeglobals").c_str());
  ::rmdir(gtk.c_str());
  ::rmdir(dir);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_CURRENT_DESKTOP");
}

TEST(DialogTool, FilterPairsBecomeEachToolsSyntax) {
  // The string splits into (description, patterns) pairs; the trailing tab ends the last pair.
  auto pairs = platform::parse_filter("ROM files\t*.rom;*.sfc;*.smc\tAll files\t*.*\t");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].second, "*.*");
  // For zenity, the title and filename are each one "--opt=value" argument, so the space in the
  // path stays inside its argument. The filter becomes "description | patterns", with semicolons
  // turned into spaces.
  EXPECT_EQ(platform::dialog_argv("/usr/bin/zenity", true, "Save SRAM", "SRAM\t*.ram;*.srm\t", "/home/u/a b.srm"),
            (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--save", "--confirm-overwrite",
                                      "--title=Save SRAM", "--filename=/home/u/a b.srm",
                                      "--file-filter=SRAM | *.ram *.srm"}));
  // For kdialog, the title is a separate argument. An empty name starts in "." after "--". The
  // filter lines are "patterns|description", joined by newlines.
  EXPECT_EQ(platform::dialog_argv("/usr/bin/kdialog", false, "Load", "ROM\t*.rom;*.sfc\tAll\t*\t", ""),
            (std::vector<std::string>{"/usr/bin/kdialog", "--title", "Load", "--getopenfilename", "--", ".",
                                      "*.rom *.sfc|ROM\n*|All"}));
  // Attached to the editor's window; a name that looks like an option stays a name.
  EXPECT_EQ(platform::dialog_argv("/usr/bin/kdialog", true, "Save", "", "-x.srm", 0x400007),
            (std::vector<std::string>{"/usr/bin/kdialog", "--title", "Save", "--attach", "4194311", "--getsavefilename",
                                      "--", "-x.srm"}));
  // zenity gets --modal and --attach=id. It gets no --filename for an empty name and no
  // --file-filter for an empty filter.
  EXPECT_EQ(
      platform::dialog_argv("/usr/bin/zenity", false, "Load", "", "", 0x400007),
      (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=Load", "--modal", "--attach=4194311"}));
}

TEST(DialogTool, KdialogFirstOnKdeZenityFirstElsewhere) {
  char dir[] = "/tmp/navero_tools_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  for (const char* tool : {"zenity", "kdialog"}) {
    std::string path = std::string(dir) + "/" + tool;
    // The tools only need to exist and be executable in the PATH folder.
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0755);
  }
  // PATH is saved and restored, since find_dialog_tool searches it.
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir, 1);
  ::unsetenv("KDE_FULL_SESSION");
  struct case_t {
    const char* desktop;
    const char* tool;
  };
  for (const auto& k : {case_t{"KDE", "/kdialog"}, case_t{"GNOME", "/zenity"}, case_t{"", "/zenity"}}) {
    ::setenv("XDG_CURRENT_DESKTOP", k.desktop, 1);
    // The KDE desktop finds kdialog first; GNOME and an empty desktop find zenity first.
    EXPECT_EQ(platform::find_dialog_tool(), std::string(dir) + k.tool) << k.desktop;
  }
  ::setenv("PATH", saved_path.c_str(), 1);
  ::unsetenv("XDG_CURRENT_DESKTOP");
  for (const char* tool : {"zenity", "kdialog"}) std::remove((std::string(dir) + "/" + tool).c_str());
  ::rmdir(dir);
}

// Stand-in dialog programs: their arguments arrive as given (no shell), and their exit
// status decides between a choice, a cancel and a failure.
TEST(DialogTool, RunsTheToolWithoutAShell) {
  // Its own folder, where a program may run even when the temporary folder is mounted noexec.
  const std::string dir = fixture::program_temp_folder("dialog");
  ASSERT_FALSE(dir.empty());
  std::string tool = dir + "zenity";
  std::string args_file = dir + "args";
  auto write_tool = [&](const std::string& body) {
    // Before running body, the script writes each argument it received on its own line into
    // args_file.
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args_file << "'\n"
                        << body;
    ::chmod(tool.c_str(), 0755);
  };
  struct case_t {
    std::string body;
    platform::dialog_result_t::status_t status;
    std::string name;
  };
  // Exit 0 with output gives chosen, and the output becomes the name, semicolon and all. Exit 1
  // gives cancelled. Any other code gives failed, with that code in r.error. Exit 0 with no output
  // also gives cancelled. name stays "pre" unless a choice is made.
  const std::vector<case_t> cases = {
      {"echo '/tmp/x; rm -rf y.rom'\nexit 0\n", platform::dialog_result_t::chosen, "/tmp/x; rm -rf y.rom"},
      {"exit 1\n", platform::dialog_result_t::cancelled, "pre"},
      {"exit 5\n", platform::dialog_result_t::failed, "pre"},
      {"exit 0\n", platform::dialog_result_t::cancelled, "pre"},  // nothing chosen
  };
  for (const auto& k : cases) {
    write_tool(k.body);
    std::string name = "pre";
    int idles = 0;
    // The title holds shell expansion syntax, to check that it arrives as written.
    auto r = platform::run_dialog_tool(tool, false, "Pick $(HOME) `x`", "", name, [&] { ++idles; });
    EXPECT_EQ(r.status, k.status) << k.body;
    EXPECT_EQ(name, k.name);
    if (k.status == platform::dialog_result_t::failed) {
      EXPECT_EQ(r.error, 5);
    }
  }
  // Each run overwrites args_file, so it holds the arguments of the last case.
  std::ifstream in(args_file);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("--title=Pick $(HOME) `x`\n"), std::string::npos);  // taken literally
}

// While a desktop dialog program is open, our windows repaint what it uncovers and take no
// input; the program here ends only once the main window has painted.
TEST(DialogTool, WindowsKeepPaintingAndTakeNoInputWhileTheProgramIsOpen) {
  auto& hl = platform::use_headless();
  const std::string dir = fixture::program_temp_folder("dialog");
  ASSERT_FALSE(dir.empty());
  const std::string tool = dir + "zenity", painted = dir + "painted";
  // The script checks for the painted file every 0.05 s, up to 200 times. It exits 0 once the file
  // appears, and 3 if it never does.
  std::ofstream(tool) << "#!/bin/sh\nfor i in $(seq 200); do [ -e '" << painted
                      << "' ] && exit 0; sleep 0.05; done\nexit 3\n";
  ::chmod(tool.c_str(), 0755);

  recorder_t rec;
  auto record = rec.handler();
  window_t main(platform::kind_main, "main", {100, 100, 500, 400}, nullptr, [&](window_t& w, int event) {
    // Any paint writes the file the script is waiting for.
    if (event == platform::event_paint) std::ofstream(painted) << "x";
    return record(w, event);
  });
  ASSERT_TRUE(main.create());
  main.show();
  // Shows the window and delivers its first paint before the log is cleared.
  main.pump();
  rec.clear();

  // Input, a close and an invalidation are queued before the program starts; only the paint may
  // get through while it runs.
  hl.click(main, 5, 5);
  hl.tap(main, 'A');
  hl.text(main, "x");
  hl.wheel(main, 1);
  hl.close(main);
  main.invalidate({0, 0, 10, 10});
  // This blocks until the program ends, with the main window still handling paints meanwhile. An
  // exit code of 0 proves a paint happened during the run.
  const platform::program_output_t run = platform::run_dialog_program({tool}, platform::keep_windows_painted);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.code, 0) << "the main window did not paint while the program was open";
  for (int e : rec.events) EXPECT_EQ(e, platform::event_paint) << "event " << e << " reached the main window";
  // The close queued earlier was dropped, so the window still runs.
  EXPECT_TRUE(main.running);

  // Once it has ended, the window takes input again.
  hl.click(main, 5, 5);
  main.pump();
  // Exactly one left down: the click dropped during the run is not delivered afterwards.
  EXPECT_EQ(rec.count(platform::event_left_down), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A dialog shown above the main window takes the mouse even from a window that held it,
// and the windows beneath it take no input until it goes.
TEST(ModalDialog, TakesTheMouseAndKeepsInputFromTheWindowsBeneath) {
  auto& hl = platform::use_headless();
  recorder_t main_events, dialog_events;
  window_t main(platform::kind_main, "main", {100, 100, 500, 400}, nullptr, main_events.handler());
  ASSERT_TRUE(main.create());
  main.show();
  main.capture_mouse();  // a menu's press still holds it
  window_t dialog(platform::kind_dialog, "dialog", {200, 150, 400, 300}, nullptr, dialog_events.handler());
  ASSERT_TRUE(dialog.create());
  dialog.show();
  // Showing a kind_dialog window makes it the modal owner, even though the main window holds the
  // capture.
  EXPECT_EQ(platform::modal_owner(), &dialog);

  hl.click(dialog, 10, 20);
  hl.click(main, 5, 5);
  hl.tap(main, 'A');
  hl.text(main, "x");
  hl.close(main);
  hl.wheel(main, 1);
  hl.tap(dialog, platform::vk_return);
  // One pump on the main window delivers the events queued for both windows.
  main.pump();
  for (int e : main_events.events)
    EXPECT_TRUE(e == platform::event_paint || e == platform::event_create)
        << "event " << e << " reached the main window";
  EXPECT_TRUE(main.running);
  ASSERT_GE(dialog_events.inputs.size(), 2u);
  // The click reaches the dialog in the dialog's own coordinates (10, 20), despite the main
  // window's capture.
  EXPECT_EQ(dialog_events.inputs[1].mouse_x, 10);
  EXPECT_EQ(dialog_events.inputs[1].mouse_y, 20);
  // The Return tap reaches the dialog as key_enter.
  EXPECT_NE(std::find(dialog_events.keys.begin(), dialog_events.keys.end(), platform::key_enter),
            dialog_events.keys.end());

  // Once it is hidden, the main window takes input again.
  dialog.hide();
  hl.click(main, 5, 5);
  main.pump();
  // Exactly one left down: the click dropped while the dialog showed is not delivered later.
  EXPECT_EQ(main_events.count(platform::event_left_down), 1);
}

}  // namespace
