// Pictures imported into the ROM image in memory: the import, the catalogue entries it
// changed, and whether the image holds imports not yet written to a file.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "editor/user_report.h"
#include "foundation/bitmap.h"
#include "game/data.h"

namespace navero_edit {

class rom_imports_t {
 public:
  // Reads the picture file and puts it into catalogue entry `entry` of the image in memory
  // (the checks of the import command); the catalogue entry then shows it. On any failure
  // nothing changes; the outcome says what happened.
  outcome_t import_file(data_t& data, std::int32_t entry, const std::string& path);
  // The image holds imports that no file has received yet.
  bool unwritten() const { return unwritten_; }
  // The image in memory was written whole (the modified ROM).
  void written() { unwritten_ = false; }
  // The image is being replaced (a ROM load): the catalogue shows the entries as they were
  // built again, since the catalogue itself is built only once.
  void image_replaced(data_t& data);

 private:
  std::map<std::int32_t, qo::bitmap_t> originals_;  // entry number -> as first built
  bool unwritten_ = false;
};

}  // namespace navero_edit
