// The editor's main window: layout, tabs, status texts, menu commands, pages and the frame loop.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/page.h"
#include "editor/session.h"
#include "game/data.h"
#include "gui/button.h"
#include "gui/text.h"
#include "gui/window.h"
#include "platform/window.h"

namespace navero_edit {

// File sizes that make a file a ROM (1 MiB, with or without a copier header) or a save (both
// slots, up to the largest battery memory of the console's cartridges).
inline bool rom_sized(std::uint64_t size) { return size == 0x100000 || size == 0x100000 + 512; }
inline bool save_sized(std::uint64_t size) { return size >= sram_min_bytes && size <= sram_max_bytes; }

// The menu description, quoted whole.
extern const char* const menu_description;

class console_window_t;
struct command_t;

class gui_t : public qo::gui::window_t::gui_interface_t {
 public:
  // What a page may ask of the main window.
  class callback_interface_t : public navero_edit::gui_interface_t {
   public:
    ~callback_interface_t() override = default;
    virtual void request_refresh() = 0;
    // Imports a picture file into catalogue entry `entry` of the ROM image in memory.
    virtual outcome_t import_picture(std::int32_t entry, const std::string& path) {
      (void)entry;
      return outcome_t::failed("can't import picture " + path + ": no ROM image to import into\n\n");
    }
  };

  struct page_entry {
    std::unique_ptr<gui_page_t> page;
    qo::gui::button_t* tab = nullptr;
    qo::gui::element_container_t* container = nullptr;
  };

  gui_t();
  // Preloads the files named (the command line's ROM and SRAM).
  explicit gui_t(const initial_files_t& files);
  ~gui_t() override;
  gui_t(const gui_t&) = delete;
  gui_t& operator=(const gui_t&) = delete;

  void run();
  void tick() override;
  void hook() override {}
  void build_ui();
  void update_status();
  void on_command(qo::gui::element_t* source, int code);
  void on_tab(qo::gui::element_t* source, int code);
  void load_sram_dialog();
  void save_sram_dialog();
  void load_config_dialog();

  // Runs a command id of the general table as if chosen (slot buttons, menu items).
  void command(int id);
  // The command table's rows, in the menu's order.
  static std::span<const command_t> command_table();
  // Closing with the unsaved-changes question; true when the window may close.
  bool close_requested();
  // A file dropped on the window (or named by a test): ROM, save, or a message.
  void open_dropped(const std::string& path);
  // The element tree as JSON lines on standard error.
  void inspect() const;
  // Undo and redo of save edits; false when there is nothing to do.
  bool undo() { return session.undo(); }
  bool redo() { return session.redo(); }
  // The save in memory differs from the file it was last loaded from or saved to.
  bool unsaved() const { return session.unsaved(); }
  data_t& data() { return session.data(); }
  const data_t& data() const { return session.data(); }
  // The title the window shows now.
  std::string window_title() const;

  // Members in their described order.
  std::unique_ptr<qo::gui::window_t> root;
  qo::gui::notifier_fp_t<gui_t> tab_notifier;
  qo::gui::notifier_fp_t<gui_t> command_notifier;
  std::int32_t page_width = 692, page_height = 350;
  std::int32_t header_height = 64;
  std::int32_t tab_height = 14;
  std::int32_t gap_x = 4, gap_y = 4;
  std::int32_t margin_x = 4, margin_y = 4;
  std::vector<page_entry> pages;
  std::unique_ptr<qo::platform::window_t> window;

  class callback_t : public callback_interface_t {
   public:
    explicit callback_t(gui_t* g) : owner(g) {}
    void request_refresh() override;
    outcome_t import_picture(std::int32_t entry, const std::string& path) override {
      return owner->session.import_picture(entry, path);
    }
    gui_t* owner;
  } callback{this};

  qo::gui::text_t* title = nullptr;
  qo::gui::text_t* rom_status = nullptr;
  bool rom_shown = false;
  qo::gui::text_t* sram_status = nullptr;
  qo::gui::button_t* slot_buttons[3] = {};
  bool refresh_pages = true;
  // Before the session and its data owner: it keeps what the preload prints.
  std::unique_ptr<console_window_t> console;
  // The user's work: the data owner, the history, the recovery copy, the imports.
  session_t session;

  // Beyond the described members.
  std::string shown_title;
  // The path of the demo cartridge (--demo): the title says so while it is loaded.
  std::string demo_rom;
  bool built = false;
  bool recovery_offer_pending = false;

 private:
  void construct();
  int on_window_event(qo::platform::window_t& w, int event);
  bool on_key(qo::platform::window_t& w);
  // The shown page's keys; true when it took the key.
  bool page_key(const qo::platform::window_t& w);
  void run_command(qo::gui::element_t* source, int code);
  // What the commands of the table do (see command_table.h).
  void quick_load_command(const command_t& c);
  void quick_save_command(const command_t& c);
  void rom_load_command(const command_t& c);
  void slot_command(const command_t& c);
  void sram_load_command(const command_t& c);
  void sram_save_command(const command_t& c);
  void sram_test_command(const command_t& c);
  void export_menu_command(const command_t& c);
  void load_config_command(const command_t& c);
  void print_menu_command(const command_t& c);
  // True when the export wrote everything it meant to.
  bool export_command(int mode, const std::string& item_path);
  // Asks before unsaved edits are dropped; true when the caller may go on.
  bool confirm_discard();
  // The same for pictures imported into the ROM image and not yet written.
  bool confirm_rom_discard();
  bool quick_save();
  // The "Save SRAM" dialog and the save; true when written.
  bool save_through_dialog();
  // Loads a save file (its recovery copy offered) and reports; true when loaded.
  bool load_save(const std::string& folder, const std::string& file);
  // Loads a ROM and reports; the status follows.
  void load_rom(const std::string& folder, const std::string& file);
  // The ROM status text alone (after a failed load, which changes nothing else).
  void show_rom_status();
  void track_edits();
  void update_title();
  // Saves, asking first over a file another program changed; true when written.
  bool write_save(const std::string& folder, const std::string& file);
  // Offers the edits a crashed session left for the loaded save.
  void offer_recovery();
  // Once a frame: the recovery copy follows the unsaved edits.
  void keep_recovery_copy();
};

// Folder (with its separator) and file name of a path; false when it has no separator.
bool split_chosen_path(const std::string& path, std::string& folder, std::string& file);
// The components of a dotted menu path, empty ones dropped.
std::vector<std::string> split_path(const std::string& path);

}  // namespace navero_edit
