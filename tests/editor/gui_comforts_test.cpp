// Undo and redo of save edits, the unsaved-changes question, keys, dropped files and the
// element inspector.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "editor/status_page.h"
#include "gui/button.h"
#include "tests/editor/editor_harness.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
using qo::point_t;
namespace platform = qo::platform;

enum answer_t { save = 0, discard = 1, cancel = 2 };

class comforts_test : public ::testing::Test {
 public:
  void SetUp() override {
    files.write_sram();
    open();
  }
  void open() {
    // A new session: the copy an earlier editor kept of its unsaved edits is no part of it.
    std::filesystem::remove_all(navero_edit::recovery_folder());
    editor_t::console_of([&] { ed = std::make_unique<editor_t>(files.initial(false, true)); });
    page = ed->page<navero_edit::status>("Status");
    ASSERT_NE(page, nullptr);
  }
  std::uint8_t flag(int k) { return ed->data().current_slot()[0xF04 + k]; }
  // Drags flag field k by dy pixels (upwards raises it).
  void drag_flag(int k, int dy) {
    point_t<int> p = editor_harness::centre(page->flags[std::size_t(k)].box->rect);
    ed->drag(p, {p.x, p.y + dy});
  }
  void set_flag(int k, int v) {
    drag_flag(k, 60);  // down to 0
    if (v) drag_flag(k, -v);
  }
  std::string title() { return ed->gui->window->title; }

  fixture_files_t files{"editor-comforts"};
  std::unique_ptr<editor_t> ed;
  navero_edit::status* page = nullptr;
};

TEST_F(comforts_test, undo_and_redo_step_through_committed_edits_across_slots) {
  const std::string name = "game.srm - Navero Editor";
  EXPECT_EQ(title(), name);
  set_flag(0, 0);
  set_flag(1, 0);
  // Start from known bytes: saved, then loaded again (a load starts the history over).
  ed->ctrl('s');
  ed->hl->dialog_answers.push_back(files.sram);
  ed->ctrl('o');
  ASSERT_FALSE(ed->gui->session.history().can_undo());
  ed->frame();
  EXPECT_EQ(title(), name);

  drag_flag(0, -1);  // 0 -> 1, one drag of several moves: one step
  drag_flag(0, -1);  // 1 -> 2
  EXPECT_EQ(flag(0), 2);
  EXPECT_EQ(title(), "*" + name);
  ed->click(ed->find("save2"));
  drag_flag(1, -2);  // slot 2's flag 1
  const std::uint8_t slot2_flag1 = flag(1);
  ed->click(ed->find("save1"));

  // A save name changed behind the pages is one more step; undo brings the label back.
  ed->data().sram[4096 + 0xA9] = 'Q';
  ed->gui->update_status();
  ed->frame();
  ASSERT_EQ(ed->find_as<qo::gui::button_t>("save2")->label->plain_text.substr(0, 1), "Q");
  ed->ctrl('z');
  ed->frame();
  EXPECT_NE(ed->find_as<qo::gui::button_t>("save2")->label->plain_text.substr(0, 1), "Q");
  ed->ctrl('z');  // slot 2's edit undone, though slot 1 is shown
  EXPECT_EQ(ed->data().sram[4096 + 0xF04 + 1], 0);
  ed->ctrl('z');
  EXPECT_EQ(flag(0), 1);
  ed->frame();
  EXPECT_EQ(int(page->flags[0].region->value), 1);  // the page shows it
  ed->ctrl('z');
  EXPECT_EQ(flag(0), 0);
  EXPECT_EQ(title(), name);  // back at the saved bytes
  ed->ctrl('z');             // nothing more
  EXPECT_EQ(flag(0), 0);

  ed->ctrl('z', true);  // Ctrl+Shift+Z
  EXPECT_EQ(flag(0), 1);
  ed->ctrl('y');
  ed->ctrl('y');
  EXPECT_EQ(flag(0), 2);
  EXPECT_EQ(ed->data().sram[4096 + 0xF04 + 1], slot2_flag1);

  // A new edit drops what could be redone.
  ed->ctrl('z');
  drag_flag(2, -1);
  ed->ctrl('y');
  EXPECT_EQ(ed->data().sram[4096 + 0xF04 + 1], 0);
}

TEST(edit_history, keeps_as_many_steps_as_its_limit) {
  for (std::size_t limit : {1u, 3u, 7u}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    navero_edit::data_t data;
    qo::filedata_t bytes;
    bytes.allocate(std::uint32_t(navero_edit::sram_min_bytes));
    ASSERT_TRUE(data.take_sram_data(std::move(bytes), "game.srm"));
    navero_edit::history_t history;
    history.limit = limit;
    history.loaded(data);
    // One edit more than the limit keeps: the oldest step goes.
    for (std::size_t k = 1; k <= limit + 1; ++k) {
      data.sram[0x10] = std::uint8_t(k);
      EXPECT_TRUE(history.track(data));
    }
    for (std::size_t k = 0; k < limit; ++k) EXPECT_TRUE(history.undo(data)) << "undo " << k + 1;
    EXPECT_EQ(data.sram[0x10], 1);  // the state after the first edit: the load is out of reach
    EXPECT_FALSE(history.undo(data));
    EXPECT_EQ(data.sram[0x10], 1);
    // Redo walks the whole way back.
    for (std::size_t k = 0; k < limit; ++k) EXPECT_TRUE(history.redo(data));
    EXPECT_FALSE(history.redo(data));
    EXPECT_EQ(data.sram[0x10], limit + 1);
  }
}

TEST_F(comforts_test, loading_a_save_clears_the_history) {
  drag_flag(0, flag(0) == 2 ? 5 : -1);
  EXPECT_TRUE(ed->gui->session.history().can_undo());
  ed->hl->box_answers.push_back(discard);
  ed->hl->dialog_answers.push_back(files.sram);
  ed->ctrl('o');
  EXPECT_EQ(ed->hl->boxes.size(), 1u);
  EXPECT_EQ(ed->hl->dialog_calls.back().title, "Load SRAM");
  EXPECT_FALSE(ed->gui->session.history().can_undo());
  EXPECT_FALSE(ed->gui->unsaved());
}

TEST_F(comforts_test, unsaved_question_on_close_quick_load_and_load) {
  struct case_t {
    const char* what;
    std::function<void(comforts_test&)> act;
    int answer;
    bool window_running;  // afterwards
    bool edit_kept;       // the edited byte is still in memory
    bool file_has_edit;
  };
  const std::vector<case_t> cases = {
      {"close, cancel", [](comforts_test& t) { t.ed->close(); }, cancel, true, true, false},
      {"close, discard", [](comforts_test& t) { t.ed->close(); }, discard, false, true, false},
      {"close, save", [](comforts_test& t) { t.ed->close(); }, save, false, true, true},
      {"Ctrl+Q, cancel", [](comforts_test& t) { t.ed->ctrl('q'); }, cancel, true, true, false},
      {"quick load, cancel", [](comforts_test& t) { EXPECT_TRUE(t.ed->choose("Quick.Load")); }, cancel, true, true,
       false},
      {"quick load, discard", [](comforts_test& t) { EXPECT_TRUE(t.ed->choose("Quick.Load")); }, discard, true, false,
       false},
      {"SRAM load, cancel", [](comforts_test& t) { EXPECT_TRUE(t.ed->choose("SRAM.Load")); }, cancel, true, true,
       false},
      {"SRAM load, save",
       [](comforts_test& t) {
         t.ed->hl->dialog_answers.push_back(std::nullopt);  // then the dialog is cancelled
         EXPECT_TRUE(t.ed->choose("SRAM.Load"));
       },
       save, true, true, true},
  };
  const auto original = files.read(files.sram);
  for (const auto& c : cases) {
    files.write("game.srm", original);
    open();
    const std::uint8_t before = flag(4);
    drag_flag(4, before == 2 ? 5 : -1);
    const std::uint8_t edited = flag(4);
    ASSERT_NE(edited, before) << c.what;
    ed->hl->boxes.clear();
    ed->hl->box_answers.push_back(c.answer);
    c.act(*this);
    ASSERT_EQ(ed->hl->boxes.size(), 1u) << c.what;
    EXPECT_EQ(ed->hl->boxes[0].text, "Save changes to game.srm?");
    EXPECT_EQ(ed->hl->boxes[0].buttons, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
    EXPECT_EQ(ed->gui->window->running, c.window_running) << c.what;
    EXPECT_EQ(flag(4) == edited, c.edit_kept) << c.what;
    EXPECT_EQ(files.read(files.sram)[0xF04 + 4] == edited, c.file_has_edit) << c.what;
  }
  // Without edits nothing is asked.
  files.write("game.srm", original);
  open();
  ed->close();
  EXPECT_TRUE(ed->hl->boxes.empty());
  EXPECT_FALSE(ed->gui->window->running);
}

TEST_F(comforts_test, a_save_that_cannot_be_written_keeps_the_edits_and_the_window) {
  drag_flag(4, flag(4) == 2 ? 5 : -1);
  // The save's path now names a folder: no file can be written there.
  std::filesystem::remove(files.sram);
  std::filesystem::create_directory(files.sram);
  ed->hl->box_answers.push_back(save);
  ed->hl->box_answers.push_back(0);  // the file is not what was loaded: overwrite it all the same
  std::string out = ed->console([&] { ed->close(); });
  EXPECT_NE(out.find("could not be written"), std::string::npos) << out;
  EXPECT_TRUE(ed->gui->window->running);
  EXPECT_TRUE(ed->gui->unsaved());
  EXPECT_EQ(title().substr(0, 1), "*");
  std::filesystem::remove(files.sram);
}

TEST_F(comforts_test, ctrl_s_saves_and_keeps_a_backup) {
  const auto original = files.read(files.sram);
  drag_flag(4, flag(4) == 2 ? 5 : -1);
  ed->ctrl('s');
  EXPECT_FALSE(ed->gui->unsaved());
  EXPECT_EQ(title(), "game.srm - Navero Editor");
  EXPECT_EQ(files.read(files.sram)[0xF04 + 4], flag(4));
  EXPECT_EQ(files.read(files.sram + ".bak"), original);
}

TEST(editor_drop, dropped_files_load_by_their_size) {
  fixture_files_t files("editor-drop");
  files.write_rom();
  files.write_sram();
  const std::string headered = files.write("headered.smc", fixture::with_copier_header(fixture::build_rom()));
  const std::string other = files.write("notes.txt", {'h', 'i'});
  editor_t ed;
  const std::string err = ed.console([&] {
    ed.drop(other);
    ed.drop(files.folder + "missing.srm");
  });
  EXPECT_NE(err.find("notes.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("missing.srm"), std::string::npos) << err;
  ASSERT_EQ(ed.hl->boxes.size(), 2u);
  EXPECT_NE(ed.hl->boxes[0].text.find("notes.txt: it is neither a ROM nor a save file"), std::string::npos);
  ed.hl->boxes.clear();
  EXPECT_FALSE(ed.data().rom_loaded());
  EXPECT_EQ(ed.data().sram, nullptr);

  ed.console([&] { ed.drop(headered); });
  EXPECT_TRUE(ed.data().rom_loaded());
  ed.console([&] { ed.drop(files.rom); });
  EXPECT_EQ(ed.data().rom_file, "game.sfc");
  ed.drop(files.sram);
  ASSERT_NE(ed.data().sram, nullptr);
  EXPECT_EQ(ed.data().sram_file, "game.srm");
  EXPECT_EQ(ed.find_as<qo::gui::text_t>("sram status")->plain_text, "SRAM data OK");

  // A save dropped over unsaved edits asks first; Cancel keeps them.
  ed.data().sram[0x30] ^= 1;
  ed.frame();
  ed.hl->box_answers.push_back(cancel);
  ed.drop(files.sram);
  EXPECT_EQ(ed.hl->boxes.size(), 1u);
  EXPECT_TRUE(ed.gui->unsaved());
}

TEST(editor_inspector, f12_writes_the_element_tree_as_json_lines) {
  editor_t ed;
  const std::string out = ed.inspect();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GT(lines.size(), 50u);
  EXPECT_EQ(lines[0].rfind("{\"depth\":0,\"type\":\"container\",\"name\":\"root\",\"rect\":[0,0,700,440]", 0), 0u)
      << lines[0];
  const std::string title_line =
      "{\"depth\":2,\"type\":\"text\",\"name\":\"title\",\"rect\":[87,4,612,68],\"visible\":true,\"shown\":true,"
      "\"value\":null,";
  bool found = false;
  for (const auto& l : lines) {
    EXPECT_EQ(l.front(), '{');
    EXPECT_EQ(l.back(), '}');
    for (const char* key : {"\"depth\":", "\"type\":", "\"name\":", "\"rect\":[",
                            "\"visible\":", "\"shown\":", "\"value\":", "\"text\":"})
      EXPECT_NE(l.find(key), std::string::npos) << key << " in " << l;
    if (l.rfind(title_line, 0) == 0) {
      found = true;
      EXPECT_NE(l.find("\"text\":\"Navero Editor r4\"}"), std::string::npos) << l;
    }
  }
  EXPECT_TRUE(found);
  // Hidden pages say so.
  EXPECT_NE(out.find("\"name\":\"Characters\",\"rect\":[4,86,696,436],\"visible\":false,\"shown\":false"),
            std::string::npos);
  // No number stands in for a missing value.
  EXPECT_EQ(out.find("e-38"), std::string::npos);
}

// shown is visible down the whole chain of ancestors: the elements of a hidden page are
// visible themselves and not shown; those of the page in view are shown.
TEST(editor_inspector, shown_follows_the_chain_of_ancestors) {
  editor_t ed;
  const std::string out = ed.inspect();
  auto depth_of = [](const std::string& line) { return std::atoi(line.c_str() + 9); };  // {"depth":N
  struct {
    const char* page;
    bool shown;
  } cases[] = {{"Status", true}, {"Characters", false}, {"Bitmaps", false}};
  for (const auto& c : cases) {
    const std::size_t at = out.find("\"name\":\"" + std::string(c.page) + "\",\"rect\":[4,86,");
    ASSERT_NE(at, std::string::npos) << c.page;
    std::size_t line_start = out.rfind('\n', at) + 1;
    const int page_depth = depth_of(out.substr(line_start));
    std::size_t visible_descendants = 0;
    for (line_start = out.find('\n', at) + 1; line_start < out.size(); line_start = out.find('\n', line_start) + 1) {
      const std::string line = out.substr(line_start, out.find('\n', line_start) - line_start);
      if (depth_of(line) <= page_depth) break;
      if (line.find("\"visible\":true") == std::string::npos) continue;
      ++visible_descendants;
      EXPECT_NE(line.find(c.shown ? "\"shown\":true" : "\"shown\":false"), std::string::npos) << line;
    }
    EXPECT_GT(visible_descendants, 0u) << c.page;
  }
}

}  // namespace
