// Importing pictures into the ROM image in memory and keeping the catalogue in step with it.
#include "editor/rom_imports.h"

#include <span>

#include "foundation/filedata.h"
#include "graphics/catalogue.h"
#include "graphics/picture_import.h"

namespace navero_edit {

outcome_t rom_imports_t::import_file(data_t& data, std::int32_t entry, const std::string& path) {
  bitmaps_t* catalogue = data.catalogue.get();
  qo::bitmap_t* shown = catalogue && data.rom_loaded() ? catalogue->at(entry) : nullptr;
  if (!shown || !shown->name()) return outcome_t::failed("can't import picture: no catalogue entry shown\n\n");
  const std::string name = shown->name();
  // The import finds its entry by name: a name shared with an earlier entry would reach that one.
  for (std::int32_t i = 0; i < entry; ++i)
    if (const qo::bitmap_t* b = catalogue->at(i); b && b->name() && name == b->name())
      return outcome_t::failed("can't import picture " + path + ": the name " + name +
                               " also names an earlier entry\n\n");
  qo::filedata_t file;
  if (auto loaded = qo::file_load_checked(file, path, qo::gfx::picture_file); !loaded)
    return outcome_t::failed("can't import picture: " + loaded.message + "\n\n");
  qo::bitmap_t before = *shown;
  const qo::gfx::import_result_t imported =
      qo::gfx::import_picture_file(std::span<std::uint8_t>(data.rom, std::size_t(data.rom_size)), name, file.bytes());
  if (!imported) return outcome_t::failed("can't import picture " + path + ": " + imported.message + "\n\n");
  originals_.try_emplace(entry, std::move(before));
  // In place: the page, the logo and the background hold pointers to the entry.
  shown->copy_from(imported.picture);
  unwritten_ = true;
  std::string line =
      "imported " + path + " into " + name + ": " + std::to_string(imported.bytes_changed) + " bytes changed";
  if (imported.stream_room)
    line +=
        ", stream " + std::to_string(imported.stream_size) + " of " + std::to_string(imported.stream_room) + " bytes";
  return outcome_t::done(line + "\n\n");
}

void rom_imports_t::image_replaced(data_t& data) {
  bitmaps_t* catalogue = data.catalogue.get();
  for (auto& [entry, original] : originals_)
    if (qo::bitmap_t* b = catalogue ? catalogue->at(entry) : nullptr) b->copy_from(original);
  originals_.clear();
  unwritten_ = false;
}

}  // namespace navero_edit
