// The user's work below the window: game data and its files, edit history, the changed-on-disk
// guard, the recovery copy and the pictures imported into the ROM image; file operations that
// say what happened and which question the window must ask.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/disk_guard.h"
#include "editor/recovery.h"
#include "editor/rom_imports.h"
#include "editor/undo.h"
#include "editor/user_report.h"
#include "game/data.h"

namespace navero_edit {

class session_t {
 public:
  // Loads the files named (the command line's ROM and SRAM).
  explicit session_t(const initial_files_t& files);
  session_t(const session_t&) = delete;
  session_t& operator=(const session_t&) = delete;

  // A question an operation needs answered before it goes on.
  enum class question_t {
    none,
    overwrite_changed,  // the save file changed on disk since it was loaded: overwrite it?
  };
  struct result_t {
    outcome_t outcome;
    question_t question = question_t::none;
    std::string file;  // the file the question is about, as the user knows it
  };

  // Loads a ROM; a failure changes nothing but rom_bad().
  outcome_t load_rom(const std::string& folder, const std::string& file);
  // Loads a save and starts its history; a failure changes nothing. Quick Load and Quick Save
  // use the file from then on, and recovery_offer() tells whether an earlier session left edits
  // for it.
  outcome_t load_save(const std::string& folder, const std::string& file);
  // Writes the save to folder + file. Over the loaded file that another program changed since,
  // nothing is written until asked again with overwrite (question overwrite_changed).
  result_t save(const std::string& folder, const std::string& file, bool overwrite = false);
  // Quick Save: the file the save was loaded from; false when there is none.
  bool has_save_file() const { return !data_.sram_path.empty() && !data_.sram_file.empty(); }
  // The user dropped the unsaved edits (they stay in memory until something replaces them).
  void discard();

  // Edits an earlier session left for the loaded save, to be offered once.
  struct recovery_offer_t {
    std::vector<std::uint8_t> image;
    bool file_newer = false;  // the file was written after the copy
  };
  std::optional<recovery_offer_t> recovery_offer();
  enum class recovery_answer_t { restore, discard, keep };
  void answer_recovery(recovery_offer_t&& offer, recovery_answer_t answer);

  // An export of the Export menu (the modified ROM goes next to the ROM when folder is empty).
  outcome_t export_data(int mode, const std::string& folder);
  // Puts the picture file into catalogue entry `entry` of the ROM image in memory; a failure
  // changes nothing. The modified ROM export writes it to a file.
  outcome_t import_picture(std::int32_t entry, const std::string& path);
  // Imports not yet written to a modified ROM.
  bool imports_unwritten() const { return imports_.unwritten() && data_.rom_loaded(); }

  // Once a frame, with no button held: an edit becomes one step of the history.
  void track_edits();
  // Once a frame: the recovery copy follows the unsaved edits; returns when a deferred copy is due, or -1.
  std::int64_t keep_recovery_copy(std::int64_t now_ms);
  // The display is gone and the program ends: the copy takes what the interval held back.
  void flush_recovery_copy();
  bool undo();
  bool redo();
  // The save in memory differs from the file it was last loaded from or saved to.
  bool unsaved() const { return history_.unsaved(data_); }
  // The last ROM load failed (shown only while no valid ROM is loaded).
  bool rom_bad() const { return rom_bad_; }

  // The game data the pages edit in place.
  data_t& data() { return data_; }
  const data_t& data() const { return data_; }
  const history_t& history() const { return history_; }
  const recovery_t& recovery() const { return recovery_; }
  const rom_imports_t& imports() const { return imports_; }

 private:
  // A save file was loaded from path (its bytes are in data).
  void save_loaded(const std::string& path);

  data_t data_;
  history_t history_;
  rom_imports_t imports_;
  disk_guard_t disk_guard_;
  recovery_t recovery_;
  bool rom_bad_ = false;
  std::string loaded_path_;  // of the save file loaded
};

}  // namespace navero_edit
