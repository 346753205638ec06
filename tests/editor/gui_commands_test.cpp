// Menu commands chosen by their path: the console and the files equal what the command-line
// tool prints and writes for the same fixture files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "editor/command_table.h"
#include "gui/menu_language.h"
#include "tests/editor/editor_harness.h"
#include "tests/gui/editor_menu.h"
#include "tests/support/run_program.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
namespace fs = std::filesystem;

// Every file below a folder, by relative path, with its bytes.
std::map<std::string, std::string> tree(const std::string& folder) {
  // Keying by relative path in an ordered map makes two trees equal only when they hold the same
  // set of files with the same bytes, whatever order the directory walk visits them in.
  std::map<std::string, std::string> out;
  std::error_code ec;
  // A folder that does not exist yields an empty map, so a command that wrote nothing fails the
  // size checks below.
  if (!fs::exists(folder, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = fixture::read_file(e.path().string());
  return out;
}

// The ROM and save are written once for the whole suite, and every test gets a fresh editor built
// from them, so tests that write files use their own subfolders of the shared fixture folder.
class editor_commands : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The suite's files live behind a static raw pointer that is created here and deleted in
    // TearDownTestSuite.
    files = new fixture_files_t("editor-commands");
    files->write_rom();
    files->write_sram();
  }
  static void TearDownTestSuite() {
    delete files;
    files = nullptr;
  }
  void SetUp() override {
    // The editor is built inside console_of so that its preload output is kept in load_lines,
    // where every print case can compare it with the command-line tool's standard error.
    load_lines = editor_t::console_of([&] { ed = std::make_unique<editor_t>(files->initial(true, true)); });
  }
  void TearDown() override { ed.reset(); }

  static fixture_files_t* files;
  std::unique_ptr<editor_t> ed;
  std::string load_lines;  // what the preload printed
};
fixture_files_t* editor_commands::files = nullptr;

// path is the dotted menu path, report is the number given to the report command, and filter is an
// optional extra argument. For example, "Print.Items.By Type.Helmets" runs report <rom> 10
// type=helmet; --sram <sram>.
struct print_case_t {
  const char* path;
  int report;
  const char* filter;
};

// clang-format off
const print_case_t print_cases[] = {
  {"Print.Strings.root", 14, nullptr},             {"Print.Strings.opening", 65, nullptr},
  {"Print.Strings.ending", 66, nullptr},           {"Print.Strings.c (menu).7 (debug)", 27, nullptr},
  {"Print.Strings.mm (inside).0 (root)", 40, nullptr},
  {"Print.Strings.ms (meet).0 (root)", 50, nullptr}, {"Print.Strings.ms (meet).1 (ask)", 51, nullptr},
  {"Print.Strings.ms (meet).2 (view)", 52, nullptr}, {"Print.Strings.ms (meet).3 (tower)", 53, nullptr},
  {"Print.Strings.ms (meet).4 (daimyo)", 54, nullptr}, {"Print.Strings.ms (meet).5 (drink)", 55, nullptr},
  {"Print.Provinces", 1, nullptr},   {"Print.Locations", 2, nullptr},  {"Print.Generals", 5, nullptr},
  {"Print.Characters.Active", 3, nullptr}, {"Print.Characters.All", 4, nullptr},
  {"Print.Spells", 7, nullptr},      {"Print.Skills", 8, nullptr},     {"Print.Index", 0, nullptr},
  {"Print.Items.All", 9, nullptr},   {"Print.Items.Equipment", 10, nullptr},
  {"Print.Items.By Type.Helmets", 10, "type=helmet;"}, {"Print.Items.By Type.Armors", 10, "type=armor;"},
  {"Print.Items.By Type.Weapons", 10, "type=weapon;"}, {"Print.Items.By Type.Ranged", 10, "type=ranged;"},
  {"Print.Items.By Type.Charms", 10, "type=charm;"},
  {"Print.Items.By Class.Ninja", 10, "class=ninja;"},  {"Print.Items.By Class.Sohei", 10, "class=sohei;"},
  {"Print.Items.By Class.Mage", 10, "class=mage;"},    {"Print.Items.By Class.Warrior", 10, "class=warrior;"},
  {"Print.Items.Guild", 11, nullptr}, {"Print.Items.Arms", 12, nullptr}, {"Print.Items.Medic", 13, nullptr},
  {"Print.Monsters", 6, nullptr},
};
// clang-format on

TEST_F(editor_commands, print_items_print_what_the_report_command_prints) {
  for (const auto& c : print_cases) {
    // The arguments are ordered as report, ROM, report number, the filter if there is one, then
    // --sram with the save.
    std::vector<std::string> args{"report", files->rom, std::to_string(c.report)};
    if (c.filter) args.push_back(c.filter);
    args.insert(args.end(), {"--sram", files->sram});
    fixture::run_result_t cli = fixture::run_navero(args);
    // The tool must succeed before its output means anything; its standard error is added to the
    // failure message.
    ASSERT_EQ(cli.status, 0) << c.path << cli.err;
    bool chosen = false;
    std::string out = ed->console([&] { chosen = ed->choose(c.path); });
    ASSERT_TRUE(chosen) << c.path;
    // A non-empty check, so two empty outputs cannot pass the equality below.
    EXPECT_FALSE(out.empty()) << c.path;
    // The command prints the load's lines on standard error, the editor on its console.
    EXPECT_EQ(out, cli.out) << c.path;
    // The tool prints the load lines on every run, but the editor printed them only once, at
    // construction, so each run's standard error is compared with those saved lines.
    EXPECT_EQ(load_lines, cli.err) << c.path;
  }
}

// These items can be chosen, and choose returns true, yet they print nothing, which tells an item
// without a report apart from a path the menu lacks.
TEST_F(editor_commands, print_items_without_a_report_print_nothing) {
  for (const char* path : {"Print.Strings.c (menu).1", "Print.Strings.c (menu).3",
                           "Print.Strings.mm (inside).1 (tower)", "Print.Strings.mm (inside).9 (seer)"}) {
    bool chosen = false;
    EXPECT_EQ(ed->console([&] { chosen = ed->choose(path); }), "") << path;
    EXPECT_TRUE(chosen) << path;
  }
}

TEST_F(editor_commands, tests_print_what_sram_test_prints) {
  const struct {
    const char* path;
    int test;
  } cases[] = {{"Tests.SRAM diff", 0}, {"Tests.SRAM unk diff", 1}};
  for (const auto& c : cases) {
    // Unlike report, sram-test takes the save as its positional file and the ROM after --rom.
    fixture::run_result_t cli =
        fixture::run_navero({"sram-test", files->sram, std::to_string(c.test), "--rom", files->rom});
    ASSERT_EQ(cli.status, 0) << cli.err;
    std::string out = ed->console([&] { EXPECT_TRUE(ed->choose(c.path)); });
    EXPECT_FALSE(out.empty());
    // The command prints the load's lines on standard error, the editor on its console.
    EXPECT_EQ(out, cli.out) << c.path;
    EXPECT_EQ(load_lines, cli.err) << c.path;
  }
}

TEST_F(editor_commands, exports_write_what_the_export_command_writes) {
  // Bitmaps: the dialog's folder is used, the typed file name is not.
  const std::string mine = files->folder + "menu-export/", theirs = files->folder + "cli-export/";
  fs::create_directories(mine);
  // The answer is queued before choose, and the headless dialog hands it back when the export asks
  // for a place.
  ed->hl->dialog_answers.push_back(mine + "typed name.exporteddata");
  ed->console([&] { EXPECT_TRUE(ed->choose("Export.Bitmaps")); });
  ASSERT_FALSE(ed->hl->dialog_calls.empty());
  EXPECT_EQ(ed->hl->dialog_calls.back().title, "Export Bitmaps");
  // The filter is a description and a pattern, each followed by a tab.
  EXPECT_EQ(ed->hl->dialog_calls.back().filter, "Exported Data\t*.exporteddata\t");
  EXPECT_EQ(ed->hl->dialog_calls.back().name, "export data here");
  EXPECT_TRUE(ed->hl->dialog_calls.back().save);
  ASSERT_EQ(fixture::run_navero({"export", "bitmaps", files->rom, theirs}).status, 0);
  auto a = tree(mine), b = tree(theirs);
  // More than 100 files are required so that a near-empty export on both sides cannot pass.
  EXPECT_GT(a.size(), 100u);
  EXPECT_TRUE(a == b) << a.size() << " files against " << b.size();

  // The modified ROM: next to the ROM, no dialog.
  const std::size_t calls = ed->hl->dialog_calls.size();
  ed->console([&] { EXPECT_TRUE(ed->choose("Export.ROM (modified)")); });
  EXPECT_EQ(ed->hl->dialog_calls.size(), calls);
  // The menu's copy is read from the fixture folder before the tool writes its own copy into
  // cli-export.
  const std::string written = fixture::read_file(files->folder + "modified_game.sfc");
  ASSERT_EQ(fixture::run_navero({"export", "rom", files->rom, theirs}).status, 0);
  // A non-empty check, so two failed reads cannot compare equal.
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written, fixture::read_file(theirs + "modified_game.sfc"));
}

TEST_F(editor_commands, disassembly_export_asks_for_a_folder_and_writes_the_listing) {
  const std::string mine = files->folder + "menu-disasm/", theirs = files->folder + "cli-disasm/";
  fs::create_directories(mine);
  // The answer names a file x in the folder; because the tree must equal the tool's, the listing
  // lands in that folder and no file named x is written there.
  ed->hl->dialog_answers.push_back(mine + "x");
  ed->console([&] { EXPECT_TRUE(ed->choose("Export.Disassembly")); });
  ASSERT_FALSE(ed->hl->dialog_calls.empty());
  EXPECT_EQ(ed->hl->dialog_calls.back().title, "Export Disassembly");
  ASSERT_EQ(fixture::run_navero({"disasm", files->rom, theirs}).status, 0);
  auto a = tree(mine), b = tree(theirs);
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << a.size() << " files against " << b.size();
}

TEST(editor_commands_without_rom, exports_say_why_and_do_nothing_else) {
  // A default-built editor has no ROM, so all three exports must refuse with the same line and
  // still report the item as chosen.
  editor_t ed;
  for (const char* path : {"Export.Bitmaps", "Export.ROM (modified)", "Export.Disassembly"}) {
    std::string out = ed.console([&] { EXPECT_TRUE(ed.choose(path)); });
    EXPECT_EQ(out, "can't export data: haven't loaded a valid ROM to source data from.\n") << path;
  }
  // The refusal comes before any dialog, so none was asked for.
  EXPECT_TRUE(ed.hl->dialog_calls.empty());
}

TEST(editor_commands_without_rom, an_id_without_a_handler_says_so) {
  editor_t ed;
  // Id 7 is sent straight to the gui's command entry, bypassing the menu; the message names the id
  // and ends with an empty line.
  EXPECT_EQ(ed.console([&] { ed.gui->command(7); }), "missing menu handler for command: 7\n\n");
}

TEST(editor_command_table, builds_the_menu_text_the_window_shows) {
  // The table's menu text must match the sample byte for byte.
  EXPECT_EQ(std::string(navero_edit::menu_description), menu_samples::editor_menu);
}

// Every item of the menu reports the id of the command the table gives it, and every
// command reached from the menu is one the table knows.
TEST(editor_command_table, each_menu_item_carries_its_commands_id) {
  namespace gui = qo::gui;
  // Keys are formed as path#id, so an item matches only when both its dotted path and its id agree
  // with the table.
  std::map<std::string, int> menu_ids;
  // A std::function is used because the lambda must call itself for each submenu.
  std::function<void(const gui::menu_layout_t&, const std::string&)> walk = [&](const gui::menu_layout_t& l,
                                                                                const std::string& parent) {
    for (const auto& e : l.entries) {
      // Labels carry no command, so they are skipped.
      if (e.kind == gui::menu_entry_t::kind_label) continue;
      // Top-level entries take no prefix; a header "Print" with an item "Provinces" gives
      // "Print.Provinces".
      const std::string name = parent.empty() ? std::string(e.label) : parent + "." + std::string(e.label);
      // Headers are laid out from their own sub and block and walked with their name as the
      // prefix; every other entry is recorded with its id.
      if (e.kind == gui::menu_entry_t::kind_header)
        walk(gui::layout_menu(navero_edit::menu_description, e.sub, e.block), name);
      else menu_ids[name + "#" + std::to_string(e.id)] = e.id;
    }
  };
  gui::menu_style_t style;
  walk(gui::layout_menu(navero_edit::menu_description, style), "");
  std::size_t in_menu = 0;
  // Commands without a path are not in the menu and are not counted.
  for (const auto& c : navero_edit::commands()) {
    if (!c.path) continue;
    ++in_menu;
    EXPECT_EQ(menu_ids.count(std::string(c.path) + "#" + std::to_string(c.id)), 1u) << c.path << " " << c.id;
  }
  // Every table path was found above, so equal counts leave no menu item that the table lacks.
  EXPECT_EQ(in_menu, menu_ids.size()) << "the menu holds items the table does not";
  // command_for_key must find a command for each of the keys S and O.
  for (char key : {'S', 'O'}) EXPECT_NE(navero_edit::command_for_key(key), nullptr) << key;
}

}  // namespace
