// The commands of the main window in one table: the menu item each is (its path and the id
// the menu reports), its shortcut and what it does. The menu's description and the keys
// are built from it.
#pragma once
#include <span>
#include <string>

namespace navero_edit {

class gui_t;

// clang-format off
enum class command_id_t : int {
  quick_load = 0, quick_save = 1, rom_load = 2,
  slot_1 = 10, slot_2 = 11, slot_3 = 12,
  sram_load = 30, sram_save = 31,
  sram_diff = 40, sram_unk_diff = 41,
  export_bitmaps = 50, export_rom = 51, export_disassembly = 52, disasm_load_config = 53,
  // Print items take ids 60 to 172, in the menu's order.
};
// clang-format on

struct command_t {
  int id;
  const char* path;    // the menu item's dotted path; null: no menu item (a slot button)
  const char* layout;  // description directives placed before the item ("" when none)
  bool numbered;       // the description names its id (it always does where the run breaks)
  char shortcut;       // with Ctrl; 0: none
  void (gui_t::*run)(const command_t& self);
  int report = -1;  // Print items: the report printed, -1: none
  const char* filter = nullptr;
};

// A submenu header's directives: before it, and at the start of its own popup.
struct menu_header_t {
  const char* path;
  const char* before;
  const char* inside;
  const char* after_last;  // text after its last item ("" when none)
};

std::span<const command_t> commands();
std::span<const menu_header_t> menu_headers();
const command_t* find_command(int id);
const command_t* command_for_key(char key);

// The menu description the table makes, in the description language.
std::string build_menu_description();

}  // namespace navero_edit
