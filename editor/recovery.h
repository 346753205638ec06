// Recovery copies of unsaved save edits in the user's state folder, so a crash or a lost display loses nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/recovery_file.h"

namespace navero_edit {

// "$XDG_STATE_HOME/navero/" (when set to an absolute path), else "$HOME/.local/state/navero/";
// empty when neither is known.
std::string recovery_folder();
// Where the copy of the save file at save_path goes: a name made from the file's name and a
// hash of its real path, inside the recovery folder; empty without one.
std::string recovery_file_for(const std::string& save_path);

// The recovery copy of one save file.
class recovery_t {
 public:
  // A save file was loaded from save_path; later copies belong to it.
  void attach(const std::string& save_path);
  void detach();
  struct left_over_t {
    std::vector<std::uint8_t> image;
    // The file was written after the copy: restoring goes back behind that change.
    bool file_newer = false;
  };
  // A copy an earlier session left for the attached file, unless it holds the file's own bytes.
  // A damaged copy or one of another file is left alone, with a message.
  std::optional<left_over_t> left_over(std::span<const std::uint8_t> file_bytes);
  // The left-over copy was restored: it is this session's copy now.
  void adopt(std::span<const std::uint8_t> image);
  // Run every frame: while the image differs from its file, the copy follows it (at most once
  // per interval); once it does not, the copy goes. Returns when a deferred copy is due, or -1.
  std::int64_t tick(std::span<const std::uint8_t> image, bool unsaved, std::int64_t now_ms);
  // Writes the copy now, whatever the interval, when the image differs from its file and from
  // the copy (the program is about to end).
  void flush(std::span<const std::uint8_t> image, bool unsaved);
  // The save was written: the copy goes, whoever wrote it.
  void remove();
  // The user discarded the unsaved edits: the copy goes, and no copy is written again while
  // the image holds those edits.
  void discard(std::span<const std::uint8_t> image);

  const std::string& file() const { return file_; }
  std::int64_t interval_ms = 3000;

 private:
  bool write(std::span<const std::uint8_t> image);
  // The image holds the edits the user discarded.
  bool held_back(std::span<const std::uint8_t> image);

  std::string real_path_;  // of the save file
  std::string file_;       // the recovery file
  std::vector<std::uint8_t> written_;
  std::vector<std::uint8_t> discarded_;  // the image whose edits the user discarded
  bool exists_ = false;                  // this session's copy is on disk
  bool failed_ = false;                  // the last write failed (reported once)
  std::int64_t last_write_ = 0;
  bool wrote_once_ = false;
};

}  // namespace navero_edit
