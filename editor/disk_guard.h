// Notices when another program (an emulator beside the editor) rewrote the save file since it was loaded.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "foundation/file_stamp.h"

namespace navero_edit {

class disk_guard_t {
 public:
  // The file at path now holds these bytes (just loaded or saved).
  void stamp(const std::string& path, std::span<const std::uint8_t> bytes);
  void forget();
  // Whether path names the stamped file, however either was spelt.
  bool guards(const std::string& path) const;
  // True when path names the stamped file and the file no longer holds what was stamped.
  bool changed(const std::string& path) const;
  // The stamped file's name as loaded: a link a save dialog went through is not the file that changed.
  std::string name() const;

 private:
  qo::file_stamp_t stamp_;
  std::string path_;  // as the editor names it
  std::string key_;   // its real path when stamped
};

}  // namespace navero_edit
