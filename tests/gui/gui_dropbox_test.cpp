// Dropbox: opening, choosing by drag-release and by click-release-click, submenus three
// levels deep, conditions on the modifier snapshot, highlight and popup placement.
#include <gtest/gtest.h>

#include "gui/box.h"
#include "gui/dropbox.h"
#include "tests/gui/controls_harness.h"
#include "tests/gui/editor_menu.h"

namespace {

using namespace qo::gui;
using harness::controls_test;
using harness::recorder_t;
using qo::point_t;
using qo::rect_t;
namespace platform = qo::platform;

using menu_samples::editor_menu;

// Fixture that builds one dropbox reporting to a recording owner. Its helpers turn the centre of
// an element inside a popup window into the main-window coordinates that the harness pointer calls
// take, so a test can aim at items by name.
class dropbox_test : public controls_test {
 public:
  // Renders the root once after adding the box, so the box has been drawn before the first pointer
  // event reaches it.
  dropbox_t* make(const char* description, rect_t<int> r = {10, 10, 130, 40}) {
    d = add(new dropbox_t(r, &owner, 2, description));
    root->render();
    return d;
  }
  // The centre of a popup element, in the main window's coordinates.
  point_t<int> at(dropbox_t* box, const std::string& name) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; on failure the test goes on with the point (0, 0).
    EXPECT_TRUE(box && box->popup) << name;
    if (!box || !box->popup) return {};
    element_t* e = harness::find(&box->popup->root(), name);
    EXPECT_NE(e, nullptr) << name;
    if (!e) return {};
    // Adding the popup's screen origin and subtracting the main window's converts popup-local
    // coordinates: an element centred at (30, 9) in a popup at screen (110, 140), with the main
    // window at (100, 100), gives (40, 49).
    rect_t<int> p = box->popup->surface()->screen_window_rect();
    rect_t<int> own = root->surface()->screen_window_rect();
    return {(e->rect.left + e->rect.right) / 2 + p.left - own.left,
            (e->rect.top + e->rect.bottom) / 2 + p.top - own.top};
  }
  void move_to(point_t<int> p) { move(p.x, p.y); }
  // The dynamic_cast gives null when the named element exists but is a plain item rather than a
  // submenu header, or when the box has no popup.
  dropbox_t* header(dropbox_t* box, const std::string& name) {
    if (!box || !box->popup) return nullptr;
    return dynamic_cast<dropbox_t*>(harness::find(&box->popup->root(), name));
  }
  // Collects every notification the boxes send, in order, with source, code, value and selected
  // name.
  recorder_t owner;
  dropbox_t* d = nullptr;
};

// The choice is made on release. The popup opens under the box: its left edge 10 and bottom 40 are
// offset by the main window's screen origin (100, 100), giving (110, 140).
TEST_F(dropbox_test, press_drag_release_chooses) {
  make("[60x18]Load=0,Save,Quit,");
  move(20, 20);
  down();
  ASSERT_TRUE(d->is_open());
  EXPECT_EQ(d->popup->surface()->screen_window_rect().left, 100 + 10);
  EXPECT_EQ(d->popup->surface()->screen_window_rect().top, 100 + 40);
  move_to(at(d, "Save"));
  // Hovering an item while the button is still held chooses nothing.
  EXPECT_TRUE(owner.calls.empty());
  up();
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].source, d);
  EXPECT_EQ(owner.calls[0].code, 0);
  // Load is numbered 0 and the items after it count on from there, so Save is 1 and Quit, in the
  // next test, is 2.
  EXPECT_EQ(owner.calls[0].value, 1);
  EXPECT_EQ(owner.calls[0].selected, "Save");
  EXPECT_EQ(d->selected_item, nullptr);  // valid only during the notification
  EXPECT_FALSE(d->is_open());
  // After closing, no control is left hot.
  EXPECT_EQ(root->hot, nullptr);
}

// A press and release on the box only opens it; the next press over an item chooses at once,
// before its release.
TEST_F(dropbox_test, click_release_click_chooses) {
  make("[60x18]Load=0,Save,Quit,");
  click(20, 20);
  ASSERT_TRUE(d->is_open());  // the popup waits for the next click
  EXPECT_TRUE(owner.calls.empty());
  move_to(at(d, "Quit"));
  down();
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].value, 2);
  EXPECT_EQ(owner.calls[0].selected, "Quit");
  up();
  EXPECT_FALSE(d->is_open());

  // A press elsewhere closes it without a choice.
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  // (300, 190) lies outside both the box and its popup.
  click(300, 190);
  EXPECT_FALSE(d->is_open());
  EXPECT_EQ(owner.calls.size(), 1u);
}

// Releasing over empty space leaves the popup open, as if it had been opened by a click.
TEST_F(dropbox_test, release_over_nothing_keeps_it_open_without_a_choice) {
  make("[60x18]Load=0,Save,");
  move(20, 20);
  down();
  move(300, 190);
  up();
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_TRUE(d->is_open());
}

TEST_F(dropbox_test, a_choice_three_levels_deep_reaches_the_top_dropbox) {
  make(editor_menu);
  // Turned off here as in the other editor-menu tests that walk through submenus.
  d->highlight_current = false;
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  move_to(at(d, "Print"));
  dropbox_t* print = header(d, "Print");
  ASSERT_NE(print, nullptr);
  ASSERT_TRUE(print->is_open());
  // Arrangement 3: to the right of the header, one margin higher.
  rect_t<int> pr = print->popup->surface()->screen_window_rect();
  rect_t<int> dr = d->popup->surface()->screen_window_rect();
  // For example, a parent popup at left 110 and a header whose right edge is 80 put the submenu's
  // left edge at 190.
  EXPECT_EQ(pr.left, dr.left + print->rect.right);
  EXPECT_EQ(pr.top, dr.top + print->rect.top - 4);

  move_to(at(print, "Print.Items"));
  dropbox_t* items = header(print, "Print.Items");
  ASSERT_NE(items, nullptr);
  ASSERT_TRUE(items->is_open());
  move_to(at(items, "Print.Items.By Type"));
  dropbox_t* by_type = header(items, "Print.Items.By Type");
  ASSERT_NE(by_type, nullptr);
  ASSERT_TRUE(by_type->is_open());
  move_to(at(by_type, "Print.Items.By Type.Helmets"));
  down();
  ASSERT_EQ(owner.calls.size(), 1u);
  // The notification comes from the top dropbox, not from the submenu header that held the leaf.
  EXPECT_EQ(owner.calls[0].source, d);
  EXPECT_EQ(owner.calls[0].value, 160);
  EXPECT_EQ(owner.calls[0].selected, "Print.Items.By Type.Helmets");
  up();
  EXPECT_FALSE(d->is_open());
}

TEST_F(dropbox_test, losing_the_focus_or_being_minimised_closes_the_popups) {
  make(editor_menu);
  // Both passes open a submenu, close everything by one of the two routes, and then reactivate the
  // window so the next pass starts from an active window.
  for (const char* how : {"focus lost", "close_popups"}) {
    click(20, 20);
    ASSERT_TRUE(d->is_open()) << how;
    move_to(at(d, "Print"));
    dropbox_t* print = header(d, "Print");
    ASSERT_TRUE(print && print->is_open()) << how;
    if (std::string(how) == "focus lost") hl->activate(*top, false);
    else root->close_popups();
    // The closing takes effect only at the next frame.
    frame();
    EXPECT_FALSE(d->is_open()) << how;
    EXPECT_TRUE(owner.calls.empty()) << how;
    hl->activate(*top, true);
    frame();
  }
}

// Dragging with the button held through a header into its submenu and releasing on a leaf chooses
// that leaf.
TEST_F(dropbox_test, drag_release_through_a_submenu) {
  make(editor_menu);
  move(20, 20);
  down();
  move_to(at(d, "Export"));
  dropbox_t* exp = header(d, "Export");
  ASSERT_NE(exp, nullptr);
  move_to(at(exp, "Export.Disassembly"));
  up();
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].value, 52);
  EXPECT_EQ(owner.calls[0].selected, "Export.Disassembly");
  EXPECT_FALSE(d->is_open());
}

TEST_F(dropbox_test, leaving_a_header_for_another_item_closes_its_popup) {
  make(editor_menu);
  click(20, 20);
  move_to(at(d, "Tests"));
  dropbox_t* tests = header(d, "Tests");
  ASSERT_NE(tests, nullptr);
  EXPECT_TRUE(tests->is_open());
  // Hovering a second header both opens it and closes the first one's popup.
  move_to(at(d, "Export"));
  EXPECT_EQ(header(d, "Export")->is_open(), true);
  EXPECT_FALSE(tests->is_open());
}

TEST_F(dropbox_test, condition_follows_the_modifiers_at_opening) {
  // Each pass tears down and rebuilds the fixture, so the second pass starts with a fresh box and
  // window.
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl);
    TearDown();
    SetUp();
    make("[mc]Secret,[m]Plain,");
    hl->modifiers(ctrl, false, false);
    click(20, 20);
    // Ctrl is released again before the popup is checked, so only the modifier state at the moment
    // of opening decides which items are shown.
    hl->modifiers(false, false, false);
    ASSERT_TRUE(d->is_open());
    EXPECT_EQ(harness::find(&d->popup->root(), "Secret") != nullptr, ctrl);
    EXPECT_NE(harness::find(&d->popup->root(), "Plain"), nullptr);
    // Plain keeps id 1 even when Secret is left out, so ids follow positions in the description
    // rather than the items actually shown.
    EXPECT_EQ(harness::find(&d->popup->root(), "Plain")->id, 1);
  }
}

TEST_F(dropbox_test, highlight_of_the_current_value_and_its_header) {
  // Ids run a=0, b=1, c=2, d=3, e=4, so value 3 is d inside header h. The header is lit because it
  // contains the current value.
  make("a,b,h{c,d,}e,");
  d->set_value(3);
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  auto lit = [&](const std::string& n) {
    element_t* e = harness::find(&d->popup->root(), n);
    return e && harness::find(e, "highlight") != nullptr;
  };
  EXPECT_FALSE(lit("a"));
  EXPECT_TRUE(lit("h"));
  EXPECT_FALSE(lit("e"));
  move_to(at(d, "h"));
  dropbox_t* h = header(d, "h");
  ASSERT_NE(h, nullptr);
  element_t* dd = harness::find(&h->popup->root(), "h.d");
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->id, 3);
  EXPECT_NE(harness::find(dd, "highlight"), nullptr);
}

TEST_F(dropbox_test, popup_placement_by_arrangement) {
  // Box rect left 50, top 60, right 90, bottom 80.
  dropbox_t box({50, 60, 90, 80}, nullptr, 0, "");
  struct case_t {
    int arrangement;
    point_t<int> expected;
  };
  // Window origin (1000, 500), mouse x 7, popup 30 x 20.
  const case_t cases[] = {
      {0, {1050, 580}}, {1, {1007, 580}}, {2, {0, 0}},      {3, {1090, 560}},
      {4, {1090, 560}}, {5, {1020, 560}}, {6, {1020, 560}}, {7, {1050, 540}},
  };
  for (const auto& c : cases) {
    box.arrangement = c.arrangement;
    EXPECT_EQ(box.popup_position(1000, 500, 7, 30, 20), c.expected) << c.arrangement;
  }
  box.popup_offset_x = 3;
  box.popup_offset_y = -4;
  box.arrangement = 0;
  // The offsets are added last: (50 + 3, 80 − 4) = (53, 76).
  EXPECT_EQ(box.popup_position(0, 0, 0, 30, 20), (point_t<int>{53, 76}));
}

TEST_F(dropbox_test, populate_adds_items_in_place) {
  struct filler_t : dropbox_t::populate_t {
    // Adds items with ids 10 and 11; the test checks that they land where [p] stands in the
    // description, ahead of "last".
    void populate(dropbox_t& box, element_container_t&) override {
      box.add_item("one", 10);
      box.add_item("two", 11);
    }
  } filler;
  d = add(new dropbox_t({10, 10, 130, 40}, &owner, 2, "first,[p]last,", &filler));
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  element_t* two = harness::find(&d->popup->root(), "two");
  element_t* last = harness::find(&d->popup->root(), "last");
  ASSERT_NE(two, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_LT(two->rect.top, last->rect.top);
  move_to(at(d, "two"));
  down();
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].value, 11);
}

TEST_F(dropbox_test, empty_description_gives_only_the_background) {
  make("");
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  // With nothing to list, the menu holds just its alphamask background.
  element_t* menu = harness::find(&d->popup->root(), "menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->children.size(), 1u);
  EXPECT_EQ(menu->children[0]->name, "alphamask");
}

}  // namespace

namespace {

// A second opening of the same size takes the hidden window and root of the first, emptied
// of the old items and of their hover; another size gets new ones.
TEST_F(dropbox_test, a_reopened_popup_reuses_its_window_only_at_the_same_size) {
  make("[60x18]Load=0,Save,Quit,");
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  // A mark that only the first opening's window carries.
  int mark = 0;
  // Marks the window object itself, so a later opening can tell whether the same window came back.
  d->popup_window->owner = &mark;
  const int first_height = d->popup_window->rect.height();
  move_to(at(d, "Save"));
  element_t* hovered = d->popup->hover;
  ASSERT_NE(hovered, nullptr);
  click(300, 190);  // a press elsewhere closes it
  ASSERT_FALSE(d->is_open());

  click(20, 20);
  ASSERT_TRUE(d->is_open());
  EXPECT_EQ(d->popup_window->owner, &mark);
  EXPECT_TRUE(d->popup_window->visible);
  EXPECT_EQ(d->popup->root().children.size(), 1u) << "only the new content";
  element_t* save = harness::find(&d->popup->root(), "Save");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->hovered);
  move_to(at(d, "Quit"));
  // The first up ends the opening click; the following down chooses in click mode.
  up();
  down();
  up();
  ASSERT_FALSE(owner.calls.empty());
  EXPECT_EQ(owner.calls.back().value, 2);
  EXPECT_EQ(owner.calls.back().selected, "Quit");

  // One more item makes the popup taller, so the reopening must build a new window without the
  // mark.
  d->set_description("[60x18]Load=0,Save,Quit,More,");
  click(20, 20);
  ASSERT_TRUE(d->is_open());
  EXPECT_GT(d->popup_window->rect.height(), first_height);
  EXPECT_NE(d->popup_window->owner, &mark);
  EXPECT_NE(harness::find(&d->popup->root(), "More"), nullptr);
}

}  // namespace

namespace {

// The pointer moved as a user moves it, a few pixels at a time over whichever window lies
// under it, from each header into its submenu and on to the next.
class dropbox_pointer_test : public dropbox_test {
 public:
  // Like at(), but in screen coordinates, which pointer_to takes. It returns {} when the element
  // is missing, and the caller checks for that.
  point_t<int> screen_centre(dropbox_t* box, const std::string& name) {
    if (!box || !box->popup) return {};
    element_t* e = harness::find(&box->popup->root(), name);
    if (!e) return {};
    rect_t<int> p = box->popup->surface()->screen_window_rect();
    return {(e->rect.left + e->rect.right) / 2 + p.left, (e->rect.top + e->rect.bottom) / 2 + p.top};
  }
  // Steps horizontally, then vertically, to the point; after each step every header of the
  // branch must still be open.
  ::testing::AssertionResult walk(point_t<int> to, const std::vector<dropbox_t*>& branch) {
    // Moves at most 3 pixels per frame toward the target, for example from 120 to 128 by 123, 126
    // and 128, checking after each step that every header on the branch is still open.
    auto step = [&](int& v, int target) {
      while (v != target) {
        v += std::clamp(target - v, -3, 3);
        hl->pointer_to(pointer.x, pointer.y);
        frame();
        for (dropbox_t* h : branch)
          if (!h->is_open())
            return ::testing::AssertionFailure()
                   << h->name << " closed with the pointer at " << pointer.x << "," << pointer.y;
      }
      return ::testing::AssertionSuccess();
    };
    // Horizontal first, then vertical: the same order as the pointer path a user takes from a
    // header into its submenu.
    if (auto r = step(pointer.x, to.x); !r) return r;
    return step(pointer.y, to.y);
  }
  // Pointer position in screen coordinates, kept between walks so each walk starts where the last
  // one ended.
  point_t<int> pointer{0, 0};
};

TEST_F(dropbox_pointer_test, the_pointer_reaches_every_leaf_through_its_submenus) {
  struct case_t {
    std::vector<std::string> path;  // headers, then the leaf
    int id;
  };
  const case_t cases[] = {
      {{"Tests", "Tests.SRAM unk diff"}, 41},
      {{"Export", "Export.Disassembly"}, 52},
      {{"Print", "Print.Strings", "Print.Strings.root"}, 60},
      {{"Print", "Print.Strings", "Print.Strings.opening"}, 61},
      {{"Print", "Print.Characters", "Print.Characters.Active"}, 153},
      {{"Print", "Print.Items", "Print.Items.All"}, 158},
      {{"Print", "Print.Items", "Print.Items.By Type", "Print.Items.By Type.Helmets"}, 160},
      {{"Export", "Export.Disasm", "Export.Disasm.Load config"}, 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.back());
    TearDown();
    SetUp();
    owner.calls.clear();
    make(editor_menu);
    d->highlight_current = false;
    // The main window sits at screen (100, 100), so this point lies inside the box at (20, 20).
    pointer = {100 + 20, 100 + 20};
    hl->pointer_to(pointer.x, pointer.y);
    hl->pointer_click();
    frame();
    ASSERT_TRUE(d->is_open());
    std::vector<dropbox_t*> branch;
    dropbox_t* box = d;
    // Each name but the last is a header: the walk reaches it, its popup must open, and it joins
    // the branch that later steps keep checking.
    for (std::size_t i = 0; i < c.path.size(); ++i) {
      const point_t<int> target = screen_centre(box, c.path[i]);
      ASSERT_NE(target, (point_t<int>{})) << c.path[i];
      ASSERT_TRUE(walk(target, branch));
      if (i + 1 == c.path.size()) break;
      box = header(box, c.path[i]);
      ASSERT_TRUE(box && box->is_open()) << c.path[i];
      branch.push_back(box);
    }
    // The click on the leaf chooses it; the popup already open means this press is the choosing
    // one.
    hl->pointer_click();
    frame();
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].value, c.id);
    EXPECT_EQ(owner.calls[0].selected, c.path.back());
    EXPECT_FALSE(d->is_open());
  }
}

TEST_F(dropbox_test, escape_closes_the_innermost_popup_and_a_click_outside_closes_all) {
  make(editor_menu);
  d->highlight_current = false;
  click(20, 20);
  move_to(at(d, "Print"));
  dropbox_t* print = header(d, "Print");
  ASSERT_TRUE(print && print->is_open());
  move_to(at(print, "Print.Items"));
  dropbox_t* items = header(print, "Print.Items");
  ASSERT_TRUE(items && items->is_open());

  // Each escape closes only the innermost open popup, working outward to the top box.
  tap(platform::vk_escape);
  EXPECT_FALSE(items->is_open());
  ASSERT_TRUE(print->is_open());
  tap(platform::vk_escape);
  EXPECT_FALSE(print->is_open());
  ASSERT_TRUE(d->is_open());
  tap(platform::vk_escape);
  EXPECT_FALSE(d->is_open());
  EXPECT_EQ(root->hot, nullptr);

  click(20, 20);
  move_to(at(d, "Print"));
  print = header(d, "Print");
  ASSERT_TRUE(print && print->is_open());
  move_to(at(print, "Print.Items"));
  ASSERT_TRUE(header(print, "Print.Items")->is_open());
  // A single press outside closes the whole chain without a choice.
  click(2, 195);  // beside every popup
  EXPECT_FALSE(d->is_open());
  EXPECT_TRUE(owner.calls.empty());
}

}  // namespace
