// Commands that fail in the window: the state stays as it was and a message box gives the
// reason the console line gives; Discard removes the recovery copy whichever way it was
// reached; a report asked for after the console was closed shows it again.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "editor/bitmaps_page.h"
#include "editor/console_window.h"
#include "editor/recovery.h"
#include "graphics/catalogue.h"
#include "graphics/png_file.h"
#include "gui/image.h"
#include "tests/editor/editor_harness.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
namespace platform = qo::platform;

using editor_harness::stdout_to_file_t;

// Answers queued for message boxes, by button position.
enum answer_t { save = 0, discard = 1, cancel = 2 };

// What the user sees and owns: data, file names, history, status texts, logo and the pixels.
struct state_t {
  // The bytes are copied rather than pointed to, so before and after compare contents.
  std::vector<std::uint8_t> rom, sram, init;
  std::string rom_file, sram_path, sram_file;
  int slot = 0;
  bool can_undo = false, unsaved = false;
  std::string rom_status, sram_status, window_title;
  // The logo bitmap is compared by address, to detect a replaced image.
  const void* logo = nullptr;
  int align = 0;
  std::vector<std::uint32_t> pixels;
};

class failures_test : public ::testing::Test {
 public:
  void SetUp() override {
    files.write_rom();
    files.write_sram();
    // Both files are 100 bytes long, too short for a save and for a ROM, which the expected
    // reasons rely on.
    short_file = files.write("short.srm", std::vector<std::uint8_t>(100, 0x11));
    bad_rom = files.write("bad.sfc", std::vector<std::uint8_t>(100, 0x5A));
  }
  // The old editor is dropped and the recovery folder removed first, so no leftover recovery copy
  // raises a box during construction.
  void open(bool loaded) {
    ed.reset();
    std::filesystem::remove_all(navero_edit::recovery_folder());
    editor_t::console_of([&] { ed = std::make_unique<editor_t>(files.initial(loaded, loaded)); });
    if (loaded) {
      // Flipping one bit leaves exactly one unsaved change; the frame lets unsaved() see it before
      // the assertion.
      ed->data().sram[0x40] ^= 0x01;  // one unsaved edit
      ed->frame();
      ASSERT_TRUE(ed->gui->unsaved());
    }
  }
  std::string text_of(const char* name) {
    auto* t = ed->find_as<qo::gui::text_t>(name);
    // A missing text reads as empty, so a widget absent both before and after still compares
    // equal.
    return t ? t->plain_text : std::string();
  }
  state_t state() {
    // The mouse rests on the background, so no hover differs between two looks.
    ed->move(2, 438);
    ed->frame(2);
    state_t s;
    navero_edit::data_t& d = ed->data();
    // With nothing loaded these pointers are null and the vectors stay empty; the save is copied
    // over sram_file_data.size bytes.
    if (d.rom) s.rom.assign(d.rom, d.rom + d.rom_size);
    if (d.sram) s.sram.assign(d.sram, d.sram + d.sram_file_data.size);
    s.init.assign(d.init_save.begin(), d.init_save.end());
    s.rom_file = d.rom_file;
    s.sram_path = d.sram_path;
    s.sram_file = d.sram_file;
    s.slot = d.slot;
    s.can_undo = ed->gui->session.history().can_undo();
    s.unsaved = ed->gui->unsaved();
    s.rom_status = text_of("rom status");
    s.sram_status = text_of("sram status");
    s.window_title = ed->gui->window->title;
    s.logo = ed->find_as<qo::gui::image_t>("logo")->bitmap;
    s.align = ed->find_as<qo::gui::text_t>("title")->align;
    s.pixels = ed->hl->shown(ed->top());
    return s;
  }

  fixture_files_t files{"editor-failures"};
  std::string short_file, bad_rom;
  std::unique_ptr<editor_t> ed;
};

TEST_F(failures_test, a_failed_command_changes_nothing_and_shows_its_reason) {
  struct case_t {
    const char* what;
    std::function<void(failures_test&)> arrange;  // before the state is taken
    std::function<void(failures_test&)> act;
    // The reason given, without and with the ROM and save loaded.
    std::function<std::string(failures_test&)> without, with;
    bool rom_load;  // a failed ROM load marks the status when no ROM is loaded
  };
  // The helper queues an optional dialog answer and, when there are unsaved changes, a Discard for
  // the save prompt, then chooses the item. The path and answer are captured by value so the
  // returned step outlives the call.
  const auto menu = [](const char* path, std::optional<std::string> answer) {
    return [=](failures_test& t) {
      if (answer) t.ed->hl->dialog_answers.push_back(*answer);
      if (t.ed->gui->unsaved()) t.ed->hl->box_answers.push_back(discard);
      EXPECT_TRUE(t.ed->choose(path));
    };
  };
  const auto nothing = [](failures_test&) {};
  const std::vector<case_t> cases = {
      {"ROM > Load of a 100-byte file", nothing,
       [](failures_test& t) {
         t.ed->hl->dialog_answers.push_back(t.bad_rom);
         EXPECT_TRUE(t.ed->choose("ROM.Load"));
       },
       [](failures_test& t) { return t.bad_rom + " is not a compatible ROM!"; },
       [](failures_test& t) { return t.bad_rom + " is not a compatible ROM!"; }, true},
      {"ROM > Load of a missing file", nothing,
       [](failures_test& t) {
         t.ed->hl->dialog_answers.push_back(t.files.folder + "gone.sfc");
         EXPECT_TRUE(t.ed->choose("ROM.Load"));
       },
       [](failures_test& t) {
         // The expected reason includes the system's error text for the missing file.
         return "can't load ROM: cannot read " + t.files.folder + "gone.sfc: No such file or directory";
       },
       [](failures_test& t) {
         return "can't load ROM: cannot read " + t.files.folder + "gone.sfc: No such file or directory";
       },
       true},
      {"SRAM > Load of a short save", nothing, [&](failures_test& t) { menu("SRAM.Load", t.short_file)(t); },
       [](failures_test& t) { return t.short_file + " is too short to be a save file (100 bytes, 8192 at least)"; },
       [](failures_test& t) { return t.short_file + " is too short to be a save file (100 bytes, 8192 at least)"; },
       false},
      {"Quick Load of a save cut short since",
       [](failures_test& t) { t.files.write("game.srm", std::vector<std::uint8_t>(100, 0x22)); },
       [&](failures_test& t) { menu("Quick.Load", t.ed->data().sram ? std::nullopt : std::optional(t.short_file))(t); },
       [](failures_test& t) { return t.short_file + " is too short to be a save file (100 bytes, 8192 at least)"; },
       [](failures_test& t) { return t.files.sram + " is too short to be a save file (100 bytes, 8192 at least)"; },
       false},
      {"Quick Save over a save that cannot be written",
       [](failures_test& t) {
         // Removing the save and making a folder at its path makes the write fail.
         std::filesystem::remove(t.files.sram);
         std::filesystem::create_directory(t.files.sram);  // its name now names a folder
       },
       [](failures_test& t) {
         // The dialog answer is queued only when no save is loaded.
         if (!t.ed->data().sram) t.ed->hl->dialog_answers.push_back(t.files.folder + "new.srm");
         t.ed->hl->box_answers.push_back(0);  // overwrite what changed on disk
         t.ed->ctrl('s');
       },
       [](failures_test&) { return std::string("can't save SRAM: no SRAM data loaded"); },
       [](failures_test& t) { return "can't save SRAM: " + t.files.sram + " could not be written: "; }, false},
      {"Export > Bitmaps into a folder that cannot be made",
       [](failures_test& t) {
         std::filesystem::create_directory(t.files.folder + "blocked");
         // A plain file named bitmaps inside blocked stops the export from creating its bitmaps
         // folder there.
         t.files.write("blocked/bitmaps", {'x'});
       },
       [](failures_test& t) {
         // As in the menu export, the answer's folder is what counts, so the export aims at
         // blocked/bitmaps/.
         t.ed->hl->dialog_answers.push_back(t.files.folder + "blocked/export data here");
         EXPECT_TRUE(t.ed->choose("Export.Bitmaps"));
       },
       [](failures_test&) { return std::string("can't export data: haven't loaded a valid ROM to source data from."); },
       [](failures_test& t) { return "can't export the pictures to " + t.files.folder + "blocked/bitmaps/: "; }, false},
      {"Import of a picture of another size",
       [](failures_test& t) {
         t.ed->ctrl('4');
         auto* page = t.ed->page<navero_edit::bitmaps>("Bitmaps");
         ASSERT_NE(page, nullptr);
         // The index is set to the catalogue entry "magic.flame" only when a catalogue exists;
         // without a ROM nothing is shown, which gives the "no catalogue entry shown" reason.
         if (t.ed->data().catalogue) page->index_slider->input_value(float((*t.ed->data().catalogue)["magic.flame"]));
       },
       [](failures_test& t) {
         // A 3x3 picture with a two-colour palette and every pixel set to 1; importing it must
         // fail because of its size.
         qo::bitmap_t tiny;
         tiny.size(3, 3, 1);
         tiny.palette = {0xFF000000, 0xFFFFFFFF};
         std::fill(tiny.pixels, tiny.pixels + tiny.byte_count(), std::uint8_t(1));
         ASSERT_TRUE(qo::gfx::write_png(tiny, t.files.folder + "tiny.png"));
         t.ed->hl->dialog_answers.push_back(t.files.folder + "tiny.png");
         t.ed->ctrl('i');
       },
       [](failures_test&) { return std::string("can't import picture: no catalogue entry shown"); },
       [](failures_test& t) {
         return "can't import picture " + t.files.folder + "tiny.png: the picture is 3x3 pixels";
       },
       false},
      {"A dropped file of neither kind", nothing, [](failures_test& t) { t.ed->drop(t.short_file); },
       [](failures_test& t) {
         return "can't open the dropped file " + t.short_file +
                ": it is neither a ROM nor a save file (100 bytes); nothing was loaded";
       },
       [](failures_test& t) {
         return "can't open the dropped file " + t.short_file +
                ": it is neither a ROM nor a save file (100 bytes); nothing was loaded";
       },
       false},
  };
  // The original save is kept once and rewritten for each case, because some arrange steps cut
  // game.srm short or turn its path into a folder.
  const auto original = files.read(files.sram);
  for (const auto& c : cases)
    for (bool loaded : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (loaded ? ", ROM and edited save loaded" : ", nothing loaded"));
      // remove_all is used because the previous case may have left a folder at the save's path.
      std::filesystem::remove_all(files.sram);
      files.write("game.srm", original);
      open(loaded);
      // Arranging comes before the first look, so the changes it makes count as part of the
      // starting state.
      c.arrange(*this);
      const state_t before = state();
      const std::string reason = loaded ? c.with(*this) : c.without(*this);
      // The boxes are cleared so that back() is the box raised by this act.
      ed->hl->boxes.clear();
      const std::string out = ed->console([&] { c.act(*this); });
      const state_t after = state();

      ASSERT_FALSE(ed->hl->boxes.empty());
      const std::string shown = ed->hl->boxes.back().text;
      // rfind at position 0 checks that the box text starts with the reason, so reasons ending in
      // ": " leave the system error text unchecked.
      EXPECT_EQ(shown.rfind(reason, 0), 0u) << shown;
      EXPECT_EQ(ed->hl->boxes.back().buttons, std::vector<std::string>{"OK"});
      // The box text followed by a newline must also appear on the console.
      EXPECT_NE(out.find(shown + "\n"), std::string::npos) << out;  // the same words on the console

      EXPECT_EQ(after.rom, before.rom);
      EXPECT_EQ(after.sram, before.sram);
      EXPECT_EQ(after.init, before.init);
      EXPECT_EQ(after.rom_file, before.rom_file);
      EXPECT_EQ(after.sram_path, before.sram_path);
      EXPECT_EQ(after.sram_file, before.sram_file);
      EXPECT_EQ(after.slot, before.slot);
      EXPECT_EQ(after.can_undo, before.can_undo);
      EXPECT_EQ(after.unsaved, before.unsaved);
      EXPECT_EQ(after.sram_status, before.sram_status);
      EXPECT_EQ(after.window_title, before.window_title);
      EXPECT_EQ(after.logo, before.logo);
      EXPECT_EQ(after.align, before.align);
      if (c.rom_load && !loaded) {
        // Nothing valid is loaded and the last attempt failed.
        EXPECT_EQ(after.rom_status, "bad(?) ROM data");
      } else {
        EXPECT_EQ(after.rom_status, before.rom_status);
        // The pixels are compared only here, since a failed ROM load with nothing loaded changes
        // the status shown on screen.
        EXPECT_TRUE(after.pixels == before.pixels) << "the window shows something else";
      }
    }
}

TEST_F(failures_test, discard_removes_the_recovery_copy_whichever_way_it_was_reached) {
  struct case_t {
    const char* what;
    std::function<void(failures_test&)> act;  // ends with the answer Discard
  };
  const std::vector<case_t> cases = {
      {"closing the window", [](failures_test& t) { t.ed->close(); }},
      {"Ctrl+Q", [](failures_test& t) { t.ed->ctrl('q'); }},
      {"Quick Load", [](failures_test& t) { EXPECT_TRUE(t.ed->choose("Quick.Load")); }},
      {"Quick Load of a save cut short since",
       [](failures_test& t) {
         // The save is cut short after the editor opened, so Quick Load finds a changed file.
         t.files.write("game.srm", std::vector<std::uint8_t>(100, 0x22));
         EXPECT_TRUE(t.ed->choose("Quick.Load"));
       }},
      {"SRAM > Load",
       [](failures_test& t) {
         t.ed->hl->dialog_answers.push_back(t.files.sram);
         EXPECT_TRUE(t.ed->choose("SRAM.Load"));
       }},
      {"SRAM > Load, the dialog then cancelled",
       [](failures_test& t) {
         // nullopt cancels the file dialog; the Discard was already used on the save prompt that
         // came before it.
         t.ed->hl->dialog_answers.push_back(std::nullopt);
         EXPECT_TRUE(t.ed->choose("SRAM.Load"));
       }},
      {"a dropped save", [](failures_test& t) { t.ed->drop(t.files.sram); }},
  };
  const auto original = files.read(files.sram);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.write("game.srm", original);
    open(true);
    const std::string copy = navero_edit::recovery_file_for(files.sram);
    // Advancing the clock one recovery interval and running a frame makes the session write the
    // copy, which the assertion requires to exist.
    ed->hl->advance(ed->gui->session.recovery().interval_ms);
    ed->frame();
    ASSERT_TRUE(std::filesystem::exists(copy));
    ed->hl->boxes.clear();
    // Discard is queued before the act, and the first box must be the save prompt.
    ed->hl->box_answers.push_back(discard);
    ed->console([&] { c.act(*this); });
    ASSERT_GE(ed->hl->boxes.size(), 1u);
    EXPECT_EQ(ed->hl->boxes[0].text, "Save changes to game.srm?");
    // Time passes, the editor runs on (or ends): nothing writes the copy again.
    for (int k = 0; k < 3; ++k) {
      ed->hl->advance(ed->gui->session.recovery().interval_ms);
      ed->frame();
    }
    qo::platform::display_lost();
    EXPECT_FALSE(std::filesystem::exists(copy));
    // The next start offers nothing.
    files.write("game.srm", original);
    // A new editor is built from the same files; no box at start means no recovery copy was
    // offered.
    ed.reset();
    editor_t::console_of([&] { ed = std::make_unique<editor_t>(files.initial(true, true)); });
    EXPECT_TRUE(ed->hl->boxes.empty());
  }
}

TEST_F(failures_test, a_report_asked_for_after_the_console_was_closed_shows_it_again) {
  open(true);
  auto& console = *ed->gui->console;
  // Set as when no terminal shows standard output.
  console.terminal = false;
  struct case_t {
    const char* what;
    const char* item;
  };
  for (const case_t c : {case_t{"a report", "Print.Provinces"}, case_t{"a save test", "Tests.SRAM diff"}}) {
    SCOPED_TRACE(c.what);
    console.open(&ed->top(), false);
    ed->frame();
    ASSERT_TRUE(console.is_open());
    ed->hl->close(*console.window);  // as the window manager's close button
    ed->frame();
    ASSERT_FALSE(console.is_open());
    // The line count is taken before the item, so the check after it shows that the item added
    // lines.
    const auto lines = console.lines.count();
    {
      // Standard output goes to a file until the end of the block.
      stdout_to_file_t quiet(files.folder + "stdout.txt");
      EXPECT_TRUE(ed->choose(c.item));
    }
    EXPECT_TRUE(console.is_open());
    EXPECT_GT(console.lines.count(), lines);
  }
  // Lines nobody asked for leave it closed.
  ed->hl->close(*console.window);
  ed->frame();
  {
    stdout_to_file_t quiet(files.folder + "stdout.txt");
    // A plain print with the console closed adds lines but must not reopen it.
    qo::print("a line of its own\n");
    ed->frame();
  }
  EXPECT_FALSE(console.is_open());
}

}  // namespace
