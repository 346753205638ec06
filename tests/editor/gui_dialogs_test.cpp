// Every file dialog the editor opens, from the menu, a key or another window, answered by a
// mouse click on OK, by Enter and by Escape, in our own dialog window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/bitmaps_page.h"
#include "editor/console_window.h"
#include "gui/own_file_dialog.h"
#include "tests/editor/editor_harness.h"

namespace {

namespace fs = std::filesystem;
namespace platform = qo::platform;
using editor_harness::editor_t;
using editor_harness::fixture_files_t;

// The three ways each dialog gets answered; on_create applies the chosen one as soon as the dialog
// window exists.
enum class answer_t { mouse_ok, enter, escape };

// Drives each dialog window the editor opens: types the name given, then answers. A dialog
// still open after many waits counts as one that ignored its input: it is closed.
struct dialog_driver_t {
  // Set by install and used by both callbacks to act on the dialog windows.
  platform::headless_t* hl = nullptr;
  answer_t answer = answer_t::escape;
  std::string typed;
  int enters = 1;  // a typed folder takes two: one shows it, one chooses it
  // One title is added per dialog window created, and the test expects exactly one per command.
  std::vector<std::string> titles;
  // Set only by the on_wait fallback, when dialogs had to be closed by force.
  bool ignored = false;

  // Must run after the editor exists and before the command that opens a dialog. It installs the
  // editor's own file dialog and sets own_dialogs so that dialogs appear as windows of kind_dialog
  // this driver can type into.
  void install(platform::headless_t& h) {
    hl = &h;
    qo::gui::install_own_file_dialog();
    h.own_dialogs = true;
    h.on_create = [this](platform::window_t& w) {
      // Windows other than dialogs are left alone.
      if (w.kind != platform::kind_dialog) return;
      titles.push_back(w.title);
      // The name is typed before the answer so that Enter or OK acts on it; an empty name leaves
      // the dialog's own default.
      if (!typed.empty()) hl->text(w, typed);
      if (answer == answer_t::escape) {
        hl->tap(w, platform::vk_escape);
      } else if (answer == answer_t::enter) {
        for (int i = 0; i < enters; ++i) hl->tap(w, platform::vk_return);
      } else {
        // OK lies at (272, 270)-(346, 292) of the dialog.
        hl->pointer_to(w.rect.left + 309, w.rect.top + 281);
        hl->pointer_click();
      }
    };
    int waits = 0;
    // waits is copied into the mutable lambda, so the counter lives in the callback; at the 200th,
    // 400th and later waits, every created dialog is closed and ignored is set.
    h.on_wait = [this, waits]() mutable {
      if (++waits % 200 != 0) return;
      ignored = true;
      for (platform::window_t* w : platform::windows())
        if (w->kind == platform::kind_dialog && w->created) hl->close(*w);
    };
  }
};

class editor_dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    files.write_rom();
    files.write_sram();
    fs::create_directories(files.folder + "out");
    // The path must fit in 4096 bytes, or getcwd fails the assertion.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    // Dialogs given no folder start here.
    ASSERT_EQ(::chdir(files.folder.c_str()), 0);
  }
  // The old folder is restored so that later tests do not run inside the fixture folder.
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd.c_str()), 0); }
  fixture_files_t files{"editor-dialogs"};
  std::string old_cwd;
};

// with_rom and with_sram pick what initial loads, open raises the dialog, typed is the name
// entered, and folder marks a folder choice that needs two Enters.
struct entry_t {
  const char* name;
  bool with_rom, with_sram;
  std::function<void(editor_t&)> open;
  const char* typed;
  bool folder;
  // Whether the dialog's choice took effect.
  std::function<bool(editor_t&, const std::string& folder)> done;
};

bool has_files(const std::string& folder) {
  std::error_code ec;
  // The error_code overloads make a missing or unreadable folder give false; it is true only when
  // there is at least one entry, which may be a file or a subfolder.
  return fs::is_directory(folder, ec) &&
         fs::recursive_directory_iterator(folder, ec) != fs::recursive_directory_iterator();
}

TEST_F(editor_dialogs, every_dialog_answers_the_mouse_enter_and_escape) {
  const entry_t entries[] = {
      {"menu ROM > Load", false, true, [](editor_t& ed) { ed.choose("ROM.Load"); }, "game.sfc", false,
       [](editor_t& ed, const std::string&) { return ed.data().rom_loaded(); }},
      {"menu SRAM > Load", true, false, [](editor_t& ed) { ed.choose("SRAM.Load"); }, "game.srm", false,
       [](editor_t& ed, const std::string&) { return ed.data().sram_file == "game.srm"; }},
      {"Ctrl+O", true, false, [](editor_t& ed) { ed.ctrl('O'); }, "game.srm", false,
       [](editor_t& ed, const std::string&) { return ed.data().sram_file == "game.srm"; }},
      {"menu SRAM > Save", true, true, [](editor_t& ed) { ed.choose("SRAM.Save"); }, "new.srm", false,
       [](editor_t&, const std::string& f) { return fs::exists(f + "new.srm"); }},
      {"menu Export > Bitmaps", true, false, [](editor_t& ed) { ed.choose("Export.Bitmaps"); }, "out", true,
       [](editor_t&, const std::string& f) { return has_files(f + "out/bitmaps"); }},
      {"menu Export > Disassembly", true, false, [](editor_t& ed) { ed.choose("Export.Disassembly"); }, "out", true,
       [](editor_t&, const std::string& f) { return has_files(f + "out"); }},
      {"Bitmaps page Ctrl+E", true, false,
       [](editor_t& ed) {
         ed.show_tab("Bitmaps");
         auto* page = ed.page<navero_edit::bitmaps>("Bitmaps");
         ASSERT_NE(page, nullptr);
         page->index_slider->input_value(3);
         ed.frame();
         ed.ctrl('E');
       },
       "", false,
       [](editor_t&, const std::string& f) {
         for (const auto& e : fs::directory_iterator(f))
           if (e.path().extension() == ".png") return true;
         return false;
       }},
      {"console Ctrl+S", true, false,
       [](editor_t& ed) {
         ed.gui->console->open(&ed.top(), true);
         ed.frame();
         ed.hl->modifiers(true, false, false);
         ed.hl->tap(*ed.gui->console->window, 'S');
         ed.hl->modifiers(false, false, false);
         ed.frame();
       },
       "", false, [](editor_t&, const std::string& f) { return fs::exists(f + "console.txt"); }},
  };
  for (const auto& e : entries) {
    for (answer_t a : {answer_t::mouse_ok, answer_t::enter, answer_t::escape}) {
      const char* how = a == answer_t::mouse_ok ? "mouse OK" : a == answer_t::enter ? "Enter" : "Escape";
      SCOPED_TRACE(std::string(e.name) + ", " + how);
      // The outputs of the previous run are removed so that done reflects only this answer.
      for (const char* f : {"new.srm", "quick.srm", "console.txt"}) fs::remove(files.folder + f);
      fs::remove_all(files.folder + "out");
      fs::create_directories(files.folder + "out");
      for (const auto& f : fs::directory_iterator(files.folder))
        if (f.path().extension() == ".png") fs::remove(f.path());

      bool done = false;
      dialog_driver_t driver;
      // Everything the editor prints goes into said, which is shown if the title count fails.
      const std::string said = editor_t::console_of([&] {
        editor_t ed(files.initial(e.with_rom, e.with_sram));
        driver.answer = a;
        driver.typed = e.typed;
        driver.enters = e.folder ? 2 : 1;
        driver.install(*ed.hl);
        e.open(ed);
        ed.frame(2);
        done = e.done(ed, files.folder);
        // The callbacks are cleared before the editor is destroyed, so nothing it does while
        // closing reaches the driver.
        ed.hl->on_create = nullptr;
        ed.hl->on_wait = nullptr;
      });
      EXPECT_EQ(driver.titles.size(), 1u) << said;
      EXPECT_FALSE(driver.ignored) << "the dialog did not take its input";
      // Escape must leave the choice without effect; mouse OK and Enter must apply it.
      EXPECT_EQ(done, a != answer_t::escape);
    }
  }
}

}  // namespace
