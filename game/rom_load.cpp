// Reading the ROM file: copier header, image buffer, validation; the item list built once.
#include <cstdlib>
#include <cstring>

#include "foundation/patch.h"
#include "foundation/system.h"
#include "game/data.h"
#include "game/rom_image.h"

namespace navero_edit {

namespace {

constexpr std::size_t copier_header_bytes = 512;

bool valid_image(image_t image) {
  static_assert(image_bytes == 0x100000);
  return compatible_image(image);
}

}  // namespace

bool data_t::take_rom_file(const std::string& folder, const std::string& file) {
  rom_valid = false;
  qo::filedata_t data;
  // A missing file stays empty; a file that cannot be read whole is not loaded at all.
  if (!load_file_reporting(data, folder + file, rom_file_kind)) {
    release_rom();
    rom_size = 0;
    qo::file_unload(rom_file_data);
    changed = true;
    return false;
  }
  return take_rom_data(std::move(data), folder, file);
}

bool data_t::take_rom_data(qo::filedata_t&& file, const std::string& folder, const std::string& name) {
  rom_valid = false;
  rom_file_data = std::move(file);
  std::size_t size = rom_file_data.size;
  bool header = qo::has_copier_header(size);
  std::size_t buffer_size = (size | 0xFFFFF) + 1;
  auto* image = static_cast<std::uint8_t*>(std::aligned_alloc(0x100000, buffer_size));
  if (!image) std::abort();
  std::size_t copied = header ? size - copier_header_bytes : size;
  if (copied) std::memcpy(image, rom_file_data.data() + (header ? copier_header_bytes : 0), copied);
  // Cleared rather than left as it comes, so a short file validates the same every time.
  std::memset(image + copied, 0, buffer_size - copied);
  release_rom();
  rom = image;

  if (valid_image(image_t(rom, std::size_t(image_bytes)))) {
    rom_size = image_bytes;
    rom_valid = true;
    rom_path = folder;
    rom_file = name;
    std::memcpy(init_save.data(), rom + init_save_offset, slot_bytes);
  } else {
    qo::print("%s is not a compatible ROM!\n", rom_file_data.name.c_str());
    release_rom();
    rom_size = 0;
    qo::file_unload(rom_file_data);
  }
  changed = true;
  return rom != nullptr;
}

bool data_t::build_lists_once() {
  if (item_list_built || !rom_loaded()) return false;
  qo::print("building lists...\n");
  qo::print("\titem list\n");
  item_list = build_item_list(image());
  item_list_built = true;
  qo::print("\n");
  return true;
}

}  // namespace navero_edit
