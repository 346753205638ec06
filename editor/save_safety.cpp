// Keeping the user's save safe in the window: the changed-on-disk question before a save and the
// question that offers a recovery copy of unsaved edits.
#include <string>

#include "editor/gui.h"
#include "platform/backend.h"
#include "platform/question_dialog.h"
#include "platform/window.h"

namespace navero_edit {

bool gui_t::write_save(const std::string& folder, const std::string& file) {
  session_t::result_t saved = session.save(folder, file);
  if (saved.question == session_t::question_t::overwrite_changed) {
    const int answer = qo::platform::ask_question(
        "Navero Editor", saved.file + " changed on disk since it was loaded. Overwrite it?", {"Overwrite", "Cancel"});
    if (answer != 0) return false;
    saved = session.save(folder, file, true);
  }
  return report(saved.outcome);
}

void gui_t::offer_recovery() {
  std::optional<session_t::recovery_offer_t> offer = session.recovery_offer();
  if (!offer) return;
  const std::string& file = data().sram_file;
  std::string question = file + " has unsaved edits from an earlier session. ";
  // Another program (an emulator) may have saved newer progress since: a restore would undo it.
  if (offer->file_newer) question += file + " changed after these edits were made; restoring replaces the newer file. ";
  // A box closed without an answer (or one that cannot be shown) takes the last button: it
  // keeps the copy, so nothing recovered is lost by a stray Escape.
  const int answer =
      qo::platform::ask_question("Navero Editor", question + "Restore them?", {"Restore", "Discard", "Keep for later"});
  using answer_t = session_t::recovery_answer_t;
  session.answer_recovery(std::move(*offer), answer == 0   ? answer_t::restore
                                             : answer == 1 ? answer_t::discard
                                                           : answer_t::keep);
}

void gui_t::keep_recovery_copy() {
  if (recovery_offer_pending) {
    recovery_offer_pending = false;
    offer_recovery();
  }
  // A drag is one edit: the copy waits until it ends.
  const qo::platform::layer_state_t& s = qo::platform::state();
  if (s.left || s.middle || s.right) return;
  // An idle editor sleeps: a copy put off by the interval asks for its frame.
  const std::int64_t due = session.keep_recovery_copy(qo::platform::now_ms());
  if (due >= 0) qo::platform::wake_at(due);
}

}  // namespace navero_edit
