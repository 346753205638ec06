// The changed-on-disk check before a save over the loaded file.
#include "editor/disk_guard.h"

#include "foundation/filedata.h"
#include "platform/question_dialog.h"

namespace navero_edit {

void disk_guard_t::stamp(const std::string& path, std::span<const std::uint8_t> bytes) {
  stamp_ = qo::take_file_stamp(path, bytes);
  path_ = path;
  key_ = qo::real_path(path);
}

void disk_guard_t::forget() {
  stamp_ = {};
  path_.clear();
  key_.clear();
}

bool disk_guard_t::guards(const std::string& path) const {
  // A file removed since has no real path any more: its name still counts.
  return stamp_.taken && (path == path_ || qo::real_path(path) == key_);
}

bool disk_guard_t::may_overwrite(const std::string& path) const {
  if (!guards(path) || !qo::file_changed_since(stamp_, key_)) return true;
  // Named as loaded: a link the save dialog went through is not the file that changed.
  const std::string name = path_.substr(path_.find_last_of("\\/") + 1);
  return qo::platform::ask_question("Navero Editor", name + " changed on disk since it was loaded. Overwrite it?",
                                    {"Overwrite", "Cancel"}) == 0;
}

}  // namespace navero_edit
