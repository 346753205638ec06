// The user's save in the editor: the changed-on-disk question before a save over the loaded
// file, and the recovery copy of unsaved edits that the next start offers to restore.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "editor/recovery.h"
#include "editor/status_page.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/sandbox.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
using qo::point_t;

// Flag k of the current slot is the byte at flag_offset + k. on_disk reads the same offset from
// the start of the file, and the tests compare the two.
constexpr std::size_t flag_offset = 0xF04;
// Button indices of the changed-on-disk question, in the order Overwrite, Cancel.
enum changed_answer_t { overwrite = 0, cancel = 1 };
// Button indices of the recovery question, in the order Restore, Discard, Keep for later.
enum recovery_answer_t { restore = 0, discard_copy = 1, keep_copy = 2 };
const std::string changed_text = "game.srm changed on disk since it was loaded. Overwrite it?";
const std::vector<std::string> changed_buttons{"Overwrite", "Cancel"};

class save_safety_test : public ::testing::Test {
 public:
  void SetUp() override {
    files.write_sram();
    // The fixture save's bytes, kept so each case can write the file back and compare against it.
    original = files.read(files.sram);
  }
  // A new session; the previous editor ends without a word, as in a crash, and its recovery
  // copy stays unless `fresh`.
  void open(std::deque<int> answers = {}, bool with_save = true, bool fresh = false) {
    // The old editor is destroyed before the new one is built, with no closing question, so a
    // crash is simulated and its recovery copy is left behind.
    ed.reset();
    // Removing the whole folder keeps an earlier case's copy from raising the restore question.
    if (fresh) std::filesystem::remove_all(navero_edit::recovery_folder());
    // The console output of start-up goes to out; the queued answers serve any question asked
    // while the editor starts.
    out = editor_t::console_of(
        [&] { ed = std::make_unique<editor_t>(files.initial(false, with_save), std::move(answers)); });
    page = ed->page<navero_edit::status>("Status");
    ASSERT_NE(page, nullptr);
  }
  std::uint8_t flag(int k = 4) { return ed->data().current_slot()[flag_offset + std::size_t(k)]; }
  // Moves flag k to another value through a drag on its field; returns the new value.
  std::uint8_t edit(int k = 4) {
    const std::uint8_t before = flag(k);
    const point_t<int> p = editor_harness::centre(page->flags[std::size_t(k)].box->rect);
    // The drag direction depends on whether the flag is 2, so the value changes either way; the
    // check below proves it did.
    ed->drag(p, {p.x, p.y + (before == 2 ? 5 : -1)});
    EXPECT_NE(flag(k), before);
    return flag(k);
  }
  std::uint8_t on_disk(int k = 4) { return files.read(files.sram)[flag_offset + std::size_t(k)]; }
  // Another program writes the save: one flag of slot 1 changed.
  std::vector<std::uint8_t> rewrite_elsewhere() {
    std::vector<std::uint8_t> other = original;
    // Flag 9 is never touched by edit(), so a save of the edited flags can be told apart from the
    // other program's change.
    other[flag_offset + 9] ^= 1;
    files.write("game.srm", other);
    return other;
  }
  std::string copy_path() { return navero_edit::recovery_file_for(files.sram); }
  bool copy_exists() { return std::filesystem::exists(copy_path()); }
  std::optional<navero_edit::recovered_t> copy() {
    const std::string s = fixture::read_file(copy_path());
    // Re-reads the file on every call, so each use sees the copy as it is at that moment.
    return navero_edit::decode_recovery(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
  }
  // The whole save as held in memory, sized like the loaded file.
  std::vector<std::uint8_t> memory() { return {ed->data().sram, ed->data().sram + ed->data().sram_file_data.size}; }
  std::string title() { return ed->gui->window->title; }

  fixture_files_t files{"editor-save-safety"};
  std::vector<std::uint8_t> original;
  std::unique_ptr<editor_t> ed;
  navero_edit::status* page = nullptr;
  std::string out;
};

// --- changed on disk --------------------------------------------------------------------

TEST_F(save_safety_test, a_save_over_a_file_another_program_changed_asks_first) {
  struct case_t {
    const char* what;
    std::function<void(save_safety_test&, int answer)> save;
    bool closes;  // the save of the closing question: an overwrite lets the window close
  };
  const std::vector<case_t> cases = {
      {"Quick Save",
       [](save_safety_test& t, int a) {
         // The answer is queued before the save, so the changed-on-disk question takes it.
         t.ed->hl->box_answers.push_back(a);
         EXPECT_TRUE(t.ed->choose("Quick.Save"));
       },
       false},
      {"SRAM > Save over it",
       [](save_safety_test& t, int a) {
         t.ed->hl->box_answers.push_back(a);
         // The dialog returns the loaded file itself, so this save goes over it.
         t.ed->hl->dialog_answers.push_back(t.files.sram);
         EXPECT_TRUE(t.ed->choose("SRAM.Save"));
       },
       false},
      {"SRAM > Save through a link to it",
       [](save_safety_test& t, int a) {
         const std::string link = t.files.folder + "link.srm";
         std::filesystem::remove(link);
         // The link's relative target makes it resolve to game.srm in the same folder; the save
         // through it must count as a save over the loaded file.
         std::filesystem::create_symlink("game.srm", link);
         t.ed->hl->box_answers.push_back(a);
         t.ed->hl->dialog_answers.push_back(link);
         EXPECT_TRUE(t.ed->choose("SRAM.Save"));
       },
       false},
      {"Save at the closing question",
       [](save_safety_test& t, int a) {
         t.ed->hl->box_answers = {0, a};  // "Save", then the answer to the overwrite
         t.ed->close();
       },
       true},
  };
  for (const auto& c : cases)
    for (int answer : {overwrite, cancel}) {
      SCOPED_TRACE(std::string(c.what) + (answer == overwrite ? ", overwrite" : ", cancel"));
      // Each round starts from the original file and a fresh session, so no case sees another's
      // edits or copies.
      files.write("game.srm", original);
      open({}, true, true);
      const std::uint8_t edited = edit();
      const std::vector<std::uint8_t> other = rewrite_elsewhere();
      // Cleared so that back() is the question this save asked.
      ed->hl->boxes.clear();
      c.save(*this, answer);
      ASSERT_FALSE(ed->hl->boxes.empty());
      EXPECT_EQ(ed->hl->boxes.back().text, changed_text);
      EXPECT_EQ(ed->hl->boxes.back().buttons, changed_buttons);
      if (answer == cancel) {
        EXPECT_EQ(files.read(files.sram), other);  // the other program's bytes stay
        EXPECT_TRUE(ed->gui->unsaved());
        // A cancelled overwrite keeps the edits unsaved and the window open, even for the closing
        // question.
        EXPECT_TRUE(ed->gui->window->running);
        continue;
      }
      EXPECT_EQ(on_disk(), edited);
      EXPECT_FALSE(ed->gui->unsaved());
      EXPECT_EQ(ed->gui->window->running, !c.closes);
      if (c.closes) continue;
      // What was just saved is what the file holds now: the next save asks nothing.
      const std::size_t asked = ed->hl->boxes.size();
      const std::uint8_t again = edit();
      ed->ctrl('s');
      EXPECT_EQ(ed->hl->boxes.size(), asked);
      EXPECT_EQ(on_disk(), again);
    }
}

TEST_F(save_safety_test, a_save_asks_nothing_while_the_file_holds_what_was_loaded) {
  struct case_t {
    const char* what;
    std::function<void(save_safety_test&)> before_save;
    std::function<void(save_safety_test&)> save;
  };
  const auto quick_save = [](save_safety_test& t) { t.ed->ctrl('s'); };
  const std::vector<case_t> cases = {
      {"unchanged", [](save_safety_test&) {}, quick_save},
      {"rewritten with the same bytes and a later time",
       [](save_safety_test& t) {
         t.files.write("game.srm", t.original);
         // The access time is left alone and the modification time is set a minute ahead; the same
         // bytes with a later time must still ask nothing.
         struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, t.files.sram.c_str(), later, 0), 0);
       },
       quick_save},
      {"changed, then loaded again",
       [](save_safety_test& t) {
         t.rewrite_elsewhere();
         // Answer 1 discards the edit at the reload's question, so the other program's bytes
         // become what was loaded.
         t.ed->hl->box_answers.push_back(1);  // discard the edit
         EXPECT_TRUE(t.ed->choose("Quick.Load"));
         t.edit();
       },
       quick_save},
      {"changed, but the save goes to another file", [](save_safety_test& t) { t.rewrite_elsewhere(); },
       [](save_safety_test& t) {
         // A save to another file asks nothing, even though the loaded file changed.
         t.ed->hl->dialog_answers.push_back(t.files.folder + "copy.srm");
         EXPECT_TRUE(t.ed->choose("SRAM.Save"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.write("game.srm", original);
    open({}, true, true);
    edit();
    c.before_save(*this);
    // Boxes asked before the save, such as the reload's question, are dropped so only
    // changed-on-disk questions remain.
    ed->hl->boxes.erase(std::remove_if(ed->hl->boxes.begin(), ed->hl->boxes.end(),
                                       [](const auto& b) { return b.text != changed_text; }),
                        ed->hl->boxes.end());
    const std::uint8_t expected = flag();
    c.save(*this);
    EXPECT_TRUE(ed->hl->boxes.empty());
    // No dialog means the quick save went to the loaded file; otherwise it went to copy.srm.
    const std::string target = ed->hl->dialog_calls.empty() ? files.sram : files.folder + "copy.srm";
    EXPECT_EQ(files.read(target)[flag_offset + 4], expected);
  }
}

// --- recovery copy ------------------------------------------------------------------------

TEST_F(save_safety_test, the_recovery_copy_follows_unsaved_edits_and_goes_with_them) {
  open();
  EXPECT_FALSE(copy_exists());
  const std::uint8_t first = edit(4);
  // The copy appears on the frame after the edit.
  ed->frame();
  ASSERT_TRUE(copy_exists()) << copy_path();
  ASSERT_TRUE(copy());
  // The copy records the save's canonical path.
  EXPECT_EQ(copy()->original, std::filesystem::canonical(files.sram).string());
  EXPECT_EQ(copy()->image, memory());
  // The copy lands inside the sandbox folder.
  EXPECT_EQ(copy_path().rfind(fixture::sandbox_folder(), 0), 0u);

  // A second edit soon after waits for the interval.
  edit(5);
  ed->frame();
  // The second edit is held back: flag 5 is still the original in the copy, while flag 4 shows the
  // first edit.
  EXPECT_EQ(copy()->image[flag_offset + 5], original[flag_offset + 5]);
  EXPECT_EQ(copy()->image[flag_offset + 4], first);
  // Moving the headless clock on by one interval lets the next frame write the held-back edit.
  ed->hl->advance(ed->gui->session.recovery().interval_ms);
  ed->frame();
  EXPECT_EQ(copy()->image, memory());

  // A lost display ends the program: an edit the interval holds back goes to the copy first.
  edit(7);
  ed->frame();
  ASSERT_NE(copy()->image, memory());
  // Losing the display writes the pending edit immediately, without waiting for the interval.
  qo::platform::display_lost();
  EXPECT_EQ(copy()->image, memory());

  struct case_t {
    const char* what;
    std::function<void(save_safety_test&)> act;
  };
  const std::vector<case_t> ends = {
      {"saved", [](save_safety_test& t) { t.ed->ctrl('s'); }},
      {"undone back to the file", [](save_safety_test& t) { t.ed->ctrl('z'); }},
      {"discarded at the close",
       [](save_safety_test& t) {
         // Answer 1 at the closing question is Discard, since 0 saves.
         t.ed->hl->box_answers.push_back(1);
         t.ed->close();
       }},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.what);
    // Each round first lets the interval pass, so the new edit reaches the copy on the next frame.
    ed->hl->advance(ed->gui->session.recovery().interval_ms);
    edit(6);
    ed->frame();
    ASSERT_TRUE(copy_exists());
    c.act(*this);
    ed->frame();
    // Once nothing is unsaved, whichever way that happened, the copy is removed.
    EXPECT_FALSE(copy_exists());
  }
}

TEST_F(save_safety_test, the_next_start_offers_the_copy) {
  struct case_t {
    const char* what;
    bool at_start;  // else the save is loaded through SRAM > Load later
  };
  for (const case_t c : {case_t{"start with the save", true}, case_t{"SRAM > Load", false}})
    for (int answer : {restore, discard_copy, keep_copy}) {
      SCOPED_TRACE(std::string(c.what) + ", answer " + std::to_string(answer));
      files.write("game.srm", original);
      open({}, true, true);
      const std::uint8_t edited = edit();
      ed->frame();
      ASSERT_TRUE(copy_exists());
      if (c.at_start) {
        // A new session with the copy's answer queued for the question asked at start.
        open({answer});
        // Asked after the first frame: a restore shows in the next one, without a wait.
        if (answer == restore) {
          EXPECT_TRUE(ed->hl->waits.empty()) << ed->hl->waits.front();
        }
      } else {
        open({}, false);
        // Without a save at start there is nothing to offer yet; the question waits for the SRAM
        // load.
        EXPECT_TRUE(ed->hl->boxes.empty());
        ed->hl->box_answers.push_back(answer);
        ed->hl->dialog_answers.push_back(files.sram);
        EXPECT_TRUE(ed->choose("SRAM.Load"));
      }
      ASSERT_EQ(ed->hl->boxes.size(), 1u);
      EXPECT_EQ(ed->hl->boxes[0].text, "game.srm has unsaved edits from an earlier session. Restore them?");
      EXPECT_EQ(ed->hl->boxes[0].buttons, (std::vector<std::string>{"Restore", "Discard", "Keep for later"}));
      ed->frame();
      // No answer writes the file; even a restore only changes memory.
      EXPECT_EQ(files.read(files.sram), original);
      if (answer != restore) {
        // Escape (the last button) leaves the copy for a later start.
        EXPECT_EQ(memory(), original);
        // Discard removes the copy; only Keep for later leaves it.
        EXPECT_EQ(copy_exists(), answer == keep_copy);
        continue;
      }
      EXPECT_EQ(flag(), edited);
      EXPECT_EQ(int(page->flags[4].region->value), edited);  // the page shows it
      EXPECT_TRUE(ed->gui->unsaved());
      // The title's leading '*' marks unsaved edits.
      EXPECT_EQ(title(), "*game.srm - Navero Editor");
      // After a restore the copy stays until the restored edits are saved.
      EXPECT_TRUE(copy_exists());
      ed->ctrl('s');
      EXPECT_EQ(on_disk(), edited);
      EXPECT_FALSE(copy_exists());
    }
}

TEST_F(save_safety_test, no_copy_is_written_while_the_save_in_memory_equals_its_file) {
  struct case_t {
    const char* what;
    std::function<void(save_safety_test&)> act;
  };
  const std::vector<case_t> cases = {
      {"never edited", [](save_safety_test&) {}},
      {"edited, then saved",
       [](save_safety_test& t) {
         t.edit();
         t.ed->ctrl('s');
       }},
      {"edited twice within the interval, then saved",
       [](save_safety_test& t) {
         t.edit(4);
         t.ed->frame();
         t.edit(5);
         t.ed->ctrl('s');
       }},
      {"edited, then undone",
       [](save_safety_test& t) {
         t.edit();
         t.ed->frame();
         t.ed->ctrl('z');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.write("game.srm", original);
    open({}, true, true);
    c.act(*this);
    // Precondition of every case: memory equals the file.
    ASSERT_FALSE(ed->gui->unsaved());
    // The display goes: the program ends with nothing unsaved, so nothing is kept.
    qo::platform::display_lost();
    EXPECT_FALSE(copy_exists());
    // The interval and later frames write no copy either.
    ed->hl->advance(ed->gui->session.recovery().interval_ms);
    ed->frame(2);
    EXPECT_FALSE(copy_exists());
    // The next start has nothing to offer.
    open();
    EXPECT_TRUE(ed->hl->boxes.empty());
  }
}

TEST_F(save_safety_test, a_copy_older_than_the_file_says_so_before_a_restore) {
  const std::string plain = "game.srm has unsaved edits from an earlier session. Restore them?";
  const std::string newer =
      "game.srm has unsaved edits from an earlier session. game.srm changed after these edits were made; restoring "
      "replaces the newer file. Restore them?";
  struct case_t {
    const char* what;
    std::function<void(save_safety_test&)> after_crash;
    std::string question;
  };
  // Sets only the modification time, leaving the access time as it is.
  const auto set_time = [](const std::string& path, std::time_t when) {
    struct timespec t[2] = {{0, UTIME_OMIT}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0) << path;
  };
  const std::vector<case_t> cases = {
      {"the file as it was", [](save_safety_test&) {}, plain},
      {"another program saved since",
       [&](save_safety_test& t) {
         t.rewrite_elsewhere();
         // A file newer than the copy makes the question warn that a restore replaces it.
         set_time(t.files.sram, ::time(nullptr) + 60);
       },
       newer},
      {"the copy is the newer one",
       [&](save_safety_test& t) {
         // The file is older than the copy here, so the plain question is asked.
         set_time(t.files.sram, ::time(nullptr) - 120);
         set_time(t.copy_path(), ::time(nullptr) - 60);
       },
       plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.write("game.srm", original);
    open({}, true, true);
    edit();
    ed->frame();
    ASSERT_TRUE(copy_exists());
    ed.reset();  // a crash
    c.after_crash(*this);
    // Keep for later, so the copy is still there to check afterwards.
    open({keep_copy});
    ASSERT_EQ(ed->hl->boxes.size(), 1u);
    EXPECT_EQ(ed->hl->boxes[0].text, c.question);
    EXPECT_TRUE(copy_exists());
  }
}

TEST_F(save_safety_test, a_restore_brings_back_the_image_when_the_file_changed_size_since) {
  open({}, true, true);
  const std::uint8_t edited = edit();
  ed->frame();
  ASSERT_TRUE(copy_exists());
  // Another program wrote a larger save meanwhile.
  std::vector<std::uint8_t> larger = original;
  // The other program's file is 8192 bytes longer, padded with 0xEE.
  larger.resize(original.size() + 8192, 0xEE);
  files.write("game.srm", larger);
  open({restore});
  ASSERT_EQ(ed->hl->boxes.size(), 1u);
  ed->frame();
  // The restored save keeps the copy's size, not the larger file's.
  EXPECT_EQ(ed->data().sram_file_data.size, original.size());
  EXPECT_EQ(flag(), edited);
  EXPECT_TRUE(ed->gui->unsaved());
  EXPECT_EQ(files.read(files.sram), larger);
  ed->ctrl('s');  // the file is as loaded: no question
  EXPECT_EQ(ed->hl->boxes.size(), 1u);
  // The save writes the restored size back, so the file shrinks to the original length.
  EXPECT_EQ(files.read(files.sram).size(), original.size());
  EXPECT_EQ(on_disk(), edited);
}

TEST_F(save_safety_test, damaged_or_foreign_copies_are_ignored_with_a_message) {
  // The canonical path, matching the path a real copy records.
  const std::string real = std::filesystem::canonical(files.sram).string();
  std::vector<std::uint8_t> edited = original;
  edited[flag_offset + 4] ^= 1;
  const std::vector<std::uint8_t> good = navero_edit::encode_recovery(real, edited);
  auto with = [&](std::function<void(std::vector<std::uint8_t>&)> f) {
    std::vector<std::uint8_t> b = good;
    f(b);
    return b;
  };
  struct case_t {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;  // a part of the console message; empty: none
    bool kept;            // the file is left where it is
  };
  const std::vector<case_t> cases = {
      {"truncated", with([](auto& b) { b.pop_back(); }), "is damaged and was ignored", true},
      {"no recovery file", {'s', 'a', 'v', 'e', '\n'}, "is damaged and was ignored", true},
      {"a byte of the image changed", with([](auto& b) { b.back() ^= 0x40; }), "is damaged and was ignored", true},
      {"a path length past the end", with([](auto& b) { b[16] = b[17] = b[18] = b[19] = 0xFF; }),
       "is damaged and was ignored", true},
      {"an image of no save's size",
       navero_edit::encode_recovery(real, std::vector<std::uint8_t>(original.begin(), original.begin() + 100)),
       "is damaged and was ignored", true},
      {"another save's copy", navero_edit::encode_recovery("/elsewhere/game.srm", edited),
       "belongs to /elsewhere/game.srm", true},
      {"the file's own bytes", navero_edit::encode_recovery(real, original), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder may not exist yet; the copy is written straight into it.
    std::filesystem::create_directories(navero_edit::recovery_folder());
    ASSERT_TRUE(fixture::write_file(copy_path(), c.bytes));
    open();
    // No case may raise the restore question or change memory.
    EXPECT_TRUE(ed->hl->boxes.empty());
    EXPECT_EQ(memory(), original);
    EXPECT_FALSE(ed->gui->unsaved());
    if (*c.message) {
      EXPECT_NE(out.find(copy_path()), std::string::npos) << out;
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find(copy_path()), std::string::npos) << out;
    }
    EXPECT_EQ(copy_exists(), c.kept);
  }
}

TEST_F(save_safety_test, a_copy_that_cannot_be_written_is_reported_once) {
  // A file where the folder should be.
  const std::string folder = navero_edit::recovery_folder();
  // recovery_folder ends with '/', so its first parent_path drops only the slash and the second
  // gives the folder that should hold it; that folder is created.
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path().parent_path());
  // A plain file takes the folder's own path, without the trailing slash, so the folder cannot be
  // made.
  ASSERT_TRUE(fixture::write_file(folder.substr(0, folder.size() - 1), std::vector<std::uint8_t>{'x'}));
  open();
  const std::string said = ed->console([&] {
    edit(4);
    ed->frame();
    ed->hl->advance(ed->gui->session.recovery().interval_ms);
    edit(5);
    ed->frame();
  });
  const std::string message = "can't keep a recovery copy of the unsaved edits";
  const std::size_t at = said.find(message);
  ASSERT_NE(at, std::string::npos) << said;
  // Two write attempts, but the message appears once.
  EXPECT_EQ(said.find(message, at + 1), std::string::npos) << said;
}

TEST(recovery_files, state_folder_and_names) {
  // HOME is taken as set; the fallback folders are built from it.
  const std::string home = std::getenv("HOME");
  struct case_t {
    const char* state;  // XDG_STATE_HOME, or null for unset
    std::string folder;
  };
  const std::vector<case_t> cases = {
      {"/srv/state", "/srv/state/navero/"},
      {"/srv/state/", "/srv/state/navero/"},
      {"relative/state", home + "/.local/state/navero/"},  // only absolute paths count
      {"", home + "/.local/state/navero/"},
      {nullptr, home + "/.local/state/navero/"},
  };
  for (const auto& c : cases) {
    // Overwrites any existing value.
    if (c.state) ::setenv("XDG_STATE_HOME", c.state, 1);
    else ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(navero_edit::recovery_folder(), c.folder) << (c.state ? c.state : "unset");
  }

  // One save file, one name, however its path is written; another file with the same name differs.
  fixture_files_t files("recovery-names");
  files.write_sram();
  std::filesystem::create_directory(files.folder + "b");
  const std::string second = files.write("b/game.srm", files.read(files.sram));
  std::filesystem::create_symlink(files.sram, files.folder + "link.srm");
  const std::string name = navero_edit::recovery_file_for(files.sram);
  // The name starts with the save's base name and a dash; what follows must still tell same-named
  // files apart.
  EXPECT_EQ(name.rfind(home + "/.local/state/navero/game.srm-", 0), 0u) << name;
  EXPECT_EQ(navero_edit::recovery_file_for(files.folder + "link.srm"), name);
  // A path through ".." to the same file gives the same name.
  EXPECT_EQ(navero_edit::recovery_file_for(files.folder + "b/../game.srm"), name);
  EXPECT_NE(navero_edit::recovery_file_for(second), name);
}

// Whether s is well-formed UTF-8 (no cut sequence, no stray continuation byte).
bool valid_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte decides the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
    // is 4; a continuation byte or anything higher gives 0. For example 0xC3 & 0xE0 = 0xC0 gives
    // 2.
    const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // A sequence running past the end is a cut sequence.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST(recovery_files, long_names_are_cut_between_characters) {
  fixture_files_t files("recovery-utf8");
  struct case_t {
    const char* what;
    std::string letter;  // repeated past the kept length
  };
  // Letters of two, three and four bytes, as the case names say.
  const case_t letters[] = {{"two-byte letters", "\xC3\xA9"},
                            {"three-byte letters", "\xE6\x97\xA5"},
                            {"four-byte letters", "\xF0\x9F\x8E\xAE"}};
  for (const auto& c : letters)
    for (std::size_t lead = 0; lead < 4; ++lead) {
      std::string name(lead, 'a');
      while (name.size() < 100) name += c.letter;
      name += ".srm";
      SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(lead) + " ASCII letters");
      const std::string copy = navero_edit::recovery_file_for(files.folder + name);
      const std::string base = copy.substr(copy.find_last_of('/') + 1);
      // The kept part of the name is everything before the last dash.
      const std::string kept = base.substr(0, base.rfind('-'));
      EXPECT_TRUE(valid_utf8(base)) << base;
      EXPECT_EQ(name.rfind(kept, 0), 0u) << kept;             // a prefix of the name
      // Adding one more letter must exceed 64, so the cut removes less than one letter. For
      // example, 21 three-byte letters make 63 bytes, and 63 + 3 = 66 > 64.
      EXPECT_GT(kept.size() + c.letter.size(), 64u) << kept;  // no more cut than needed
      EXPECT_LE(kept.size(), 64u);
    }
}

}  // namespace
