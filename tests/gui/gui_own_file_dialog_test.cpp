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
    ASSERT_FALSE(folder.empty());
    for (const char* f : {"a.rom", "b.SFC", "c.txt", ".hidden.rom"}) std::ofstream(folder + f) << "x";
    std::filesystem::create_directory(folder + "sub");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  platform::headless_t* hl = nullptr;
  std::string folder;
};

TEST_F(OwnDialog, ListsFoldersAndMatchingFilesAndWalksFolders) {
  own_file_dialog_t d(false, "Load ROM", "ROM files\t*.rom;*.sfc\t", folder);
  EXPECT_EQ(d.rows(), (std::vector<std::string>{"../", "sub/", "a.rom", "b.SFC"}));
  EXPECT_EQ(d.field(), folder);
  d.click_row(1, false);  // a single click on a folder only selects it
  EXPECT_EQ(d.folder(), folder);
  d.click_row(1, true);
  EXPECT_EQ(d.folder(), folder + "sub/");
  EXPECT_EQ(d.rows(), (std::vector<std::string>{"../"}));
  d.click_row(0, true);
  EXPECT_EQ(d.folder(), folder);
  d.click_row(2, false);
  EXPECT_EQ(d.field(), folder + "a.rom");
  EXPECT_FALSE(d.finished());
  d.click_row(99, true);  // beyond the list: nothing
  d.ok();
  EXPECT_TRUE(d.finished());
  EXPECT_EQ(d.result().status, platform::dialog_result_t::chosen);
  EXPECT_EQ(d.chosen(), folder + "a.rom");
}

TEST_F(OwnDialog, KeysMouseAndCloseThroughItsWindow) {
  own_file_dialog_t d(false, "Load", "", folder + "missing.rom");
  EXPECT_EQ(d.rows().size(), 5u);  // no filter: the way up, the folder and every file not hidden
  d.step();
  EXPECT_EQ(hl->shown(d.window())[2 * 440 + 2], 0xFF29333Du);  // it drew itself

  // The field takes characters; Enter on a missing file does not end an open dialog.
  for (int k = 0; k < 11; ++k) hl->tap(d.window(), platform::vk_back);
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
  hl->tap(typed.window(), platform::vk_back);
  hl->tap(typed.window(), platform::vk_back);
  typed.step();
  EXPECT_EQ(typed.field(), folder + "\xC3\xA9t");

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
    EXPECT_NE(before, hl->shown(d.window())) << "the input changed nothing";
    EXPECT_EQ(first, hl->shown(d.window())) << "the step's frame does not show the input";
  }
}

TEST_F(OwnDialog, SaveAsksBeforeReplacingAFile) {
  own_file_dialog_t d(true, "Save", "ROM\t*.rom\t", folder + "a.rom");
  hl->box_answers = {1};  // Cancel
  d.ok();
  EXPECT_FALSE(d.finished());
  ASSERT_EQ(hl->boxes.size(), 1u);
  hl->box_answers = {0};  // Replace
  d.ok();
  EXPECT_TRUE(d.finished());

  own_file_dialog_t fresh(true, "Save", "ROM\t*.rom\t", folder + "new.rom");
  fresh.click_row(1, true);  // into sub/, keeping the name
  EXPECT_EQ(fresh.field(), folder + "sub/new.rom");
  fresh.ok();
  EXPECT_EQ(fresh.chosen(), folder + "sub/new.rom");
  EXPECT_EQ(hl->boxes.size(), 2u);  // no question for a new file
}

}  // namespace
