// The changed-on-disk check before a save over the loaded file.
#include "editor/disk_guard.h"

#include "foundation/filedata.h"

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

bool disk_guard_t::changed(const std::string& path) const {
  return guards(path) && qo::file_changed_since(stamp_, key_);
}

std::string disk_guard_t::name() const { return path_.substr(path_.find_last_of("\\/") + 1); }

}  // namespace navero_edit
