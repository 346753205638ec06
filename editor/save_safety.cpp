// Keeping the user's save safe: the changed-on-disk question before a save and the recovery copy of unsaved edits.
#include <cstring>
#include <string>
#include <vector>

#include "editor/gui.h"
#include "foundation/system.h"
#include "platform/backend.h"
#include "platform/question_dialog.h"
#include "platform/window.h"

namespace navero_edit {

outcome_t gui_t::write_save(const std::string& folder, const std::string& file) {
  if (!data.sram) return outcome_t::failed("can't save SRAM: no SRAM data loaded\n");
  const std::string path = folder + file;
  if (!disk_guard.may_overwrite(path)) return outcome_t::cancelled();
  const bool over_loaded = disk_guard.guards(path);
  // The save rewrites the checksums in memory first; a failed one leaves the image as it was.
  const std::vector<std::uint8_t> image(data.sram, data.sram + data.sram_file_data.size);
  if (const qo::write_result_t written = data.write_sram(folder, file); !written) {
    std::memcpy(data.sram, image.data(), image.size());
    return outcome_t::failed("can't save SRAM: " + path + " could not be written: " + written.message + "\n");
  }
  if (over_loaded) disk_guard.stamp(path, data.sram_file_data.bytes());
  return outcome_t::done("saved SRAM to " + path + "\n");
}

void gui_t::save_loaded(const std::string& path) {
  if (!data.sram) {
    disk_guard.forget();
    recovery.detach();
    return;
  }
  disk_guard.stamp(path, data.sram_file_data.bytes());
  recovery.attach(path);
}

void gui_t::offer_recovery(const std::string& folder, const std::string& file) {
  if (!data.sram) return;
  std::optional<recovery_t::left_over_t> found = recovery.left_over(data.sram_file_data.bytes());
  if (!found) return;
  const std::vector<std::uint8_t>* image = &found->image;
  std::string question = file + " has unsaved edits from an earlier session. ";
  // Another program (an emulator) may have saved newer progress since: a restore would undo it.
  if (found->file_newer) question += file + " changed after these edits were made; restoring replaces the newer file. ";
  // A box closed without an answer (or one that cannot be shown) takes the last button: it
  // keeps the copy, so nothing recovered is lost by a stray Escape.
  const int answer =
      qo::platform::ask_question("Navero Editor", question + "Restore them?", {"Restore", "Discard", "Keep for later"});
  if (answer == 1) recovery.remove();
  if (answer != 0) return;
  if (image->size() == data.sram_file_data.size) {
    // Edits of the image as loaded: the restore is one step that undo can take back.
    std::memcpy(data.sram, image->data(), image->size());
  } else {
    qo::filedata_t bytes;
    bytes.allocate(std::uint32_t(image->size()));
    std::memcpy(bytes.data(), image->data(), image->size());
    data.take_sram_data(std::move(bytes), folder + file);
  }
  recovery.adopt(*image);
  data.changed = true;
}

void gui_t::keep_recovery_copy() {
  if (recovery_offer_pending) {
    recovery_offer_pending = false;
    offer_recovery(data.sram_path, data.sram_file);
  }
  // A drag is one edit: the copy waits until it ends.
  const qo::platform::layer_state_t& s = qo::platform::state();
  if (!data.sram || s.left || s.middle || s.right) return;
  // An idle editor sleeps: a copy put off by the interval asks for its frame.
  const std::int64_t due = recovery.tick(data.sram_file_data.bytes(), unsaved(), qo::platform::now_ms());
  if (due >= 0) qo::platform::wake_at(due);
}

}  // namespace navero_edit
