// Editable text: typing, caret keys, commit, escape tap, colour entry and the length limit.
#include <gtest/gtest.h>

#include "gui/edit_text.h"
#include "tests/gui/controls_harness.h"

namespace {

using namespace qo::gui;
using harness::controls_test;
using harness::recorder_t;
namespace platform = qo::platform;

class edit_text_test : public controls_test {
 public:
  edit_text_t* make(const char* text, int max_length = 64) {
    e = add(new edit_text_t({10, 10, 110, 30}, &owner, 4, max_length, text));
    root->render();
    return e;
  }
  void start_editing() {
    click(20, 20);
    ASSERT_TRUE(e->editing());
  }
  void escape_down() {
    hl->key(*top, platform::vk_escape, true);
    frame();
  }
  void escape_up() {
    hl->key(*top, platform::vk_escape, false);
    frame();
  }
  recorder_t owner;
  edit_text_t* e = nullptr;
};

TEST_F(edit_text_test, typing_and_caret_keys_then_commit_notifies_once) {
  make("abc");
  start_editing();
  EXPECT_EQ(e->caret, 3);
  EXPECT_EQ(e->shown_text(), "abc");
  type("de");
  tap(platform::vk_home);
  type("x");
  tap(platform::vk_right);
  tap(platform::vk_delete);
  tap(platform::vk_end);
  tap(platform::vk_back);
  tap(platform::vk_left);
  EXPECT_EQ(e->edit_buffer, "xacd");
  EXPECT_EQ(e->caret, 3);
  EXPECT_EQ(e->plain_text, "abc");  // nothing committed yet
  tap(platform::vk_return);
  frame();  // editing ends at the next frame
  EXPECT_FALSE(e->editing());
  EXPECT_EQ(e->full_text, "xacd");
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].source, e);

  // Committing the same text again notifies nothing.
  start_editing();
  tap(platform::vk_return);
  frame();
  EXPECT_EQ(owner.calls.size(), 1u);
}

TEST_F(edit_text_test, text_input_types_what_the_layout_shows) {
  // A French keyboard types digits with shift and accented letters without: the characters
  // come as text, not from the keys' US meaning.
  make("");
  start_editing();
  hl->text(*top, "12\xC3\xA9");
  frame();
  hl->text(*top, "\xE2\x82\xAC");  // beyond the single-byte text: nothing
  frame();
  EXPECT_EQ(e->edit_buffer, "12\xE9");
  EXPECT_EQ(e->caret, 3);
  // The caret blink asks the idle frame loop to wake for it.
  hl->waits.clear();
  platform::wait_frame();
  ASSERT_EQ(hl->waits.size(), 1u);
  EXPECT_LE(hl->waits[0], edit_text_t::blink_ms);
}

TEST_F(edit_text_test, escape_tap_cancels_at_the_next_frame) {
  make("abc");
  start_editing();
  type("zz");
  escape_down();
  EXPECT_TRUE(e->sequence_mode);
  EXPECT_EQ(e->shown_text(), "\\");
  escape_up();
  frame();
  EXPECT_FALSE(e->editing());
  EXPECT_EQ(e->full_text, "abc");
  EXPECT_EQ(e->shown_text(), "abc");
  EXPECT_TRUE(owner.calls.empty());
}

TEST_F(edit_text_test, colour_entry_by_number_and_by_name) {
  struct case_t {
    std::vector<int> keys;  // typed after escape, shift-marked with a negative sign
    bool inserted;
    std::array<std::uint8_t, 3> rgb;
  };
  const case_t cases[] = {
      {{'c', -'3', 'f', 'f', '8', '0', '0', '0'}, true, {0xFF, 0x81, 0x01}},  // "#ff8000"
      {{'c', 'r', 'e', 'd'}, true, {0xFF, 0x01, 0x01}},
      {{'c', -'3', '0'}, false, {}},  // "#0" reads as 0: nothing
      {{'x', 'r', 'e', 'd'}, false, {}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    owner.calls.clear();
    make("ab");
    start_editing();
    tap(platform::vk_left);
    escape_down();
    for (int k : c.keys) {
      int ch = k < 0 ? -k : k;
      hl->modifiers(false, k < 0, false);
      tap(ch >= 'a' ? platform::vk_a + (ch - 'a') : platform::vk_0 + (ch - '0'));
      hl->modifiers(false, false, false);
    }
    tap(platform::vk_return);
    escape_up();
    EXPECT_FALSE(e->sequence_mode);
    EXPECT_TRUE(e->editing());  // a colour entry does not end editing
    if (c.inserted) {
      ASSERT_EQ(e->codes.size(), 1u);
      EXPECT_EQ(e->codes[0].position, 1u);
      EXPECT_EQ(e->full_text, std::string("a\x0c") + char(c.rgb[0]) + char(c.rgb[1]) + char(c.rgb[2]) + "b");
      EXPECT_EQ(owner.calls.size(), 1u);
    } else {
      EXPECT_TRUE(e->codes.empty());
      EXPECT_EQ(e->full_text, "ab");
      EXPECT_TRUE(owner.calls.empty());
    }
  }
}

TEST_F(edit_text_test, backspace_leaves_sequence_mode_at_the_bare_backslash) {
  make("ab");
  start_editing();
  escape_down();
  type("cx");
  tap(platform::vk_back);
  EXPECT_TRUE(e->sequence_mode);
  EXPECT_EQ(e->shown_text(), "\\c");
  tap(platform::vk_back);
  EXPECT_FALSE(e->sequence_mode);
  EXPECT_EQ(e->shown_text(), "ab");
}

TEST_F(edit_text_test, length_limit_and_blink) {
  make("", 8);
  start_editing();
  type("abcdefghij");
  EXPECT_EQ(e->edit_buffer, "abcdefg");  // maximum length 8 takes 7 characters
  EXPECT_TRUE(e->blink_visible);
  hl->advance(edit_text_t::blink_ms);
  frame();
  EXPECT_FALSE(e->blink_visible);
  hl->advance(edit_text_t::blink_ms);
  frame();
  EXPECT_TRUE(e->blink_visible);
}

TEST_F(edit_text_test, a_press_outside_ends_editing_without_commit) {
  make("ab");
  start_editing();
  type("q");
  click(200, 150);
  EXPECT_FALSE(e->editing());
  EXPECT_EQ(e->full_text, "ab");
  EXPECT_TRUE(owner.calls.empty());
}

}  // namespace
