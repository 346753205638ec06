// Form helpers: placement of rows, number fields typed, dragged, reset, and pairs.
#include <gtest/gtest.h>

#include "editor/form.h"
#include "foundation/system.h"
#include "tests/gui/controls_harness.h"

namespace {

using namespace navero_edit;
using harness::controls_test;
using harness::recorder_t;
using qo::rect_t;
namespace gui = qo::gui;
namespace platform = qo::platform;

// Each test gets a container and a layout of 14-pixel rows, 50-pixel labels, 96-pixel fields and
// 4-pixel gaps; every expected rectangle below comes from these four numbers.
class form_test : public controls_test {
 public:
  void SetUp() override {
    controls_test::SetUp();
    container = add(new gui::element_container_t({0, 0, width, height}));
    layout.row_height = 14;
    layout.label_width = 50;
    layout.field_width = 96;
    layout.gap = 4;
  }
  // Double click on the box, replace its text, Enter.
  void type_into(numeric_t& n, const std::string& text) {
    // Aims at the box's centre so the clicks land on the field whatever rectangle the layout gave
    // it.
    const int x = (n.box->rect.left + n.box->rect.right) / 2, y = (n.box->rect.top + n.box->rect.bottom) / 2;
    move(x, y);
    down();
    up();
    // The second press carries the double-click flag; the assertion below checks that it entered
    // editing.
    down(platform::button_left, true);
    up();
    ASSERT_TRUE(n.box->editing());
    // Ten Backspaces clear the old text, at most three digits in these tests, before the new text
    // goes in.
    for (int i = 0; i < 10; ++i) tap(platform::vk_back);
    for (char c : text) {
      // A minus sign is sent as its key rather than as typed text.
      if (c == '-') tap(platform::vk_minus);
      else type(std::string(1, c));
    }
    tap(platform::vk_return);
    // One frame after Enter, so the committed value can be read back from both the region and the
    // box.
    frame();
  }
  gui::element_container_t* container = nullptr;
  form_layout layout;
  recorder_t owner;
};

TEST_F(form_test, rows_are_placed_by_the_layout) {
  gui::text_t *label = nullptr, *heading = nullptr, *value = nullptr, *choice_text = nullptr;
  add_label(label, layout, container, 8, 8, "L");
  add_heading(heading, layout, container, 8, 22, "H");
  add_value(value, layout, container, 8, 36, "V");
  gui::dropbox_t* d = add_choice(choice_text, layout, container, 8, 50, "C", &owner, 3);
  gui::text_t* triple[3] = {};
  add_value_triple(triple, layout, container, 8, 64);
  // A label is 50 wide from x 8, giving right 58, and 14 high from y 8, giving bottom 22.
  EXPECT_EQ(label->rect, (rect_t<int>{8, 8, 58, 22}));
  EXPECT_EQ(label->align, 0);
  // A heading spans label, gap and field: 50 + 4 + 96 = 150, so right is 8 + 150 = 158.
  EXPECT_EQ(heading->rect, (rect_t<int>{8, 22, 158, 36}));
  EXPECT_EQ(heading->align, 2);
  // A value skips the label column and gap: left 8 + 50 + 4 = 62, right 62 + 96 = 158.
  EXPECT_EQ(value->rect, (rect_t<int>{62, 36, 158, 50}));
  EXPECT_EQ(value->layer, 2);
  EXPECT_EQ(value->plain_text, "");
  // The dropbox lies exactly over its text as that text's child, and keeps the id, owner and name
  // passed in.
  EXPECT_EQ(d->rect, choice_text->rect);
  EXPECT_EQ(d->parent, choice_text);
  EXPECT_EQ(d->id, 3);
  EXPECT_EQ(d->notifier, &owner);
  EXPECT_EQ(d->name, "C");
  // Three columns of label width tile the 150-pixel row: 8-58, 58-108 and 108-158.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(triple[i]->rect, (rect_t<int>{8 + 50 * i, 64, 58 + 50 * i, 78}));

  std::vector<gui::box_t*> swatches;
  add_swatches(swatches, layout, container, 8, 80, "S");
  ASSERT_EQ(swatches.size(), 16u);
  // Sixteen boxes share the 96-pixel field, 96 / 16 = 6 wide each, starting at x 62.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(swatches[std::size_t(i)]->rect, (rect_t<int>{62 + 6 * i, 80, 68 + 6 * i, 94}));
  // A field width that does not divide by 16 wraps the last boxes onto the next row.
  layout.field_width = 40;  // boxes 2 wide: 20 a row
  add_swatches(swatches, layout, container, 8, 100, "S");
  // With 40 / 16 = 2-pixel boxes, box 15 starts at 62 + 15 × 2 = 92.
  EXPECT_EQ(swatches[15]->rect, (rect_t<int>{62 + 30, 100, 62 + 32, 114}));
  layout.field_width = 96;
}

TEST_F(form_test, typed_numbers_are_read_clamped_and_written_back) {
  numeric_t n;
  n.owner = &owner;
  // Minimum 0, maximum 500, and id 7, which each notification's source must carry.
  add_number(n, layout, container, 8, 8, {"N", 0, 500, 10, true, 7});
  root->render();
  EXPECT_EQ(n.box->rect, (rect_t<int>{62, 8, 158, 22}));
  // The region shares the box's rectangle, so the press at the box centre in type_into also falls
  // on the region.
  EXPECT_EQ(n.region->rect, n.box->rect);
  EXPECT_EQ(n.box->max_length, 64);
  set_number(n, 20);
  EXPECT_TRUE(owner.calls.empty());  // the program's value notifies nothing
  EXPECT_EQ(n.box->plain_text, "20");
  struct case_t {
    const char* typed;
    int value;
  };
  // Each pair traces the read: 999 clamps to the maximum 500, 12abc keeps its leading 12, abc
  // reads 0, leading spaces are skipped for 42, -5 clamps to the minimum 0, and 300 is in range.
  const case_t cases[] = {{"999", 500}, {"12abc", 12}, {"abc", 0}, {"  42", 42}, {"-5", 0}, {"300", 300}};
  for (const auto& c : cases) {
    // Counted before each entry so that exactly one notification per commit is checked, clamped
    // entries included.
    const std::size_t calls = owner.calls.size();
    type_into(n, c.typed);
    EXPECT_EQ(int(n.region->value), c.value) << c.typed;
    EXPECT_EQ(n.box->plain_text, std::to_string(c.value)) << c.typed;
    ASSERT_EQ(owner.calls.size(), calls + 1) << c.typed;
    EXPECT_EQ(owner.calls.back().source, n.region);
    EXPECT_EQ(owner.calls.back().source->id, 7);
  }
  // The same value again: no notification.
  type_into(n, "300");
  // Six cases gave six notifications and the repeated 300 added none, so a commit notifies only
  // when the value changes.
  EXPECT_EQ(owner.calls.size(), std::size(cases));
}

// A double-click to type selects the whole value: typing replaces it, Backspace clears it, a
// caret key lets go of it and Ctrl+A selects it again. A value clamped on Enter is said once on
// the console, and the field's highlight goes when the pointer leaves it.
TEST_F(form_test, typing_replaces_the_selected_value_and_a_clamp_is_said_once) {
  numeric_t n;
  n.owner = &owner;
  add_number(n, layout, container, 8, 8, {"Gold", 0, 65535, 0, true, 7});
  root->render();
  // What happens between the double click and the typing: nothing, Home then Ctrl+A, one
  // Backspace, or one Left arrow.
  enum action_t { none, ctrl_a_after_home, backspace, left };
  struct case_t {
    int start;
    action_t before;
    const char* typed;
    int value;
    std::string said;
  };
  // Left releases the selection with the caret before the last digit: 123|4 plus 5 gives 12354.
  // 3283250000 is above even 2147483647, the largest 32-bit int, yet it clamps to 65535 and the
  // message quotes it as typed.
  const case_t cases[] = {
      {1234, none, "56", 56, ""},
      {1234, ctrl_a_after_home, "7", 7, ""},
      {1234, backspace, "9", 9, ""},
      {1234, left, "5", 12354, ""},
      {3283, none, "3283250000", 65535, "Gold: 3283250000 is out of range (0 to 65535); set to 65535\n"},
      {10, none, "70000", 65535, "Gold: 70000 is out of range (0 to 65535); set to 65535\n"},
  };
  const int x = (n.box->rect.left + n.box->rect.right) / 2, y = (n.box->rect.top + n.box->rect.bottom) / 2;
  for (const auto& c : cases) {
    set_number(n, float(c.start));
    // A fresh capture per case, so the exact expected text, one line or nothing, shows that the
    // clamp is said once per entry.
    qo::output_capture_t console;
    move(x, y);
    down();
    up();
    down(platform::button_left, true);
    up();
    ASSERT_TRUE(n.box->editing());
    EXPECT_TRUE(n.box->all_selected);
    switch (c.before) {
      case ctrl_a_after_home:
        tap(platform::vk_home);
        EXPECT_FALSE(n.box->all_selected);
        // Ctrl+A is built as modifier state plus a Control key press around the A tap, and both
        // are released before the typing.
        hl->modifiers(true, false, false);
        hl->key(*top, platform::vk_control, true);
        tap(platform::vk_a);
        hl->key(*top, platform::vk_control, false);
        hl->modifiers(false, false, false);
        frame();
        EXPECT_TRUE(n.box->all_selected);
        break;
      case backspace: tap(platform::vk_back); break;
      case left: tap(platform::vk_left); break;
      case none: break;
    }
    type(c.typed);
    tap(platform::vk_return);
    frame();
    EXPECT_EQ(int(n.region->value), c.value) << c.typed;
    EXPECT_EQ(n.box->plain_text, std::to_string(c.value)) << c.typed;
    EXPECT_EQ(console.text(), c.said) << c.typed;
    // (300, 190) lies outside the field's 62..158 by 8..22 rectangle.
    hl->mouse_move(*top, 300, 190);
    top->pump();
    // The frame drawn after this input shows the highlight gone, without waiting for another event.
    EXPECT_TRUE(root->needs_render()) << c.typed;
    root->render();
    EXPECT_FALSE(n.box->hovered) << "highlight kept after the pointer left: " << c.typed;
    EXPECT_FALSE(n.region->hovered) << c.typed;
  }
  // The same after a drag and after the wheel over the field.
  for (int way = 0; way < 2; ++way) {
    move(x, y);
    if (way == 0) {
      down();
      move(x, y - 6);
      up();
    } else {
      hl->wheel(*top, 1);
      frame();
    }
    EXPECT_TRUE(n.box->hovered || n.region->hovered) << way;
    move(300, 190);
    frame();
    EXPECT_FALSE(n.box->hovered) << way;
    EXPECT_FALSE(n.region->hovered) << way;
  }
}

TEST_F(form_test, drag_stops_at_the_minimum_and_reset_at_the_default_is_silent) {
  numeric_t n;
  n.owner = &owner;
  // Minimum 1 and maximum 80; 1 is also what the middle click below restores.
  add_number(n, layout, container, 8, 8, {"N", 1, 80, 1, true, 2});
  set_number(n, 5);
  // (100, 15) is inside the box, 62..158 by 8..22.
  move(100, 15);
  down();
  // Dragging 45 pixels down in 10-pixel moves lowers the value from 5 and holds it at the minimum
  // 1.
  for (int y = 20; y <= 60; y += 10) move(100, y);
  up();
  EXPECT_EQ(int(n.region->value), 1);
  EXPECT_EQ(n.box->plain_text, "1");
  const std::size_t calls = owner.calls.size();
  // The drag changed 5 to 1, so at least one notification came.
  EXPECT_GE(calls, 1u);
  click(100, 15, platform::button_middle);  // reset to the default, which it already holds
  EXPECT_EQ(owner.calls.size(), calls);
  // set_number notifies nothing, so only the reset from 9 to 1 adds a call.
  set_number(n, 9);
  click(100, 15, platform::button_middle);
  EXPECT_EQ(int(n.region->value), 1);
  EXPECT_EQ(owner.calls.size(), calls + 1);
}

TEST_F(form_test, a_pair_has_two_boxes_and_rewrites_both) {
  numeric_pair_t p;
  add_number_pair(p, layout, container, 8, 8, {"P", 0, 99, 0, true, 4}, {"Q", 0, 99, 0, true, 5}, &owner);
  // The 96-pixel field splits around a 4-pixel gap: (96 - 4) / 2 = 46, giving 62..108 and
  // 112..158.
  EXPECT_EQ(p.box->rect, (rect_t<int>{62, 8, 108, 22}));
  EXPECT_EQ(p.box2->rect, (rect_t<int>{112, 8, 158, 22}));
  EXPECT_EQ(p.label->plain_text, "P");
  set_number(p, 3, 4);
  EXPECT_EQ(p.box->plain_text, "3");
  EXPECT_EQ(p.box2->plain_text, "4");
  // The second box's text no longer reads as a number; the wheel result below still starts from
  // the region's held 4.
  p.box2->set_text("junk");
  hl->wheel(*top, 2);  // the mouse is nowhere: nothing
  // (130, 15) is inside the second box only.
  move(130, 15);
  hl->wheel(*top, 2);
  frame();
  // Two wheel steps over the second box take 4 to 6; the first box keeps 3, and the last
  // notification names the second region.
  EXPECT_EQ(int(p.region2->value), 6);
  EXPECT_EQ(p.box->plain_text, "3");
  EXPECT_EQ(p.box2->plain_text, "6");
  ASSERT_FALSE(owner.calls.empty());
  EXPECT_EQ(owner.calls.back().source, p.region2);
}

}  // namespace
