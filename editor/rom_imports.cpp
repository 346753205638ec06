// Importing pictures into the ROM image in memory and keeping the catalogue in step with it.
#include "editor/rom_imports.h"

#include <span>

#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/picture_import.h"

namespace navero_edit {

bool rom_imports_t::import_file(data_t& data, std::int32_t entry, const std::string& path) {
  bitmaps_t* catalogue = data.catalogue.get();
  qo::bitmap_t* shown = catalogue && data.rom_loaded() ? catalogue->at(entry) : nullptr;
  if (!shown || !shown->name()) {
    qo::print("can't import picture: no catalogue entry shown\n\n");
    return false;
  }
  const std::string name = shown->name();
  // The import finds its entry by name: a name shared with an earlier entry would reach that one.
  for (std::int32_t i = 0; i < entry; ++i)
    if (const qo::bitmap_t* b = catalogue->at(i); b && b->name() && name == b->name()) {
      qo::print("can't import picture %s: the name %s also names an earlier entry\n\n", path.c_str(), name.c_str());
      return false;
    }
  qo::filedata_t file;
  if (auto loaded = qo::file_load_checked(file, path, qo::gfx::picture_file); !loaded) {
    qo::print("can't import picture: %s\n\n", loaded.message.c_str());
    return false;
  }
  qo::bitmap_t before = *shown;
  const qo::gfx::import_result_t imported = qo::gfx::import_picture_file(
      std::span<std::uint8_t>(data.rom, std::size_t(data.rom_size)), name, file.bytes());
  if (!imported) {
    qo::print("can't import picture %s: %s\n\n", path.c_str(), imported.message.c_str());
    return false;
  }
  originals_.try_emplace(entry, std::move(before));
  // In place: the page, the logo and the background hold pointers to the entry.
  shown->copy_from(imported.picture);
  unwritten_ = true;
  qo::print("imported %s into %s: %zu bytes changed", path.c_str(), name.c_str(), imported.bytes_changed);
  if (imported.stream_room) qo::print(", stream %zu of %zu bytes", imported.stream_size, imported.stream_room);
  qo::print("\n\n");
  return true;
}

void rom_imports_t::image_replaced(data_t& data) {
  bitmaps_t* catalogue = data.catalogue.get();
  for (auto& [entry, original] : originals_)
    if (qo::bitmap_t* b = catalogue ? catalogue->at(entry) : nullptr) b->copy_from(original);
  originals_.clear();
  unwritten_ = false;
}

}  // namespace navero_edit
