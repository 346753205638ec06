// Element model and routing through the headless window layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace {

using qo::rect_t;
using namespace qo::gui;
namespace platform = qo::platform;

// A control that records what reaches it.
class probe_t : public control_t {
 public:
  probe_t(const rect_t<int>& r, notifier_t* n = nullptr, int id_ = 0, std::uint32_t fill = 0xFF808080)
      : control_t(r, n, id_), fill_(fill) {
    left_button = true;
  }
  void draw(gui_context_t& ctx) override {
    ++draws;
    ctx.painter->fill(rect, fill_);
    element_t::draw(ctx);
  }
  void press(int& result, gui_context_t&, qo::point_t<int> m) override {
    ++presses;
    last = m;
    result = press_result;
  }
  bool release(gui_context_t&, qo::point_t<int> m) override {
    ++releases;
    last = m;
    return stay_hot;
  }
  bool drag(gui_context_t&, qo::point_t<int> m) override {
    ++drags;
    last = m;
    return true;
  }
  bool key_down(gui_context_t&, int key) override {
    keys.push_back(key);
    return consume_keys;
  }
  bool key_char(gui_context_t&, int ch) override {
    chars += char(ch);
    return true;
  }
  void enter(gui_context_t&) override { ++enters; }
  void leave(gui_context_t&) override { ++leaves; }
  void animate() override { ++animations; }

  int press_result = 2;
  bool stay_hot = false;  // what release returns
  bool consume_keys = true;
  int draws = 0, presses = 0, releases = 0, drags = 0, enters = 0, leaves = 0, animations = 0;
  std::vector<int> keys;
  std::string chars;
  qo::point_t<int> last;

 private:
  std::uint32_t fill_;
};

// A plain element that counts its draws (a background or a container).
class counted_t : public element_t {
 public:
  counted_t(const rect_t<int>& r, int layer_, std::uint32_t fill) : element_t(r), fill_(fill) {
    layer = layer_;
    transparent = false;
  }
  void draw(gui_context_t& ctx) override {
    ++draws;
    ctx.painter->fill(rect, fill_);
  }
  void animate() override { ++animations; }
  int draws = 0, animations = 0;

 private:
  std::uint32_t fill_;
};

struct owner_t {
  std::vector<std::pair<element_t*, int>> calls;
  void on(element_t* source, int code) { calls.emplace_back(source, code); }
};

class Gui : public ::testing::Test {
 public:
  void SetUp() override {
    hl = &platform::use_headless();
    // Keys and the wheel reach the top-level window; its owner hands them to the root.
    top = std::make_unique<platform::window_t>(
        platform::kind_main, "test", rect_t<int>{0, 0, 200, 100}, nullptr, [this](platform::window_t& w, int event) {
          bool keys = event >= platform::event_key_down && event <= platform::event_char;
          if (!root || (!keys && event != platform::event_wheel)) return -1;
          root->surface()->input = w.input;
          return root->route(event);
        });
    ASSERT_TRUE(top->create());
    root = std::make_unique<window_t>(top.get(), rect_t<int>{0, 0, 200, 100}, nullptr, "root");
  }
  void TearDown() override {
    root.reset();
    top.reset();
  }
  template <typename T>
  T* add(element_t& parent, T* e) {
    parent.add_child(e);
    return e;
  }
  void pump() { top->pump(); }
  void click(int x, int y) {
    hl->click(*top, x, y);
    pump();
  }
  std::uint32_t shown(int x, int y) { return hl->shown(*top)[std::size_t(y * 200 + x)]; }

  platform::headless_t* hl = nullptr;
  std::unique_ptr<platform::window_t> top;
  std::unique_ptr<window_t> root;
};

TEST_F(Gui, AddChildPlacesChildrenRelativeToTheirParent) {
  auto* parent = add(root->root(), new element_container_t({100, 50, 150, 90}));
  auto* child = new element_t({0, 0, 10, 10});
  auto* grandchild = new element_t({2, 3, 4, 5});
  child->add_child(grandchild);
  parent->add_child(child);
  EXPECT_EQ(child->rect, (rect_t<int>{100, 50, 110, 60}));
  EXPECT_EQ(grandchild->rect, (rect_t<int>{102, 53, 104, 55}));
  EXPECT_EQ(child->parent, parent);
  EXPECT_EQ(child->refs, 1);  // the container holds the creator's reference
  auto* far = new element_t({60, 45, 70, 50});
  parent->add_child(far);
  EXPECT_EQ(parent->bounds(), (rect_t<int>{100, 50, 170, 100}));
}

TEST_F(Gui, HiddenContainerHidesItsWholeSubtree) {
  auto* box = add(root->root(), new element_container_t({10, 10, 90, 90}));
  auto* inner = add(*box, new element_container_t({0, 0, 80, 80}));
  auto* control = add(*inner, new probe_t({10, 10, 30, 30}));
  control->animated = true;
  box->set_visible(false);
  root->render();
  click(25, 25);
  EXPECT_EQ(control->draws, 0);
  EXPECT_EQ(control->animations, 0);
  EXPECT_EQ(control->presses, 0);
  EXPECT_EQ(root->hot, nullptr);

  box->set_visible(true);
  root->render();
  EXPECT_EQ(control->draws, 1);
  EXPECT_EQ(control->animations, 1);
  click(25, 25);
  EXPECT_EQ(control->presses, 1);
  EXPECT_EQ(shown(25, 25), 0xFF808080u);

  // Hiding it again clears its area at the next render.
  box->set_visible(false);
  root->render();
  EXPECT_EQ(shown(25, 25), 0xFF000000u);
}

TEST_F(Gui, PressResultsOfOverlappingControls) {
  struct case_t {
    int first_result;
    bool first_hot, second_pressed, captured;
  };
  const case_t cases[] = {
      {0, false, false, false},  // not taken: released, search stops
      {1, true, false, true},    // hot with capture
      {2, true, false, false},   // hot without capture
      {3, false, true, false},   // passed on to the next control
      {4, false, false, false},  // capture without a hot element, released by the hover update
  };
  for (const auto& k : cases) {
    TearDown();
    SetUp();
    auto* first = add(root->root(), new probe_t({10, 10, 50, 50}));
    auto* second = add(root->root(), new probe_t({30, 30, 70, 70}));
    first->press_result = k.first_result;
    second->press_result = 2;
    hl->mouse_move(*top, 40, 40);
    hl->button(*top, platform::button_left, true);
    pump();
    SCOPED_TRACE(k.first_result);
    EXPECT_EQ(first->presses, 1);
    EXPECT_EQ(root->hot == first, k.first_hot);
    EXPECT_EQ(second->presses, k.second_pressed ? 1 : 0);
    if (k.second_pressed) {
      EXPECT_EQ(root->hot, second);
    }
    EXPECT_EQ(hl->captured, k.captured);
    EXPECT_EQ(first->enters, 1);
    EXPECT_EQ(first->leaves, k.first_hot ? 0 : 1);
  }
}

TEST_F(Gui, PressNeedsAnAcceptedButtonAndDoubleClickWhenAsked) {
  auto* right_only = add(root->root(), new probe_t({0, 0, 50, 50}));
  right_only->left_button = false;
  right_only->right_button = true;
  auto* dbl = add(root->root(), new probe_t({60, 0, 100, 50}));
  dbl->double_only = true;
  click(10, 10);
  EXPECT_EQ(right_only->presses, 0);
  hl->click(*top, 10, 10, platform::button_right);
  pump();
  EXPECT_EQ(right_only->presses, 1);
  click(70, 10);
  EXPECT_EQ(dbl->presses, 0);
  hl->button(*top, platform::button_left, true, true);
  pump();
  EXPECT_EQ(dbl->presses, 1);
}

TEST_F(Gui, CaptureAfterPressResultOneKeepsDragAndRelease) {
  auto* p = add(root->root(), new probe_t({10, 10, 50, 50}));
  p->press_result = 1;
  hl->mouse_move(*top, 20, 20);
  hl->button(*top, platform::button_left, true);
  hl->mouse_move(*top, 150, 90);  // far outside
  pump();
  EXPECT_TRUE(hl->captured);
  EXPECT_EQ(p->drags, 1);
  EXPECT_EQ(p->last, (qo::point_t<int>{150, 90}));
  hl->button(*top, platform::button_left, false);
  pump();
  EXPECT_EQ(p->releases, 1);
  EXPECT_EQ(root->hot, nullptr);  // release returned false and no button is held
  EXPECT_FALSE(hl->captured);
  EXPECT_EQ(p->leaves, 1);
  hl->mouse_move(*top, 20, 20);
  pump();
  EXPECT_EQ(p->drags, 1);  // no longer hot
}

TEST_F(Gui, KeysReachOnlyTheHotElementThatWantsThem) {
  auto* a = add(root->root(), new probe_t({0, 0, 50, 50}));
  auto* b = add(root->root(), new probe_t({60, 0, 100, 50}));
  a->keys_when_hot = true;
  b->keys_when_hot = false;
  a->stay_hot = b->stay_hot = true;
  hl->tap(*top, platform::vk_a);
  pump();
  EXPECT_TRUE(a->keys.empty());  // not hot yet

  click(10, 10);  // result 2: a stays hot
  ASSERT_EQ(root->hot, a);
  hl->tap(*top, platform::vk_left);
  hl->key(*top, platform::vk_left, true, true);  // auto-repeat: a has no key repeat
  pump();
  EXPECT_EQ(a->keys, (std::vector<int>{platform::key_left}));
  a->key_repeat = true;
  hl->key(*top, platform::vk_left, true, true);
  pump();
  EXPECT_EQ(a->keys.size(), 2u);

  // A key the element does not consume becomes a character; shift gives its US partner.
  a->consume_keys = false;
  hl->tap(*top, platform::vk_a);
  hl->modifiers(false, true, false);
  hl->tap(*top, platform::vk_0 + 1);
  hl->tap(*top, platform::vk_slash);
  pump();
  EXPECT_EQ(a->chars, "a!?");

  click(70, 10);  // a's press result 2 keeps it hot: b gets nothing
  EXPECT_EQ(root->hot, a);
  a->press_result = 0;
  click(70, 10);  // a declines the press and is released
  EXPECT_EQ(root->hot, nullptr);
  click(70, 10);
  EXPECT_EQ(root->hot, b);
  std::size_t before = a->keys.size();
  hl->tap(*top, platform::vk_a + 1);
  pump();
  EXPECT_EQ(a->keys.size(), before);
  EXPECT_TRUE(b->keys.empty());  // b is hot but does not take keys
}

TEST_F(Gui, ValueSetByCodeDoesNotNotifyButTheWheelDoes) {
  owner_t owner;
  notifier_fp_t<owner_t> n(&owner, &owner_t::on);
  auto* c = add(root->root(), new probe_t({10, 10, 50, 50}, &n, 7));
  c->set_range(0, 10);
  c->set_integer(true);
  EXPECT_EQ(c->wheel_step, 1.0f);
  c->set_value(5);
  EXPECT_EQ(c->value, 5.0f);
  EXPECT_TRUE(owner.calls.empty());

  hl->mouse_move(*top, 20, 20);
  hl->wheel(*top, 2);
  pump();
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0], (std::pair<element_t*, int>{c, 0}));
  EXPECT_EQ(c->value, 7.0f);
  EXPECT_EQ(n.last_code, 0);
  EXPECT_EQ(root->hot, nullptr);  // wheel routing releases its hot element

  hl->wheel(*top, 10);  // clamped to 10
  hl->wheel(*top, 1);   // unchanged at the maximum: no notification
  pump();
  EXPECT_EQ(c->value, 10.0f);
  EXPECT_EQ(owner.calls.size(), 2u);

  // Shift divides the step by the fine divisor.
  c->set_integer(false);
  c->set_wheel_step(1);
  c->set_value(4);
  hl->modifiers(false, true, false);
  hl->wheel(*top, 1);
  pump();
  EXPECT_EQ(c->value, 4.25f);
}

TEST_F(Gui, WheelGoesToTheFirstControlThatTakesIt) {
  class refuses_t : public probe_t {
   public:
    using probe_t::probe_t;
    bool wheel(gui_context_t&, qo::point_t<int>, float) override {
      ++turns;
      return false;
    }
    int turns = 0;
  };
  auto* refuses = add(root->root(), new refuses_t({0, 0, 60, 60}));
  auto* takes = add(root->root(), new probe_t({20, 20, 80, 80}));
  takes->set_range(0, 100);
  takes->set_value(0);
  takes->set_wheel_step(1);
  hl->mouse_move(*top, 30, 30);
  hl->wheel(*top, 3);
  pump();
  EXPECT_EQ(refuses->turns, 1);
  EXPECT_EQ(takes->value, 3.0f);
  EXPECT_EQ(takes->enters, 1);
  EXPECT_EQ(takes->leaves, 1);
}

TEST_F(Gui, ValueModelClampRoundingLinksAndFollower) {
  control_t a({0, 0, 1, 1}, nullptr, 1), b({0, 0, 1, 1}, nullptr, 2), c({0, 0, 1, 1}, nullptr, 3);
  EXPECT_EQ(a.value, FLT_MIN);
  a.set_range(-2, 2);
  a.set_value(5);
  EXPECT_EQ(a.value, 2.0f);
  a.set_integer(true);
  struct round_case_t {
    bool half_up;
    float in, out;
  };
  for (const auto& k : std::vector<round_case_t>{
           {true, 1.5f, 2}, {true, 1.49f, 1}, {true, -1.5f, -1}, {false, 1.9f, 1}, {false, -0.5f, -1}}) {
    a.round_half_up = k.half_up;
    a.set_value(k.in);
    EXPECT_EQ(a.value, k.out) << k.in;
  }
  a.round_half_up = true;
  a.clamp = false;
  a.set_value(7.6f);
  EXPECT_EQ(a.value, 8.0f);

  // Linking copies the settings and the value; later settings travel on to links of links.
  a.set_value(1);
  b.clamp = false;
  a.link(&b);
  b.link(&c);
  EXPECT_TRUE(b.clamp);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(b.minimum, -2.0f);
  EXPECT_EQ(c.value, 1.0f);
  a.set_range(0, 50);
  EXPECT_EQ(c.maximum, 50.0f);
  a.set_value(30);
  EXPECT_EQ(b.value, 30.0f);
  EXPECT_EQ(c.value, 30.0f);  // b's value_changed passes it on
  c.set_value(4);             // not linked back
  EXPECT_EQ(a.value, 30.0f);

  // The follower notifier: b follows a wheel-driven d and forwards to its own notifier.
  owner_t owner;
  notifier_fp_t<owner_t> n(&owner, &owner_t::on);
  control_t follower({0, 0, 1, 1}, &n, 9);
  follower.set_range(0, 100);
  control_t source({0, 0, 1, 1}, &follower.follower, 8);
  source.set_range(0, 100);
  source.set_value(10);
  EXPECT_TRUE(owner.calls.empty());
  source.input_value(42);
  EXPECT_EQ(follower.value, 42.0f);
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].first, &follower);
  source.notify(5);  // other codes are forwarded without copying
  EXPECT_EQ(owner.calls.back(), (std::pair<element_t*, int>{&follower, 5}));
}

TEST_F(Gui, HoverHighlightAndHotOnHover) {
  auto* h = add(root->root(), new probe_t({10, 10, 50, 50}, nullptr, 0, 0xFF000000));
  h->hoverable = true;
  h->hover_highlight = true;
  h->colour = {1, 1, 1, 1};
  root->render();
  EXPECT_EQ(shown(20, 20), 0xFF000000u);
  hl->mouse_move(*top, 20, 20);
  pump();
  EXPECT_EQ(root->hover, h);
  EXPECT_TRUE(h->hovered);
  root->render();
  EXPECT_EQ(shown(20, 20), 0xFFFFFFFFu);
  hl->mouse_move(*top, 120, 20);
  pump();
  EXPECT_EQ(root->hover, nullptr);
  root->render();
  EXPECT_EQ(shown(20, 20), 0xFF000000u);
  EXPECT_FALSE(hl->captured);

  h->hot_on_hover = true;
  hl->mouse_move(*top, 20, 20);
  pump();
  EXPECT_EQ(root->hot, h);
  EXPECT_EQ(h->enters, 1);
}

TEST_F(Gui, RenderRedrawsOnlyWhatWasInvalidatedAndCachesTheBackground) {
  auto* bg = add(root->root(), new counted_t({0, 0, 200, 100}, 0, 0xFF203040));
  auto* panel = add(*bg, new counted_t({10, 10, 190, 90}, 1, 0xFF405060));
  auto* a = add(*panel, new probe_t({10, 10, 40, 40}, nullptr, 0, 0xFFFF0000));
  auto* b = add(*panel, new probe_t({100, 10, 130, 40}, nullptr, 0, 0xFF00FF00));
  root->render();
  EXPECT_EQ(bg->draws, 1);
  EXPECT_EQ(panel->draws, 1);
  EXPECT_EQ(shown(5, 5), 0xFF203040u);
  EXPECT_EQ(shown(15, 15), 0xFF405060u);
  EXPECT_EQ(shown(25, 25), 0xFFFF0000u);
  EXPECT_EQ(shown(115, 25), 0xFF00FF00u);

  int presents = hl->presents;
  root->render();  // nothing invalid: nothing drawn, nothing shown
  EXPECT_EQ(hl->presents, presents);

  a->invalidate();  // transparent: its area comes from the cache, then layers 2 to 4
  root->render();
  EXPECT_EQ(a->draws, 2);
  EXPECT_EQ(b->draws, 1);
  EXPECT_EQ(bg->draws, 1);  // copied from the cache, not redrawn
  b->transparent = false;
  b->invalidate();  // opaque: drawn alone
  root->render();
  EXPECT_EQ(b->draws, 2);
  EXPECT_EQ(a->draws, 2);

  panel->invalidate();  // a cached layer: redrawn into the cache, then what lies above it
  root->render();
  EXPECT_EQ(panel->draws, 2);
  EXPECT_EQ(bg->draws, 2);
  EXPECT_EQ(a->draws, 3);
  EXPECT_EQ(shown(25, 25), 0xFFFF0000u);
}

TEST_F(Gui, HiddenHotAndHoverElementsAreReleased) {
  auto* box = add(root->root(), new element_container_t({0, 0, 100, 100}));
  auto* p = add(*box, new probe_t({10, 10, 50, 50}));
  p->hoverable = true;
  p->stay_hot = true;
  click(20, 20);
  ASSERT_EQ(root->hot, p);
  ASSERT_EQ(root->hover, p);
  EXPECT_EQ(p->refs, 2);  // the container's and the hover's
  box->set_visible(false);
  root->render();
  EXPECT_EQ(root->hot, nullptr);
  EXPECT_EQ(root->hover, nullptr);
  EXPECT_EQ(p->refs, 1);
  EXPECT_EQ(p->leaves, 1);
  EXPECT_FALSE(p->hovered);
}

// A gui interface whose frame step pumps the window, as the editor's does.
struct frame_t : window_t::gui_interface_t {
  int ticks = 0;
  void tick() override { ++ticks; }
};

TEST_F(Gui, NestedEventsDuringRoutingOnlyLetPaintsAndTicksThrough) {
  frame_t frame;
  root->gui_interface = &frame;
  auto* a = add(root->root(), new probe_t({0, 0, 50, 50}));
  auto* b = add(root->root(), new probe_t({60, 0, 100, 50}));
  struct nested_t {
    Gui* test;
    bool ran = false;
    void on(element_t*, int) {
      if (ran) return;
      ran = true;
      // A handler running its own message loop, as a file dialog does.
      test->hl->click(*test->top, 70, 10);
      test->root->surface()->set_timer(10);
      test->hl->advance(10);
      test->top->pump();
    }
  } nested{this};
  notifier_fp_t<nested_t> n(&nested, &nested_t::on);
  a->notifier = &n;
  a->set_range(0, 10);
  a->set_value(0);
  hl->mouse_move(*top, 10, 10);
  hl->wheel(*top, 1);
  pump();
  EXPECT_TRUE(nested.ran);
  EXPECT_EQ(b->presses, 0);   // the nested click was ignored
  EXPECT_EQ(frame.ticks, 1);  // the nested timer tick was not
  EXPECT_FALSE(root->routing);
  click(70, 10);
  EXPECT_EQ(b->presses, 1);
}

TEST_F(Gui, ActivationReleasesTheHotElement) {
  auto* a = add(root->root(), new probe_t({0, 0, 50, 50}));
  a->stay_hot = true;
  click(10, 10);
  ASSERT_EQ(root->hot, a);
  root->surface()->input.active = true;
  root->route(platform::event_activate);
  EXPECT_EQ(root->hot, nullptr);
  EXPECT_TRUE(root->active);
  EXPECT_EQ(a->leaves, 1);
}

}  // namespace
