// The edit history of the save image: one snapshot per committed edit, and the bytes on disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace navero_edit {

struct data_t;

class history_t {
 public:
  using bytes_t = std::vector<std::uint8_t>;

  // A save was loaded (or dropped): the history starts over and its bytes are the file's.
  void loaded(const data_t& data);
  // The editable bytes changed without an edit (a ROM load refills the initial save):
  // the history starts over, the file's bytes stay.
  void restart(const data_t& data);
  // The save was written: its bytes are the file's now.
  void saved(const data_t& data);
  // The bytes changed without an edit (a save elsewhere rewrote the checksums): they are the
  // current step now, the steps before stay.
  void rebase(const data_t& data) { committed = snapshot(data); }
  // After input: an edit that changed the bytes becomes one step. True when one was added.
  bool track(const data_t& data);
  bool undo(data_t& data);
  bool redo(data_t& data);
  bool can_undo() const { return !undo_steps.empty(); }
  bool can_redo() const { return !redo_steps.empty(); }
  // The save in memory differs from the file it came from or went to.
  bool unsaved(const data_t& data) const;

  // The editable state: the save image, then the initial save block.
  static bytes_t snapshot(const data_t& data);
  static void restore(data_t& data, const bytes_t& state);

  bytes_t committed;  // the state after the last step
  bytes_t file;       // the save image as on disk
  std::vector<bytes_t> undo_steps, redo_steps;
  std::size_t limit = 1000;
};

}  // namespace navero_edit
