// Input reaches the screen in the frame of the step that handled it: one frame step after an
// input is queued, the presented pixels already are what later steps settle on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/characters_page.h"
#include "editor/status_page.h"
#include "tests/editor/editor_harness.h"

namespace {

using namespace editor_harness;

// One pair of ROM and save files is shared by the whole suite, and open() builds a fresh editor
// for each case, so every case starts from the same screen.
class frame_latency_test : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    files = new fixture_files_t("editor-frame-latency");
    files->write_rom();
    files->write_sram();
  }
  static void TearDownTestSuite() {
    delete files;
    files = nullptr;
  }

  void open() {
    // The console output of construction is captured by console_of, and two frames follow so the
    // first screen is drawn before a case begins.
    editor_t::console_of([&] { ed = std::make_unique<editor_t>(files->initial(true, true)); });
    ed->frame(2);
  }
  platform::headless_t& hl() { return *ed->hl; }
  platform::window_t& top() { return ed->top(); }
  navero_edit::status* status_page() { return ed->page<navero_edit::status>("Status"); }
  navero_edit::characters* characters_page() { return ed->page<navero_edit::characters>("Characters"); }
  // The gesture of a click, queued: move there, press, release.
  void queue_click(point_t<int> p) { hl().click(top(), p.x, p.y); }
  void queue_click(gui::element_t* e) {
    ASSERT_NE(e, nullptr);
    queue_click(centre(e->rect));
  }
  std::vector<std::uint32_t> shown() { return hl().shown(top()); }
  // A frame step without the clock moving: nothing that depends on time changes in it.
  void step() { ed->gui->tick(); }

  static fixture_files_t* files;
  std::unique_ptr<editor_t> ed;
  // Set by the dropbox case's preparation and read by its input; it is cleared after each case
  // because it points into the editor that reset destroys.
  gui::dropbox_t* choice = nullptr;
};

fixture_files_t* frame_latency_test::files = nullptr;

TEST_F(frame_latency_test, the_frame_of_the_step_that_handles_an_input_shows_it) {
  struct case_t {
    const char* what;
    std::function<void(frame_latency_test&)> before;  // run with its frames, not measured
    std::function<void(frame_latency_test&)> input;   // queued only
  };
  const std::vector<case_t> cases = {
      {"tab click", nullptr, [](frame_latency_test& t) { t.queue_click(t.ed->gui->pages[1].tab); }},
      {"slot click", nullptr, [](frame_latency_test& t) { t.queue_click(t.ed->find("save2")); }},
      {"list click", [](frame_latency_test& t) { t.ed->show_tab("Characters"); },
       [](frame_latency_test& t) { t.queue_click(t.characters_page()->items[5].region); }},
      {"dropbox choice",
       [](frame_latency_test& t) {
         // A place holding an item: the choice of "-" empties it.
         for (gui::dropbox_t* d : t.status_page()->items)
           if (!t.choice && d->value != 255) t.choice = d;
         ASSERT_NE(t.choice, nullptr);
         // The list is opened in the preparation, so only the click on its entry is measured.
         t.ed->click(centre(t.choice->rect));
         ASSERT_TRUE(t.choice->is_open());
       },
       [](frame_latency_test& t) {
         gui::element_t* item = find(&t.choice->popup->root(), "-");
         ASSERT_NE(item, nullptr);
         t.queue_click(t.ed->in_popup(t.choice, item));
       }},
      {"number field drag step",
       [](frame_latency_test& t) {
         t.ed->move(centre(t.status_page()->gold.box->rect));
         t.ed->down();
       },
       [](frame_latency_test& t) {
         const point_t<int> p = centre(t.status_page()->gold.box->rect);
         // Moves 6 pixels up with the button still held from the preparation, which is one drag
         // step.
         t.hl().mouse_move(t.top(), p.x, p.y - 6);
       }},
      {"wheel over a slider", [](frame_latency_test& t) { t.ed->move(centre(t.status_page()->member->rect)); },
       [](frame_latency_test& t) { t.hl().wheel(t.top(), 1); }},
      {"key", nullptr,
       [](frame_latency_test& t) {
         // Control is held both as modifier state and as a key press around the tap of 2.
         t.hl().modifiers(true, false, false);
         t.hl().key(t.top(), platform::vk_control, true);
         t.hl().tap(t.top(), '2');
         t.hl().key(t.top(), platform::vk_control, false);
         t.hl().modifiers(false, false, false);
       }},
      {"typed text",
       [](frame_latency_test& t) {
         t.ed->double_click(centre(t.status_page()->gold.box->rect));
         ASSERT_TRUE(t.status_page()->gold.box->editing());
       },
       [](frame_latency_test& t) { t.hl().text(t.top(), "7"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    if (c.before) {
      ASSERT_NO_FATAL_FAILURE(c.before(*this));
    }
    // Three unmeasured steps settle whatever the preparation started, so before is a stable
    // screen.
    for (int i = 0; i < 3; ++i) step();
    const std::vector<std::uint32_t> before = shown();
    ASSERT_NO_FATAL_FAILURE(c.input(*this));
    // Exactly one step handles the queued input; its presented pixels are compared with those
    // after four more steps.
    step();
    const std::vector<std::uint32_t> first = shown();
    for (int i = 0; i < 4; ++i) step();
    const std::vector<std::uint32_t> settled = shown();
    EXPECT_NE(before, settled) << "the input changed nothing on the screen";
    EXPECT_EQ(first, settled) << "the frame after the input does not show it yet";
    // Destroying the editor and forgetting choice lets the next case open a fresh editor.
    ed.reset();
    choice = nullptr;
  }
}

// A step whose frame shows everything sleeps; a close ends the step without a frame or a wait.
TEST_F(frame_latency_test, a_step_sleeps_only_when_nothing_is_left_to_show) {
  struct case_t {
    const char* what;
    std::function<void(frame_latency_test&)> before;
    std::function<void(frame_latency_test&)> input;
    bool sleeps;
  };
  // Idle and a tab click each sleep once, while a close with nothing to ask ends its step with no
  // wait.
  const std::vector<case_t> cases = {
      {"idle", nullptr, [](frame_latency_test&) {}, true},
      {"tab click, shown in its frame", nullptr, [](frame_latency_test& t) { t.queue_click(t.ed->gui->pages[2].tab); },
       true},
      {"close with nothing to ask", nullptr, [](frame_latency_test& t) { t.hl().close(t.top()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    if (c.before) {
      ASSERT_NO_FATAL_FAILURE(c.before(*this));
    }
    for (int i = 0; i < 3; ++i) step();
    ASSERT_NO_FATAL_FAILURE(c.input(*this));
    // Cleared after the input is queued, so only the measured step's sleeps are recorded.
    hl().waits.clear();
    step();
    if (c.sleeps) {
      ASSERT_EQ(hl().waits.size(), 1u);
      EXPECT_GT(hl().waits[0], 0);
    } else {
      // The streamed message is evaluated only when the expectation fails, and then waits holds at
      // least one entry.
      EXPECT_TRUE(hl().waits.empty()) << "the step slept " << hl().waits[0] << " ms";
    }
    ed.reset();
  }
}

}  // namespace
