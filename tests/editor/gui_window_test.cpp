// The main window's behaviour: status texts and logo, slot buttons, tabs, quick load and save.
#include <gtest/gtest.h>

#include "gui/button.h"
#include "gui/image.h"
#include "tests/editor/editor_harness.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
namespace gui = qo::gui;

std::string text_of(editor_t& ed, const char* name) {
  auto* t = ed.find_as<gui::text_t>(name);
  return t ? t->plain_text : "<none>";
}

// The steps share one editor and run in order: the last step relies on the ROM the third one
// loaded.
TEST(editor_window, rom_status_logo_and_title_through_loads) {
  fixture_files_t files("editor-status");
  files.write_rom();
  const std::string bad = files.write("bad.sfc", std::vector<std::uint8_t>(0x100000, 0x5A));
  editor_t ed;
  auto* title = ed.find_as<gui::text_t>("title");
  auto* logo = ed.find_as<gui::image_t>("logo");
  ASSERT_TRUE(title && logo);
  struct step_t {
    std::optional<std::string> answer;  // the ROM dialog's answer
    const char* status;
    int align;
    bool logo_shown;
  };
  // A cancelled dialog and a file that is not loaded both leave "no ROM data". After the good ROM,
  // the refused one changes nothing.
  const step_t steps[] = {
      {std::nullopt, "no ROM data", 2, false},  // a cancelled dialog
      {"no-separator.sfc", "no ROM data", 2, false},
      {files.rom, "ROM data OK", 1, true},
      {bad, "ROM data OK", 1, true},  // a refused file keeps the ROM loaded before
  };
  for (const auto& s : steps) {
    // The answer is queued before the menu is chosen; the headless dialog hands it back.
    ed.hl->dialog_answers.push_back(s.answer);
    ed.console([&] { EXPECT_TRUE(ed.choose("ROM.Load")); });
    ed.frame();
    EXPECT_EQ(ed.hl->dialog_calls.back().title, "Load ROM");
    EXPECT_EQ(ed.hl->dialog_calls.back().filter, "SNES ROM\t*.rom;*.sfc;*.smc\t");
    EXPECT_EQ(text_of(ed, "rom status"), s.status) << s.status;
    EXPECT_EQ(title->align, s.align) << s.status;
    EXPECT_EQ(logo->bitmap != nullptr, s.logo_shown) << s.status;
    const gui::colour_t green{0.2509804f, 1, 0.2509804f, 1}, red{1, 0.2509804f, 0.2509804f, 1};
    // Green goes with the loaded state (align 1) and red with the empty one (align 2).
    EXPECT_EQ(ed.find_as<gui::text_t>("rom status")->text_colour, s.align == 1 ? green : red);
  }
}

TEST(editor_window, slot_buttons_select_the_slot_and_show_the_save_names) {
  fixture_files_t files("editor-slots");
  files.write_sram();
  editor_t ed(files.initial(false, true));
  auto* save1 = ed.find_as<gui::button_t>("save1");
  auto* save2 = ed.find_as<gui::button_t>("save2");
  auto* init = ed.find_as<gui::button_t>("saveinit");
  ASSERT_TRUE(save1 && save2 && init);
  EXPECT_EQ(text_of(ed, "sram status"), "SRAM data OK");
  const std::uint8_t* sram = ed.data().sram;
  // The fixture's two slots hold the same name: the buttons carry the slot numbers.
  const std::string name1(reinterpret_cast<const char*>(sram + 0xA9)),
      name2(reinterpret_cast<const char*>(sram + 4096 + 0xA9));
  ASSERT_EQ(name1, name2);
  EXPECT_EQ(save1->label->plain_text, "1: " + name1);
  EXPECT_EQ(save2->label->plain_text, "2: " + name2);
  EXPECT_EQ(init->label->plain_text, "Init");
  gui::button_t* buttons[] = {save1, save2, init};
  // Picking 2, then 1, then 0 makes each click change the slot. Only the chosen button is white
  // with recolour_label off; the others are grey with recolour_label on.
  for (int pick : {2, 1, 0}) {
    ed.click(buttons[pick]);
    EXPECT_EQ(ed.data().slot, pick);
    for (int i = 0; i < 3; ++i) {
      const bool current = i == pick;
      const gui::colour_t want = current ? gui::colour_t{1, 1, 1, 1} : gui::colour_t{0.5f, 0.5f, 0.5f, 1};
      EXPECT_EQ(buttons[i]->label->text_colour, want) << pick << i;
      EXPECT_EQ(buttons[i]->recolour_label, !current);
    }
  }
  // Selecting slots does not rename Init.
  EXPECT_EQ(init->label->plain_text, "Init");
}

TEST(editor_window, without_a_save_the_slot_buttons_read_their_defaults) {
  editor_t ed;
  EXPECT_EQ(text_of(ed, "sram status"), "no SRAM data");
  EXPECT_EQ(ed.find_as<gui::button_t>("save1")->label->plain_text, "Save 1");
  EXPECT_EQ(ed.find_as<gui::button_t>("save2")->label->plain_text, "Save 2");
}

// Each pick shows only its own page. Its tab takes no left button and is drawn black, while the
// other tabs stay grey.
TEST(editor_window, tabs_show_one_page_and_the_chosen_tab_takes_no_press) {
  editor_t ed;
  auto& pages = ed.gui->pages;
  for (int pick : {2, 0, 3, 1}) {
    ed.click(pages[std::size_t(pick)].tab);
    for (int i = 0; i < 4; ++i) {
      const auto& p = pages[std::size_t(i)];
      EXPECT_EQ(p.container->visible, i == pick) << pick << i;
      EXPECT_EQ(p.tab->left_button, i != pick);
      const gui::colour_t want = i == pick ? gui::colour_t{0, 0, 0, 1} : gui::colour_t{0.3f, 0.3f, 0.3f, 1};
      EXPECT_EQ(p.tab->label->text_colour, want);
    }
  }
  // Keys: Ctrl+1..4.
  ed.ctrl('3');
  EXPECT_TRUE(pages[2].container->visible);
  EXPECT_FALSE(pages[1].container->visible);
  ed.ctrl('1');
  EXPECT_TRUE(pages[0].container->visible);
  EXPECT_TRUE(pages[0].page != nullptr);  // the status page
}

// Two cancelled answers are queued, one for each dialog that the quick commands should open.
TEST(editor_window, quick_load_and_save_without_a_remembered_file_open_the_dialogs) {
  fixture_files_t files("editor-quick");
  files.write_sram();
  const std::string other = files.folder + "other.srm";
  editor_t ed;
  ed.hl->dialog_answers.push_back(std::nullopt);
  ed.hl->dialog_answers.push_back(std::nullopt);
  EXPECT_TRUE(ed.choose("Quick.Load"));
  EXPECT_TRUE(ed.choose("Quick.Save"));
  ASSERT_EQ(ed.hl->dialog_calls.size(), 2u);
  EXPECT_EQ(ed.hl->dialog_calls[0].title, "Load SRAM");
  EXPECT_EQ(ed.hl->dialog_calls[0].filter, "saveram\t*.ram;*.srm\t");
  EXPECT_FALSE(ed.hl->dialog_calls[0].save);
  EXPECT_EQ(ed.hl->dialog_calls[1].title, "Save SRAM");
  EXPECT_TRUE(ed.hl->dialog_calls[1].save);

  // Load through the dialog; Save to another file keeps Quick Save on the loaded one.
  ed.hl->dialog_answers.push_back(files.sram);
  EXPECT_TRUE(ed.choose("SRAM.Load"));
  EXPECT_EQ(text_of(ed, "sram status"), "SRAM data OK");
  ed.hl->dialog_answers.push_back(other);
  EXPECT_TRUE(ed.choose("SRAM.Save"));
  EXPECT_FALSE(fixture::read_file(other).empty());
  // After an edit in memory and a frame, Quick Save must write to the loaded file without a dialog
  // and leave other.srm as it was.
  ed.data().sram[0x30] ^= 0xFF;  // an edit
  ed.frame();
  const std::size_t calls = ed.hl->dialog_calls.size();
  EXPECT_TRUE(ed.choose("Quick.Save"));
  EXPECT_EQ(ed.hl->dialog_calls.size(), calls);
  EXPECT_EQ(std::uint8_t(fixture::read_file(files.sram)[0x30]), ed.data().sram[0x30]);
  EXPECT_NE(std::uint8_t(fixture::read_file(other)[0x30]), ed.data().sram[0x30]);
}

TEST(editor_window, a_short_save_file_is_refused_with_a_message) {
  fixture_files_t files("editor-short");
  // A 100-byte file is refused as too short, and nothing is remembered, so sram stays null and
  // sram_file stays empty.
  const std::string path = files.write("short.srm", std::vector<std::uint8_t>(100, 1));
  editor_t ed;
  ed.hl->dialog_answers.push_back(path);
  std::string out = ed.console([&] { EXPECT_TRUE(ed.choose("SRAM.Load")); });
  EXPECT_NE(out.find("too short"), std::string::npos) << out;
  EXPECT_EQ(ed.data().sram, nullptr);
  EXPECT_EQ(ed.data().sram_file, "");  // Quick Load still asks
}

// A missing file leaves the database path and name unchanged. The readable one-line file "a = b"
// is taken, and its folder and name are stored.
TEST(editor_window, load_config_keeps_the_database_only_when_it_reads) {
  fixture_files_t files("editor-db");
  const std::string good = files.write("my.db.txt", {'a', ' ', '=', ' ', 'b', '\n'});
  editor_t ed;
  const std::string before = ed.data().db_path + ed.data().db_file;
  ed.hl->dialog_answers.push_back(files.folder + "missing.db.txt");
  EXPECT_TRUE(ed.choose("Export.Disasm.Load config"));
  EXPECT_EQ(ed.hl->dialog_calls.back().title, "Load database");
  EXPECT_EQ(ed.hl->dialog_calls.back().filter, "database\t*.db.txt;*.db\t");
  EXPECT_EQ(ed.data().db_path + ed.data().db_file, before);
  ed.hl->dialog_answers.push_back(good);
  EXPECT_TRUE(ed.choose("Export.Disasm.Load config"));
  EXPECT_EQ(ed.data().db_path, files.folder);
  EXPECT_EQ(ed.data().db_file, "my.db.txt");
}

}  // namespace
