// Our own file dialog, driven through the headless backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/own_file_dialog.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "tests/support/fixture.h"

namespace {

namespace platform = qo::platform;
using qo::gui::own_file_dialog_t;

class OwnDialog : public ::testing::Test {
 public:
  void SetUp() override {
    hl = &platform::use_headless();
    folder = fixture::temp_folder("dialog");
    // Stopping here on an empty path keeps the loop below from writing the files relative to the
    // working directory.
    ASSERT_FALSE(folder.empty());
    // The names cover several cases: two names matching a ROM filter in different letter case, one
    // name that does not match, and one dot-named file. The tests expect the dot-named file never
    // to be listed. Each file holds one character, so none is empty. The folder string is joined
    // without a separator, so it must already end in one.
    for (const char* f : {"a.rom", "b.SFC", "c.txt", ".hidden.rom"}) std::ofstream(folder + f) << "x";
    std::filesystem::create_directory(folder + "sub");
  }
  // This removes whatever a test created as well, such as the new/ folder made by the
  // folder-dialog cases.
  void TearDown() override { std::filesystem::remove_all(folder); }
  // These are shared by every test. The backend pointer is used to inject input, read drawn frames
  // and script message-box answers.
  platform::headless_t* hl = nullptr;
  std::string folder;
};

// Rows list ../ first, then folders, then files passing the filter. b.SFC matching *.sfc shows the
// pattern ignores case, while c.txt and .hidden.rom are left out.
TEST_F(OwnDialog, ListsFoldersAndMatchingFilesAndWalksFolders) {
  own_file_dialog_t d(false, "Load ROM", "ROM files\t*.rom;*.sfc\t", folder);
  EXPECT_EQ(d.rows(), (std::vector<std::string>{"../", "sub/", "a.rom", "b.SFC"}));
  EXPECT_EQ(d.field(), folder);
  d.click_row(1, false);  // a single click on a folder only selects it
  EXPECT_EQ(d.folder(), folder);
  // The second argument marks a double click, which enters the folder instead of only selecting
  // it.
  d.click_row(1, true);
  EXPECT_EQ(d.folder(), folder + "sub/");
  // sub/ is empty, so only the way up is left.
  EXPECT_EQ(d.rows(), (std::vector<std::string>{"../"}));
  d.click_row(0, true);
  EXPECT_EQ(d.folder(), folder);
  // A single click on a file row copies its full path into the field without finishing.
  d.click_row(2, false);
  EXPECT_EQ(d.field(), folder + "a.rom");
  EXPECT_FALSE(d.finished());
  d.click_row(99, true);  // beyond the list: nothing
  // a.rom exists, so accepting the field finishes with status chosen.
  d.ok();
  EXPECT_TRUE(d.finished());
  EXPECT_EQ(d.result().status, platform::dialog_result_t::chosen);
  EXPECT_EQ(d.chosen(), folder + "a.rom");
}

TEST_F(OwnDialog, KeysMouseAndCloseThroughItsWindow) {
  own_file_dialog_t d(false, "Load", "", folder + "missing.rom");
  // The five rows are ../, sub/, a.rom, b.SFC and c.txt.
  EXPECT_EQ(d.rows().size(), 5u);  // no filter: the way up, the folder and every file not hidden
  // A step handles queued input and draws a frame. The frame is then read back from the backend.
  d.step();
  EXPECT_EQ(hl->shown(d.window())[2 * 440 + 2], 0xFF29333Du);  // it drew itself

  // The field takes characters; Enter on a missing file does not end an open dialog.
  for (int k = 0; k < 11; ++k) hl->tap(d.window(), platform::vk_back);
  // The eleven Backspaces delete exactly "missing.rom", leaving the bare folder. The letter keys
  // tapped next arrive in the field as lowercase, giving "a.rom".
  hl->tap(d.window(), 'A');
  hl->tap(d.window(), platform::vk_period);
  hl->tap(d.window(), 'R');
  hl->tap(d.window(), 'O');
  hl->tap(d.window(), 'M');
  hl->tap(d.window(), platform::vk_return);
  d.step();
  EXPECT_EQ(d.field(), folder + "a.rom");
  EXPECT_TRUE(d.finished());
  EXPECT_EQ(d.chosen(), folder + "a.rom");

  // Text of any keyboard layout goes into the path as UTF-8; backspace takes whole characters.
  own_file_dialog_t typed(false, "Load", "", folder);
  hl->text(typed.window(), "\xC3\xA9t\xC3\xA9\xE2\x82\xAC");
  typed.step();
  EXPECT_EQ(typed.field(), folder + "\xC3\xA9t\xC3\xA9\xE2\x82\xAC");
  // Each Backspace removes one whole multi-byte character, not one byte. Only the first two
  // characters survive.
  hl->tap(typed.window(), platform::vk_back);
  hl->tap(typed.window(), platform::vk_back);
  typed.step();
  EXPECT_EQ(typed.field(), folder + "\xC3\xA9t");

  // A path typed from a slash replaces the folder shown; a doubled slash is left out.
  const struct {
    const char* text;
    std::string field;
  } slashes[] = {
      {"/tmp/x", "/tmp/x"},
      {"sub//a.rom", folder + "sub/a.rom"},
      {"//", "/"},
  };
  // Each case starts from a fresh dialog whose field holds the folder, and the typed text is
  // appended to it.
  for (const auto& c : slashes) {
    own_file_dialog_t d(false, "Load", "", folder);
    hl->text(d.window(), c.text);
    d.step();
    EXPECT_EQ(d.field(), c.field) << c.text;
  }

  // Enter and the OK button both refuse a missing file in an open dialog; only Cancel finishes it.
  own_file_dialog_t missing(false, "Load", "", folder + "nothing.rom");
  hl->tap(missing.window(), platform::vk_return);
  missing.step();
  EXPECT_FALSE(missing.finished());
  hl->click(missing.window(), 310, 281);  // OK button
  missing.step();
  EXPECT_FALSE(missing.finished());
  hl->click(missing.window(), 390, 281);  // Cancel button
  missing.step();
  EXPECT_TRUE(missing.finished());
  EXPECT_EQ(missing.result().status, platform::dialog_result_t::cancelled);

  // Closing the window and pressing Escape both end with status cancelled rather than chosen.
  own_file_dialog_t closed(false, "Load", "", folder);
  hl->close(closed.window());
  closed.step();
  EXPECT_EQ(closed.result().status, platform::dialog_result_t::cancelled);

  own_file_dialog_t escaped(false, "Load", "", folder);
  hl->tap(escaped.window(), platform::vk_escape);
  escaped.step();
  EXPECT_EQ(escaped.result().status, platform::dialog_result_t::cancelled);
}

// The frame of the step that handled an input shows it.
TEST_F(OwnDialog, TheStepThatHandlesAnInputShowsIt) {
  struct case_t {
    const char* what;
    std::function<void(own_file_dialog_t&)> input;
  };
  const std::vector<case_t> cases = {
      {"typed text", [&](own_file_dialog_t& d) { hl->text(d.window(), "x"); }},
      {"key", [&](own_file_dialog_t& d) { hl->tap(d.window(), platform::vk_back); }},
      {"row click", [&](own_file_dialog_t& d) { hl->click(d.window(), 40, 48 + 14 * 2 + 7); }},
  };
  // The sequence is: draw a frame, inject the input, take one step and keep its frame. Two further
  // steps must not change that frame, proving the first step already showed the input.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    own_file_dialog_t d(false, "Load", "", folder);
    d.step();
    const std::vector<std::uint32_t> before = hl->shown(d.window());
    c.input(d);
    d.step();
    const std::vector<std::uint32_t> first = hl->shown(d.window());
    d.step();
    d.step();
    // This check keeps the next one from passing trivially when the input has no visible effect.
    EXPECT_NE(before, hl->shown(d.window())) << "the input changed nothing";
    EXPECT_EQ(first, hl->shown(d.window())) << "the step's frame does not show the input";
  }
}

TEST_F(OwnDialog, SaveAsksBeforeReplacingAFile) {
  own_file_dialog_t d(true, "Save", "ROM\t*.rom\t", folder + "a.rom");
  // The headless backend answers each message box from this list. The boxes it raised are recorded
  // in hl->boxes.
  hl->box_answers = {1};  // Cancel
  d.ok();
  EXPECT_FALSE(d.finished());
  ASSERT_EQ(hl->boxes.size(), 1u);
  hl->box_answers = {0};  // Replace
  d.ok();
  EXPECT_TRUE(d.finished());

  // Both dialogs share the backend, so the box count accumulates. A count of 2 at the end means
  // the new file raised no question.
  own_file_dialog_t fresh(true, "Save", "ROM\t*.rom\t", folder + "new.rom");
  fresh.click_row(1, true);  // into sub/, keeping the name
  EXPECT_EQ(fresh.field(), folder + "sub/new.rom");
  fresh.ok();
  EXPECT_EQ(fresh.chosen(), folder + "sub/new.rom");
  EXPECT_EQ(hl->boxes.size(), 2u);  // no question for a new file
}

}  // namespace

namespace {

// All keys of one call are queued before a single step, so they are handled within the same frame.
class OwnDialogKeys : public OwnDialog {
 public:
  void keys(own_file_dialog_t& d, std::initializer_list<int> vks) {
    for (int vk : vks) hl->tap(d.window(), vk);
    d.step();
  }
};

// The fifth constructor argument turns the dialog into a folder chooser. The field then shows the
// folder alone, dropping the given name, and the list offers ./ for the folder itself.
TEST_F(OwnDialogKeys, AFolderDialogChoosesTheFolderShownOrOffersToCreateIt) {
  struct case_t {
    const char* how;
    std::string typed;                // added to the field before answering
    std::vector<int> keys;            // then these keys
    // When a case sets no keys, ok_click and double_click_dot pick the mouse action instead.
    bool ok_click, double_click_dot;  // or these
    std::string chosen;               // empty: still open
  };
  const std::string sub = folder + "sub/";
  const case_t cases[] = {
      {"OK on the folder shown", "", {}, true, false, folder},
      {"Enter on the folder shown", "", {platform::vk_return}, false, false, folder},
      {"double click on ./", "", {}, false, true, folder},
      {"typed folder and Enter shows it", "sub", {platform::vk_return}, false, false, ""},
      {"typed folder, Enter twice", "sub", {platform::vk_return, platform::vk_return}, false, false, sub},
      {"typed folder and OK", "sub", {}, true, false, sub},
      {"missing folder: Enter offers", "new", {platform::vk_return}, false, false, ""},
      {"missing folder: Enter twice creates",
       "new",
       {platform::vk_return, platform::vk_return},
       false,
       false,
       folder + "new/"},
      {"Tab to Cancel and Enter",
       "",
       {platform::vk_tab, platform::vk_tab, platform::vk_tab, platform::vk_return},
       false,
       false,
       ""},
  };
  // new/ is removed before each case, so a folder created by one case cannot make a later "missing
  // folder" case find it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove_all(folder + "new");
    own_file_dialog_t d(true, "Export", "Exported Data\t*.exporteddata\t", folder + "export data here", true);
    EXPECT_EQ(d.field(), folder);
    EXPECT_EQ(d.rows(), (std::vector<std::string>{"./", "../", "sub/"}));  // folders only
    if (!c.typed.empty()) hl->text(d.window(), c.typed);
    for (int k : c.keys) hl->tap(d.window(), k);
    if (c.ok_click) hl->click(d.window(), 310, 281);
    // A click at one point, then a second press and release there, make the double click on the ./
    // row.
    if (c.double_click_dot) {
      hl->click(d.window(), 50, 56);
      hl->mouse_move(d.window(), 50, 56);
      hl->button(d.window(), platform::button_left, true, true);
      hl->button(d.window(), platform::button_left, false);
    }
    d.step();
    if (c.chosen.empty()) {
      // The Tab case is the only one with an empty result that still finishes. Three Tabs from the
      // field reach Cancel, so it ends cancelled.
      if (std::string(c.how).rfind("Tab", 0) == 0) {
        EXPECT_EQ(d.result().status, platform::dialog_result_t::cancelled);
        continue;
      }
      EXPECT_FALSE(d.finished());
      if (c.typed == "new") {
        EXPECT_NE(d.message().find(folder + "new/"), std::string::npos) << d.message();
        EXPECT_FALSE(std::filesystem::exists(folder + "new")) << "nothing is made before the second OK";
      }
      if (c.typed == "sub") {
        EXPECT_EQ(d.folder(), sub);
      }
      continue;
    }
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.result().status, platform::dialog_result_t::chosen);
    EXPECT_EQ(d.chosen(), c.chosen);
    // The chosen folder must exist on disk, including the one created by the second Enter.
    EXPECT_TRUE(std::filesystem::is_directory(c.chosen));
  }
}

TEST_F(OwnDialogKeys, ListFieldAndButtonsByKeyboard) {
  own_file_dialog_t d(false, "Load ROM", "ROM files\t*.rom;*.sfc\t", folder);
  // Rows: ../ sub/ a.rom b.SFC
  keys(d, {platform::vk_down, platform::vk_down});
  // The first Down selects row 0 and the second selects row 1, sub/, moving focus to the list.
  EXPECT_EQ(d.selected(), 1);
  EXPECT_EQ(d.focus(), own_file_dialog_t::focus_list);
  keys(d, {platform::vk_return});  // a folder opens
  EXPECT_EQ(d.folder(), folder + "sub/");
  keys(d, {platform::vk_back});  // the bare folder in the field: Backspace goes up
  EXPECT_EQ(d.folder(), folder);
  EXPECT_EQ(d.field(), folder);
  // Five Downs from the top run past the four rows. The selection stops at row 3, and each file
  // row selected is written into the field.
  keys(d, {platform::vk_down, platform::vk_down, platform::vk_down, platform::vk_down, platform::vk_down});
  EXPECT_EQ(d.selected(), 3);  // stops at the last row
  EXPECT_EQ(d.field(), folder + "b.SFC");
  keys(d, {platform::vk_up});
  EXPECT_EQ(d.field(), folder + "a.rom");
  // Tab: list, OK, Cancel, field, list.
  keys(d, {platform::vk_tab});
  EXPECT_EQ(d.focus(), own_file_dialog_t::focus_ok);
  // Two Tabs from OK pass Cancel and land on the field.
  keys(d, {platform::vk_tab, platform::vk_tab});
  EXPECT_EQ(d.focus(), own_file_dialog_t::focus_field);
  EXPECT_FALSE(d.finished());
  keys(d, {platform::vk_return});  // the field names a file: accepted
  ASSERT_TRUE(d.finished());
  EXPECT_EQ(d.chosen(), folder + "a.rom");

  // A missing file is refused with a message in the dialog.
  own_file_dialog_t missing(false, "Load ROM", "", folder + "gone.rom");
  // gone.rom does not exist, so Enter leaves the dialog open and puts a message naming the file in
  // it.
  keys(missing, {platform::vk_return});
  EXPECT_FALSE(missing.finished());
  EXPECT_NE(missing.message().find("gone.rom"), std::string::npos) << missing.message();
}

}  // namespace
