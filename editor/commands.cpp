// Menu commands of the main window: the Print and General tables, file dialogs, path splitting.
#include <cstdio>
#include <string>

#include "disasm/exports.h"
#include "editor/gui.h"
#include "foundation/db.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "game/reports.h"
#include "game/sram_diff.h"
#include "graphics/rom_files.h"
#include "gui/dropbox.h"

namespace navero_edit {

namespace gui = qo::gui;

const char* const menu_description =
    "[60x18][lQuick]Load=0,Save,[n][lROM]Load,[n][lSRAM]Load=30,Save,[n][60x18]Tests{[100x18]SRAM diff=40,SRAM unk "
    "diff,}[60x18]Export{[100x18]Bitmaps=50,ROM (modified),Disassembly,Disasm{Load config}}[60x18]Print{[100x18]"
    "Strings{[80x18]root=60,opening,ending,c (menu){1=70,2,3,4,5,6,7 (debug)}mm (inside){0 (root)=90,1 (tower),2 "
    "(inn),3 (tea),4 (guild),5 (arms),6 (medic),7 (pawn),8 (bingo),9 (seer)}ms (meet){0 (root)=100,1 (ask),2 "
    "(view),3 (tower),4 (daimyo),5 (drink)}}[100x18]Provinces=150,Locations,Generals,Characters{Active,All}Spells,"
    "Skills,Index,Items{All,Equipment,By Type{Helmets,Armors,Weapons,Ranged,Charms}By Class{Ninja,Sohei,Mage,"
    "Warrior}[lLists from:]Guild,Arms,Medic}Monsters}";

namespace {

constexpr const char* sram_filter = "saveram\t*.ram;*.srm\t";

struct print_row_t {
  int id;
  int report;
  const char* filter;
};

// clang-format off
constexpr print_row_t print_table[] = {
  {60, 14, nullptr},  {61, 65, nullptr},  {62, 66, nullptr},  {76, 27, nullptr},  {90, 40, nullptr},
  {100, 50, nullptr}, {101, 51, nullptr}, {102, 52, nullptr}, {103, 53, nullptr}, {104, 54, nullptr},
  {105, 55, nullptr},
  {150, 1, nullptr},  {151, 2, nullptr},  {152, 5, nullptr},  {153, 3, nullptr},  {154, 4, nullptr},
  {155, 7, nullptr},  {156, 8, nullptr},  {157, 0, nullptr},  {158, 9, nullptr},  {159, 10, nullptr},
  {160, 10, "type=helmet;"},  {161, 10, "type=armor;"},  {162, 10, "type=weapon;"},
  {163, 10, "type=ranged;"},  {164, 10, "type=charm;"},
  {165, 10, "class=ninja;"},  {166, 10, "class=sohei;"}, {167, 10, "class=mage;"},
  {168, 10, "class=warrior;"},
  {169, 11, nullptr}, {170, 12, nullptr}, {171, 13, nullptr}, {172, 6, nullptr},
};
// clang-format on

}  // namespace

std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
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
  if (std::string_view(source->type_name) == "dropbox") {
    auto* menu = static_cast<gui::dropbox_t*>(source);
    const int id = int(menu->value);
    const std::string path = menu->selected_item ? menu->selected_item->name : std::string();
    const std::vector<std::string> parts = split_path(path);
    if (!parts.empty() && parts.front() == "Print") {
      print_command(id);
      return;
    }
    general_command(id, path);
    return;
  }
  general_command(source->id, std::string());
}

void gui_t::command(int id) { general_command(id, std::string()); }

bool gui_t::print_command(int id) {
  for (const auto& row : print_table)
    if (row.id == id) {
      print_report(data, row.report, row.filter);
      return true;
    }
  return false;
}

void gui_t::general_command(int id, const std::string& item_path) {
  switch (id) {
    case 0:
      if (!data.sram_path.empty() && !data.sram_file.empty()) {
        if (!confirm_discard()) return;
        load_save(data.sram_path, data.sram_file);
        update_status();
      } else {
        general_command(30, item_path);
      }
      return;
    case 1:
      quick_save();
      return;
    case 2: {
      if (!confirm_rom_discard()) return;
      std::string name;
      if (window->file_dialog(false, "Load ROM", "SNES ROM\t*.rom;*.sfc;*.smc\t", name)) {
        std::string folder, file;
        if (split_chosen_path(name, folder, file)) load_rom(folder, file);
      }
      update_status();
      return;
    }
    case 10:
    case 11:
    case 12:
      data.slot = id - 10;
      update_status();
      return;
    case 30:
      if (!confirm_discard()) return;
      load_sram_dialog();
      update_status();
      return;
    case 31:
      save_sram_dialog();
      return;
    case 40:
    case 41:
      run_sram_test(data, id - 40);
      return;
    case 50:
    case 51:
    case 52:
      export_command(id - 50, item_path);
      return;
    case 53:
      load_config_dialog();
      return;
    default:
      qo::print("missing menu handler for command: %i\n\n", id);
  }
}

bool gui_t::export_command(int mode, const std::string& item_path) {
  if (!data.rom_loaded()) {
    qo::print("can't export data: haven't loaded a valid ROM to source data from.\n");
    return false;
  }
  std::string folder;
  if (mode != export_rom) {
    const std::vector<std::string> parts = split_path(item_path);
    std::string last = parts.empty() ? (mode == export_bitmaps ? "Bitmaps" : "Disassembly") : parts.back();
    std::string name = "export data here", file;
    if (!window->file_dialog(true, "Export " + last, "Exported Data\t*.exporteddata\t", name)) return false;
    if (!split_chosen_path(name, folder, file)) return false;
  }
  export_summary_t summary = export_data_summary(data, mode, folder);
  // The files that could not be written are named, so a failure never passes unseen.
  for (const auto& f : summary.failed) std::fprintf(stderr, "navero-editor: %s\n", f.c_str());
  const bool whole = summary.ran && summary.failed.empty();
  if (mode == export_rom && whole) imports.written();
  return whole;
}

void gui_t::load_sram_dialog() {
  std::string name;
  if (!window->file_dialog(false, "Load SRAM", sram_filter, name)) return;
  std::string folder, file;
  if (!split_chosen_path(name, folder, file)) return;
  if (load_save(folder, file)) {
    data.sram_path = folder;
    data.sram_file = file;
  }
}

void gui_t::save_sram_dialog() { save_through_dialog(); }

bool gui_t::save_through_dialog() {
  std::string name;
  if (!window->file_dialog(true, "Save SRAM", sram_filter, name)) return false;
  std::string folder, file;
  if (!split_chosen_path(name, folder, file)) return false;
  const bool over_loaded = (folder == data.sram_path && file == data.sram_file) || disk_guard.guards(folder + file);
  if (!write_save(folder, file)) return false;
  if (over_loaded) {
    history.saved(data);
    recovery.remove();
  } else
    history.committed = history_t::snapshot(data);  // the new checksums are no edit
  return true;
}

void gui_t::load_config_dialog() {
  std::string name;
  if (!window->file_dialog(false, "Load database", "database\t*.db.txt;*.db\t", name)) return;
  std::string folder, file;
  if (!split_chosen_path(name, folder, file)) return;
  qo::db_t test;
  test.name = "test";
  if (test.load_file(folder + file)) {
    data.db_path = folder;
    data.db_file = file;
  }
}

bool gui_t::quick_save() {
  if (data.sram_path.empty() || data.sram_file.empty()) return save_through_dialog();
  if (!write_save(data.sram_path, data.sram_file)) return false;
  history.saved(data);
  recovery.remove();
  return true;
}

void gui_t::load_rom(const std::string& folder, const std::string& file) {
  imports.image_replaced(data);
  const auto before = data.init_save;
  const bool ok = navero_edit::load_rom(data, folder, file);
  rom_bad = !ok && qo::file_size(folder + file) >= 1;
  // A new initial save block is no edit of the user's.
  if (before != data.init_save) history.restart(data);
}

bool gui_t::load_save(const std::string& folder, const std::string& file) {
  const bool ok = data.load_sram(folder, file);
  history.loaded(data);
  save_loaded(folder + file);
  if (ok) offer_recovery(folder, file);
  return ok;
}

}  // namespace navero_edit
