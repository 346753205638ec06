// The main window's commands: the table's rows and what each does, file dialogs, paths.
#include <cstdio>
#include <string>

#include "disasm/exports.h"
#include "editor/command_table.h"
#include "editor/console_window.h"
#include "editor/gui.h"
#include "foundation/db.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/reports.h"
#include "game/sram_diff.h"
#include "gui/dropbox.h"

namespace navero_edit {

namespace gui = qo::gui;

namespace {

// A file-dialog filter: a description, a tab, semicolon-separated patterns, and a closing tab.
constexpr const char* sram_filter = "saveram\t*.ram;*.srm\t";

}  // namespace

// clang-format off
std::span<const command_t> gui_t::command_table() {
  using g = gui_t;
  // Rows are in menu order. The description writes an id only when the row is marked numbered or
  // the id does not follow the previous row's id. For example, 61 after 60 is implied, while 70
  // after 62 breaks the run. Rows with a null path, here the three slot buttons, make no menu item
  // and leave the run alone, but find_command still reaches them. The seventh field is the report
  // and the eighth the item filter; Print rows without a report do nothing when chosen.
  static const command_t table[] = {
    {0, "Load", "[60x18][lQuick]", true, 0, &g::quick_load_command},
    {1, "Save", "", false, 'S', &g::quick_save_command},
    {2, "Load", "[n][lROM]", false, 0, &g::rom_load_command},
    {30, "Load", "[n][lSRAM]", true, 'O', &g::sram_load_command},
    {31, "Save", "", false, 0, &g::sram_save_command},
    {40, "Tests.SRAM diff", "", true, 0, &g::sram_test_command},
    {41, "Tests.SRAM unk diff", "", false, 0, &g::sram_test_command},
    {50, "Export.Bitmaps", "", true, 0, &g::export_menu_command},
    {51, "Export.ROM (modified)", "", false, 0, &g::export_menu_command},
    {52, "Export.Disassembly", "", false, 0, &g::export_menu_command},
    {53, "Export.Disasm.Load config", "", false, 0, &g::load_config_command},
    {60, "Print.Strings.root", "", true, 0, &g::print_menu_command, 14},
    {61, "Print.Strings.opening", "", false, 0, &g::print_menu_command, 65},
    {62, "Print.Strings.ending", "", false, 0, &g::print_menu_command, 66},
    {70, "Print.Strings.c (menu).1", "", true, 0, &g::print_menu_command},
    {71, "Print.Strings.c (menu).2", "", false, 0, &g::print_menu_command},
    {72, "Print.Strings.c (menu).3", "", false, 0, &g::print_menu_command},
    {73, "Print.Strings.c (menu).4", "", false, 0, &g::print_menu_command},
    {74, "Print.Strings.c (menu).5", "", false, 0, &g::print_menu_command},
    {75, "Print.Strings.c (menu).6", "", false, 0, &g::print_menu_command},
    {76, "Print.Strings.c (menu).7 (debug)", "", false, 0, &g::print_menu_command, 27},
    {90, "Print.Strings.mm (inside).0 (root)", "", true, 0, &g::print_menu_command, 40},
    {91, "Print.Strings.mm (inside).1 (tower)", "", false, 0, &g::print_menu_command},
    {92, "Print.Strings.mm (inside).2 (inn)", "", false, 0, &g::print_menu_command},
    {93, "Print.Strings.mm (inside).3 (tea)", "", false, 0, &g::print_menu_command},
    {94, "Print.Strings.mm (inside).4 (guild)", "", false, 0, &g::print_menu_command},
    {95, "Print.Strings.mm (inside).5 (arms)", "", false, 0, &g::print_menu_command},
    {96, "Print.Strings.mm (inside).6 (medic)", "", false, 0, &g::print_menu_command},
    {97, "Print.Strings.mm (inside).7 (pawn)", "", false, 0, &g::print_menu_command},
    {98, "Print.Strings.mm (inside).8 (bingo)", "", false, 0, &g::print_menu_command},
    {99, "Print.Strings.mm (inside).9 (seer)", "", false, 0, &g::print_menu_command},
    {100, "Print.Strings.ms (meet).0 (root)", "", true, 0, &g::print_menu_command, 50},
    {101, "Print.Strings.ms (meet).1 (ask)", "", false, 0, &g::print_menu_command, 51},
    {102, "Print.Strings.ms (meet).2 (view)", "", false, 0, &g::print_menu_command, 52},
    {103, "Print.Strings.ms (meet).3 (tower)", "", false, 0, &g::print_menu_command, 53},
    {104, "Print.Strings.ms (meet).4 (daimyo)", "", false, 0, &g::print_menu_command, 54},
    {105, "Print.Strings.ms (meet).5 (drink)", "", false, 0, &g::print_menu_command, 55},
    {150, "Print.Provinces", "[100x18]", true, 0, &g::print_menu_command, 1},
    {151, "Print.Locations", "", false, 0, &g::print_menu_command, 2},
    {152, "Print.Generals", "", false, 0, &g::print_menu_command, 5},
    {153, "Print.Characters.Active", "", false, 0, &g::print_menu_command, 3},
    {154, "Print.Characters.All", "", false, 0, &g::print_menu_command, 4},
    {155, "Print.Spells", "", false, 0, &g::print_menu_command, 7},
    {156, "Print.Skills", "", false, 0, &g::print_menu_command, 8},
    {157, "Print.Index", "", false, 0, &g::print_menu_command, 0},
    {158, "Print.Items.All", "", false, 0, &g::print_menu_command, 9},
    {159, "Print.Items.Equipment", "", false, 0, &g::print_menu_command, 10},
    {160, "Print.Items.By Type.Helmets", "", false, 0, &g::print_menu_command, 10, "type=helmet;"},
    {161, "Print.Items.By Type.Armors", "", false, 0, &g::print_menu_command, 10, "type=armor;"},
    {162, "Print.Items.By Type.Weapons", "", false, 0, &g::print_menu_command, 10, "type=weapon;"},
    {163, "Print.Items.By Type.Ranged", "", false, 0, &g::print_menu_command, 10, "type=ranged;"},
    {164, "Print.Items.By Type.Charms", "", false, 0, &g::print_menu_command, 10, "type=charm;"},
    {165, "Print.Items.By Class.Ninja", "", false, 0, &g::print_menu_command, 10, "class=ninja;"},
    {166, "Print.Items.By Class.Sohei", "", false, 0, &g::print_menu_command, 10, "class=sohei;"},
    {167, "Print.Items.By Class.Mage", "", false, 0, &g::print_menu_command, 10, "class=mage;"},
    {168, "Print.Items.By Class.Warrior", "", false, 0, &g::print_menu_command, 10, "class=warrior;"},
    {169, "Print.Items.Guild", "[lLists from:]", false, 0, &g::print_menu_command, 11},
    {170, "Print.Items.Arms", "", false, 0, &g::print_menu_command, 12},
    {171, "Print.Items.Medic", "", false, 0, &g::print_menu_command, 13},
    {172, "Print.Monsters", "", false, 0, &g::print_menu_command, 6},
    {10, nullptr, "", false, 0, &g::slot_command},
    {11, nullptr, "", false, 0, &g::slot_command},
    {12, nullptr, "", false, 0, &g::slot_command},
  };
  return table;
}

std::span<const menu_header_t> menu_headers() {
  // A header is matched by exact path, so submenus such as Print.Items get no directives. Tests'
  // after_last adds a comma before its closing brace.
  static const menu_header_t headers[] = {
    {"Tests", "[n][60x18]", "[100x18]", ","},
    {"Export", "[60x18]", "[100x18]", ""},
    {"Print", "[60x18]", "[100x18]", ""},
    {"Print.Strings", "", "[80x18]", ""},
  };
  return headers;
}
// clang-format on

std::span<const command_t> commands() { return gui_t::command_table(); }

namespace {

const std::string& menu_text() {
  // Built once on first use. The table and headers are function-local statics, so they already
  // exist when this runs during the initialization of menu_description.
  static const std::string text = build_menu_description();
  return text;
}

}  // namespace

// The string is static and never changed afterwards, so this pointer stays valid for the rest of
// the program.
const char* const menu_description = menu_text().c_str();

std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Empty parts are dropped: "a..b." gives {"a","b"}, and an empty path gives no parts. The loop
  // ends once start passes the size.
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    if (dot == std::string::npos) dot = path.size();
    if (dot > start) parts.push_back(path.substr(start, dot - start));
    start = dot + 1;
  }
  return parts;
}

bool split_chosen_path(const std::string& path, std::string& folder, std::string& file) {
  qo::path_parts_t parts = qo::path_parts(path);
  // A path without a folder part fails and leaves folder and file unchanged.
  if (parts.folder.empty()) return false;
  folder = std::move(parts.folder);
  file = std::move(parts.file);
  return true;
}

void gui_t::on_command(gui::element_t* source, int code) {
  run_command(source, code);
  // Reports reach a pipe or file at once, not when the editor ends.
  std::fflush(stdout);
}

void gui_t::run_command(gui::element_t* source, int) {
  if (!source) return;
  // A dropbox is the menu, and it reports the chosen item's id as its value; any other element is
  // known by its own id.
  const bool menu = std::string_view(source->type_name) == "dropbox";
  command(menu ? int(static_cast<gui::dropbox_t*>(source)->value) : source->id);
}

void gui_t::command(int id) {
  const command_t* c = find_command(id);
  if (!c) {
    // An id with no row is printed and ignored.
    qo::print("missing menu handler for command: %i\n\n", id);
    return;
  }
  (this->*c->run)(*c);
}

void gui_t::quick_load_command(const command_t&) {
  // Without a save file yet, Quick Load acts as SRAM Load and opens the dialog.
  if (!session.has_save_file()) return command(int(command_id_t::sram_load));
  if (!confirm_discard()) return;
  load_save(data().sram_path, data().sram_file);
}

void gui_t::quick_save_command(const command_t&) { quick_save(); }

void gui_t::rom_load_command(const command_t&) {
  if (!confirm_rom_discard()) return;
  std::string name, folder, file;
  if (window->file_dialog(false, "Load ROM", "SNES ROM\t*.rom;*.sfc;*.smc\t", name) &&
      split_chosen_path(name, folder, file))
    load_rom(folder, file);
  else update_status();
}

void gui_t::slot_command(const command_t& c) {
  // Ids 10 to 12 become slots 0 to 2.
  data().slot = c.id - int(command_id_t::slot_1);
  update_status();
}

void gui_t::sram_load_command(const command_t&) {
  if (!confirm_discard()) return;
  load_sram_dialog();
}

void gui_t::sram_save_command(const command_t&) { save_sram_dialog(); }

void gui_t::sram_test_command(const command_t& c) {
  // The user asked to see it: a console closed before shows again (without the focus).
  console->open(window.get(), false);
  // Id 40 runs test 0 and id 41 runs test 1.
  run_sram_test(data(), c.id - int(command_id_t::sram_diff));
}

void gui_t::export_menu_command(const command_t& c) {
  // Ids 50 to 52 become modes 0 to 2, and the row's path supplies the dialog title.
  export_command(c.id - int(command_id_t::export_bitmaps), c.path);
}

void gui_t::load_config_command(const command_t&) { load_config_dialog(); }

void gui_t::print_menu_command(const command_t& c) {
  // Rows without a report return before the console opens.
  if (c.report < 0) return;
  console->open(window.get(), false);
  print_report(data(), c.report, c.filter);
}

bool gui_t::export_command(int mode, const std::string& item_path) {
  // With no ROM loaded the session is asked directly with an empty folder and no dialog.
  if (!data().rom_loaded()) return report(session.export_data(mode, std::string()));
  std::string folder;
  // The ROM export asks for no folder and passes an empty one.
  if (mode != export_rom) {
    const std::vector<std::string> parts = split_path(item_path);
    // The dialog title uses the item's last path part, so "Export.Bitmaps" gives "Export Bitmaps";
    // an empty path falls back by mode.
    std::string last = parts.empty() ? (mode == export_bitmaps ? "Bitmaps" : "Disassembly") : parts.back();
    std::string name = "export data here", file;
    // Only the chosen file's folder is used; the file name itself is discarded.
    if (!window->file_dialog(true, "Export " + last, "Exported Data\t*.exporteddata\t", name, true)) return false;
    if (!split_chosen_path(name, folder, file)) return false;
  }
  return report(session.export_data(mode, folder));
}

void gui_t::load_sram_dialog() {
  std::string name;
  if (!window->file_dialog(false, "Load SRAM", sram_filter, name)) return;
  std::string folder, file;
  if (!split_chosen_path(name, folder, file)) return;
  load_save(folder, file);
}

void gui_t::save_sram_dialog() { save_through_dialog(); }

bool gui_t::save_through_dialog() {
  std::string name;
  if (!window->file_dialog(true, "Save SRAM", sram_filter, name)) return false;
  std::string folder, file;
  if (!split_chosen_path(name, folder, file)) return false;
  return write_save(folder, file);
}

void gui_t::load_config_dialog() {
  std::string name;
  if (!window->file_dialog(false, "Load database", "database\t*.db.txt;*.db\t", name)) return;
  std::string folder, file;
  if (!split_chosen_path(name, folder, file)) return;
  // The file is loaded into a scratch database only to check it, and the paths are stored only
  // when the load succeeds.
  qo::db_t test;
  test.name = "test";
  qo::db_load_report_t why;
  if (!test.load_file(folder + file, &why)) {
    // A failure without an error message is reported as a file with no statements.
    report_failure("can't load database " + folder + file + ": " +
                   (why.error.empty() ? std::string("it holds no statements") : why.error) + "\n");
    return;
  }
  data().db_path = folder;
  data().db_file = file;
}

bool gui_t::quick_save() {
  // With no save file yet, Quick Save asks for a name through the dialog.
  if (!session.has_save_file()) return save_through_dialog();
  return write_save(data().sram_path, data().sram_file);
}

void gui_t::load_rom(const std::string& folder, const std::string& file) {
  // On success the status is refreshed; on failure the ROM status is shown instead.
  if (report(session.load_rom(folder, file))) update_status();
  else show_rom_status();
}

bool gui_t::load_save(const std::string& folder, const std::string& file) {
  if (!report(session.load_save(folder, file))) return false;
  // Recovery is offered only after a successful load and before the status refresh.
  offer_recovery();
  update_status();
  return true;
}

}  // namespace navero_edit
