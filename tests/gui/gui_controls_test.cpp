// Text element, box, button, region and slider through the headless window layer.
#include <gtest/gtest.h>

#include <cfloat>

#include "gui/box.h"
#include "gui/button.h"
#include "gui/region.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "tests/gui/controls_harness.h"

namespace {

using namespace qo::gui;
using harness::controls_test;
using harness::recorder_t;
using qo::rect_t;
namespace platform = qo::platform;

constexpr std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFFFF0000u;

// --- text element ------------------------------------------------------------------------

// A text wider than its box is cut to what fits plus an ellipsis, whatever its alignment; one
// that fits, or one being typed into, is whole.
TEST(text_element, a_text_wider_than_its_box_ends_in_an_ellipsis) {
  struct case_t {
    int width;
    std::string text;
    int align;
    bool cut;
  };
  const case_t cases[] = {
      {200, "short", 2, false},
      {30, "nowhere (-1)/Unknown", 2, true},
      {30, "nowhere (-1)/Unknown", 0, true},
      {30, "nowhere (-1)/Unknown", 1, true},
      {60, "Flag names run long here", 0, true},
      {9, "abcdef", 0, true},
      {30, "", 0, false},
  };
  for (const auto& c : cases) {
    text_t t({10, 0, 10 + c.width, 14}, nullptr, nullptr, 0);
    t.align = c.align;
    t.set_text(c.text);
    EXPECT_EQ(t.clipped(), c.cut) << c.text << " in " << c.width;
    int width = 0;
    const auto at = t.text_origin(&width);
    if (c.cut) {
      EXPECT_LE(width, c.width) << c.text;
      EXPECT_GE(at.x, t.rect.left) << c.text << " starts before its box";
      EXPECT_LE(at.x + width, t.rect.right) << c.text << " ends after its box";
    }
    const std::string typed = c.text + "xxxxxxxxxxxxxxxxxxxx";
    t.display_override = &typed;
    EXPECT_FALSE(t.clipped()) << "typing shows the whole text";
    t.display_override = nullptr;
  }
}

TEST(text_element, colour_codes_split_and_rejoin) {
  struct case_t {
    std::string full;
    std::string plain;
    std::vector<std::pair<std::size_t, int>> codes;  // position, length
  };
  const case_t cases[] = {
      {std::string("ab\x0c\xff\x01\x01"
                   "cd"),
       "abcd",
       {{2, 4}}},
      {std::string("\x0c"
                   "A\0",
                   3),
       "A",
       {{0, 1}, {1, 1}}},  // 12 without three non-zero bytes: dropped alone
      {std::string("a\nb\x0c\x10\x20\x30"), "ab", {{1, 1}, {2, 4}}},
      {"plain", "plain", {}},
      {std::string("x\x0c\x01\x02"), "x", {{1, 1}, {1, 1}, {1, 1}}},  // cut short at the end
  };
  for (const auto& c : cases) {
    text_t t({0, 0, 50, 10}, nullptr, nullptr, 0);
    t.set_text(c.full);
    EXPECT_EQ(t.plain_text, c.plain);
    std::vector<std::pair<std::size_t, int>> got;
    for (const auto& k : t.codes) got.emplace_back(k.position, k.length);
    EXPECT_EQ(got, c.codes);
  }
  // Rebuilding gives the full text back (a lone dropped byte returns as itself).
  recorder_t owner;
  text_t t({0, 0, 50, 10}, nullptr, &owner, 0);
  const std::string full(
      "ab\x0c\xff\x01\x01"
      "cd\n");
  t.set_text(full);
  t.rebuild_text();
  EXPECT_EQ(t.full_text, full);
  EXPECT_TRUE(owner.calls.empty());
  t.plain_text = "abXcd";
  t.rebuild_text();
  EXPECT_EQ(t.full_text, std::string("ab\x0c\xff\x01\x01"
                                     "Xc\nd"));  // codes keep their positions
  EXPECT_EQ(owner.calls.size(), 1u);
}

TEST(text_element, cut_to_maximum_and_linked_texts_follow) {
  text_t a({0, 0, 50, 10}, nullptr, nullptr, 0);
  text_t b({0, 0, 50, 10}, nullptr, nullptr, 0);
  a.link(&b);
  a.set_text("abcdef", 3);
  EXPECT_EQ(a.full_text, "abc");
  EXPECT_EQ(b.full_text, "abc");
}

TEST_F(controls_test, same_text_again_invalidates_nothing) {
  auto* t = add(new text_t({10, 10, 60, 20}, "abc", nullptr, 0));
  root->render();
  ASSERT_FALSE(t->dirty);
  t->set_text("abc");
  EXPECT_FALSE(t->dirty);
  t->set_text("abd");
  EXPECT_TRUE(t->dirty);
}

// A hovered text shows the highlight where it has something to point at, not where it is empty.
TEST_F(controls_test, an_empty_text_shows_no_hover_highlight) {
  const struct {
    const char* text;
    int left;
  } cases[] = {{"7", 200}, {"", 260}};
  for (const auto& c : cases) {
    auto* t = add(new text_t({c.left, 10, c.left + 50, 30}, c.text, nullptr, 0));
    t->layer = 3;  // the layer the pointer's hover is looked for in
    t->hoverable = true;
    t->colour = {1, 1, 1, 1};
    root->render();
    move(c.left + 40, 20);
    ASSERT_TRUE(t->hovered) << '"' << c.text << '"';
    EXPECT_EQ(pixel(c.left + 45, 12) == white, *c.text != 0) << '"' << c.text << '"';
  }
}

TEST_F(controls_test, text_shadow_underline_strike_and_caret_pixels) {
  auto font = harness::block_font();
  auto* t = add(new text_t({20, 20, 60, 40}, "XX", nullptr, 0));
  t->font = font.get();
  t->shadow_colour = {1, 0, 0, 1};
  t->align = 0;
  root->render();
  // Left-aligned: x = 20; H = 5 - 1 = 4; y = trunc(20 + (20 - 4 - 1) * 0.5) = 27.
  const int x = 20, y = 27;
  EXPECT_EQ(t->text_origin(), (qo::point_t<int>{x, y}));
  EXPECT_EQ(pixel(x, y), white);
  EXPECT_EQ(pixel(x + 2, y + 4), white);
  EXPECT_EQ(pixel(x + 3, y + 1), red);  // the shadow, one right and one down
  EXPECT_EQ(pixel(x + 1, y + 5), red);
  EXPECT_EQ(pixel(x + 3, y), black);  // the gap between the glyphs
  EXPECT_EQ(pixel(x - 1, y), black);
  EXPECT_EQ(pixel(x + 4, y), white);  // second glyph after width 3 + trailing 1
  EXPECT_EQ(pixel(x + 7, y + 1), red);

  t->underline = true;
  t->underline_colour = {0, 1, 0, 1};
  t->strike_through = true;
  t->strike_colour = {0, 0, 1, 1};
  t->caret_shown = true;
  t->caret_position = 1;
  t->invalidate();
  root->render();
  // Underline at y + H + 1 from x over the width 7.
  EXPECT_EQ(pixel(x, y + 5), 0xFF00FF00u);
  EXPECT_EQ(pixel(x + 4, y + 5), 0xFF00FF00u);  // where no shadow lies over it
  EXPECT_EQ(pixel(x + 8, y + 5), black);
  // Strike-through at y + height - (ascent + descent) / 2 = y + 3.
  EXPECT_EQ(pixel(x + 1, y + 3), 0xFF0000FFu);
  // Caret at p = 1: x + width of "X" before "X" (4) + leading 0 - 1 = the gap column.
  EXPECT_EQ(pixel(x + 3, y), white);
  EXPECT_EQ(pixel(x + 3, y + 3), white);
}

TEST_F(controls_test, colour_code_changes_the_colour_of_what_follows) {
  auto font = harness::block_font();
  auto* t = add(new text_t({0, 0, 40, 20}, nullptr, nullptr, 0));
  t->font = font.get();
  t->align = 0;
  t->shadow_colour = {0, 0, 0, 0};
  t->text_colour = {1, 1, 1, 1};
  t->set_text(
      std::string("X\x0c\xff\x01\x01"
                  "X"));
  root->render();
  const auto o = t->text_origin();
  EXPECT_EQ(pixel(o.x, o.y), white);
  EXPECT_EQ(pixel(o.x + 4, o.y), 0xFFFF0101u);
}

TEST_F(controls_test, container_caption_is_drawn_on_a_dark_box) {
  text_t installer({0, 0, 1, 1}, nullptr, nullptr, 0);  // the text module installs the drawer
  auto* c = add(new element_container_t({0, 0, 100, 40}));
  auto* bg = new box_t({0, 0, 100, 40});
  bg->colour = {1, 1, 1, 1};
  c->add_child(bg);
  c->name = "II";
  c->caption = true;
  root->render();
  EXPECT_EQ(pixel(5, 5), white);  // away from the caption
  EXPECT_EQ(pixel(50, 20) >> 24, 0xFFu);
  EXPECT_LT(pixel(46, 13) & 0xFF, 0x50u);  // the dark box around the name
}

// --- box ---------------------------------------------------------------------------------

TEST(box, corner_radii_in_pixels_and_fractions) {
  struct case_t {
    float r;
    int w, h, px;
  };
  const case_t cases[] = {
      {0.5f, 21, 11, 2}, {8, 21, 11, 8}, {1, 5, 5, 1}, {0.25f, 5, 5, 0}, {0, 40, 40, 0}, {6.9f, 10, 10, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(box_t::radius_pixels(c.r, c.w, c.h), c.px) << c.r << " " << c.w;
}

TEST_F(controls_test, box_fill_styles_and_border) {
  auto* flat = add(new box_t({0, 0, 20, 20}));
  flat->colour = {1, 0, 0, 1};
  auto* corners = add(new box_t({30, 0, 50, 20}));
  corners->fill_style = 5;
  auto* shaded = add(new box_t({60, 0, 80, 20}));
  shaded->fill_style = 2;
  shaded->colour = {1.0f, 0.4f, 0.2f, 1};
  auto* bordered = add(new box_t({90, 0, 110, 20}));
  bordered->fill = false;
  bordered->border = true;
  bordered->border_colour = {0, 1, 0, 1};
  auto* rounded = add(new box_t({120, 0, 140, 20}));
  rounded->shape = 1;
  rounded->colour = {0, 0, 1, 1};
  root->render();
  EXPECT_EQ(pixel(10, 10), red);
  EXPECT_EQ(pixel(30, 0), 0xFFFF0000u);   // top-left corner colour
  EXPECT_EQ(pixel(49, 0), 0xFF00FF00u);   // top-right
  EXPECT_EQ(pixel(30, 19), 0xFF0000FFu);  // bottom-left
  EXPECT_EQ(pixel(49, 19), 0xFF000000u);  // bottom-right
  // Shading from (1, 0.4, 0.2): light x 1.2 (red clamped to 1), base, shade x 0.8, dark x 0.6,
  // each channel x 255 rounded.
  EXPECT_EQ(pixel(60, 0), 0xFFFF7A3Du);   // light (255, 122.4, 61.2)
  EXPECT_EQ(pixel(79, 0), 0xFFFF6633u);   // base (255, 102, 51)
  EXPECT_EQ(pixel(60, 19), 0xFFCC5229u);  // shade (204, 81.6, 40.8)
  EXPECT_EQ(pixel(79, 19), 0xFF993D1Fu);  // dark (153, 61.2, 30.6)
  EXPECT_EQ(pixel(90, 5), 0xFF00FF00u);
  EXPECT_EQ(pixel(95, 5) & 0x00FFFFFFu, 0u);
  // Rounded: the corner keeps what was beneath, with alpha 0; the inside is filled.
  EXPECT_EQ(pixel(120, 0) >> 24, 0u);
  EXPECT_EQ(pixel(120, 0) & 0x00FFFFFFu, 0u);
  EXPECT_EQ(pixel(130, 10), 0xFF0000FFu);
}

TEST_F(controls_test, box_drawing_modes) {
  auto* base = add(new box_t({0, 0, 40, 20}));
  base->colour = {0, 0, 0, 1};
  auto* checker = add(new box_t({0, 0, 40, 20}));
  checker->colour = {1, 1, 1, 1};
  checker->modes = {{draw_mode_t::checkerboard, 255, 4, 0, 0}};
  auto* faded = add(new box_t({50, 0, 60, 10}));
  faded->colour = {1, 1, 1, 1};
  faded->modes = {{draw_mode_t::fixed_opacity, 128}};
  root->render();
  EXPECT_NE(pixel(1, 1), pixel(5, 1));  // neighbouring squares differ
  EXPECT_EQ(pixel(1, 1), pixel(5, 5));
  const std::uint32_t half = pixel(55, 5) & 0xFF;
  EXPECT_GE(half, 0x7Eu);
  EXPECT_LE(half, 0x81u);
}

// --- button ------------------------------------------------------------------------------

TEST_F(controls_test, button_notifies_once_on_release_inside) {
  recorder_t owner;
  auto* b = add(new button_t({10, 10, 60, 30}, "OK", &owner, 7));
  ASSERT_NE(b->label, nullptr);
  EXPECT_EQ(b->label->rect, b->rect);
  EXPECT_EQ(b->gloss->rect, (rect_t<int>{10, 10, 60, 15}));
  root->render();

  struct case_t {
    std::vector<std::pair<int, int>> path;  // positions after the press
    std::size_t notifications;
  };
  const case_t cases[] = {
      {{}, 1},                      // press and release inside
      {{{100, 100}}, 0},            // dragged outside and released there
      {{{100, 100}, {20, 20}}, 1},  // dragged back inside before the release
  };
  for (const auto& c : cases) {
    owner.calls.clear();
    move(20, 20);
    down();
    EXPECT_TRUE(b->pressed);
    EXPECT_EQ(b->value, 1);
    EXPECT_EQ(b->label->text_colour, b->pressed_label_colour);
    for (auto [x, y] : c.path) move(x, y);
    up();
    EXPECT_EQ(owner.calls.size(), c.notifications);
    EXPECT_EQ(b->value, 0);
    if (!owner.calls.empty()) {
      EXPECT_EQ(owner.calls[0].source, b);
      EXPECT_EQ(owner.calls[0].value, 0);  // the owner sees the value at its minimum
    }
    EXPECT_EQ(root->hot, nullptr);
  }
}

TEST_F(controls_test, a_wheel_turn_over_a_button_is_not_a_click) {
  recorder_t owner;
  auto* b = add(new button_t({10, 10, 60, 30}, "OK", &owner, 7));
  move(20, 20);
  hl->wheel(*top, 1);
  frame();
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_EQ(b->value, FLT_MIN);
}

TEST_F(controls_test, button_set_pressed_recolours_the_label) {
  auto* b = add(new button_t({10, 10, 60, 30}, "Tab", nullptr, 0));
  b->set_pressed(true);
  EXPECT_EQ(b->value, 1);
  EXPECT_TRUE(b->label_state);
  EXPECT_EQ(b->label->text_colour, b->pressed_label_colour);
  b->recolour_label = false;
  b->set_pressed(false);
  EXPECT_EQ(b->label->text_colour, b->pressed_label_colour);
}

// --- region ------------------------------------------------------------------------------

TEST_F(controls_test, region_vertical_drag_arithmetic) {
  recorder_t owner;
  auto* r = add(new region_t({10, 10, 50, 50}, &owner, 1));
  r->set_range(1, 80);
  r->set_integer(true);
  r->click_stepping = false;
  struct case_t {
    bool shift;
    int dy;
    float expected;
  };
  const case_t cases[] = {
      {false, -10, 50},  // 10 pixels up adds 10
      {true, -10, 41},   // with shift 1.25, rounded to 1
      {false, 10, 30},
      {false, -200, 80},  // clamped
  };
  for (const auto& c : cases) {
    r->set_value(40);
    owner.calls.clear();
    hl->modifiers(false, c.shift, false);
    move(30, 30);
    down();
    move(30, 30 + c.dy);
    up();
    hl->modifiers(false, false, false);
    EXPECT_EQ(r->value, c.expected) << c.dy << " " << c.shift;
    EXPECT_EQ(owner.calls.size(), 1u);
  }
}

TEST_F(controls_test, region_clicks_reset_and_button_mode) {
  recorder_t owner;
  auto* r = add(new region_t({10, 10, 50, 50}, &owner, 1));
  r->set_range(0, 10);
  r->set_integer(true);
  r->set_default(5);
  r->set_value(2);
  click(20, 20);
  EXPECT_EQ(r->value, 3);
  click(20, 20, platform::button_right);
  click(20, 20, platform::button_right);
  EXPECT_EQ(r->value, 1);
  click(20, 20, platform::button_middle);
  EXPECT_EQ(r->value, 5);
  EXPECT_EQ(owner.calls.size(), 4u);

  // Button mode: every press notifies, both presses of a double click included.
  owner.calls.clear();
  r->mode = 1;
  r->set_value(2);
  move(20, 20);
  down();
  up();
  down(platform::button_left, true);
  up();
  EXPECT_EQ(owner.calls.size(), 2u);
  EXPECT_EQ(r->value, 5);  // the double click reset it
}

// --- slider ------------------------------------------------------------------------------

TEST_F(controls_test, slider_press_drag_clamp_and_fine_drag) {
  recorder_t owner;
  auto* s = add(new slider_t({20, 20, 132, 40}, &owner, 3));
  s->set_range(0, 100);
  s->set_value(0);
  ASSERT_EQ(s->track(), 100);  // 112 wide minus the 12-pixel knob
  move(70, 30);
  down();
  EXPECT_FLOAT_EQ(s->value, 50);
  move(500, 30);
  EXPECT_FLOAT_EQ(s->value, 100);  // clamped
  move(-100, 30);
  EXPECT_FLOAT_EQ(s->value, 0);
  up();
  EXPECT_EQ(owner.calls.size(), 3u);

  // Fine drag with shift: 10 pixels right of the press add 0.01 x 10 / 100 of the range.
  s->set_value(50);
  hl->modifiers(false, true, false);
  move(40, 30);
  down();  // a left press still jumps to the mouse
  const float at_press = s->value;
  move(50, 30);
  up();
  hl->modifiers(false, false, false);
  EXPECT_NEAR(s->value, at_press + 100 * 0.01f * 10 / 100, 1e-4);

  // Middle button resets to the default.
  s->set_default(25);
  click(100, 30, platform::button_middle);
  EXPECT_FLOAT_EQ(s->value, 25);
}

TEST_F(controls_test, slider_knob_geometry_and_pixels) {
  auto* s = add(new slider_t({20, 20, 120, 40}, nullptr, 0));
  s->set_range(0, 10);
  s->set_integer(true);
  s->set_value(5);
  // Integer: knob width max(2, trunc(100 / 11)) = 9; x = trunc(0.5 * (100 - 9 - 1)) = 45; m = 2.
  EXPECT_EQ(s->knob_rect(), (rect_t<int>{65, 22, 74, 37}));
  root->render();
  const std::uint32_t inside = pixel(69, 30);
  EXPECT_NE(inside & 0x00FFFFFFu, 0u);  // the knob is lighter than the black track
  EXPECT_EQ(pixel(60, 30) & 0x00FFFFFFu, 0u);
  s->set_range(3, 3);
  EXPECT_TRUE(s->knob_rect().empty());
}

}  // namespace
