// The data owner: ROM file and image, SRAM file, initial save block, slot, catalogue, item list, database.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/db.h"
#include "foundation/filedata.h"
#include "game/item_list.h"

namespace navero_edit {

// The picture catalogue; its type belongs to the graphics code.
struct bitmaps_t;

constexpr std::size_t slot_bytes = 4096;
constexpr std::size_t sram_min_bytes = 2 * slot_bytes;  // two save slots
constexpr std::int32_t image_bytes = 0x100000;          // the valid part of the ROM image
constexpr std::size_t sram_max_bytes = 0x20000;         // the largest battery memory of a cartridge

// The files the owner loads: a ROM image (with or without a 512-byte copier header) and a save.
constexpr qo::file_kind_t rom_file_kind{"ROM image", std::uint64_t(image_bytes) + 512};
constexpr qo::file_kind_t save_file_kind{"save file", sram_max_bytes};

using image_t = std::span<const std::uint8_t>;

// Files named at the start, loaded by load_initial_files (graphics/rom_files.h).
struct initial_files_t {
  std::string rom_path, rom_file;
  std::string sram_path, sram_file;
};

struct data_t {
  std::string rom_path;  // folder with its trailing separator
  std::string rom_file;
  std::string sram_path;
  std::string sram_file;
  std::string db_path;
  std::string db_file;
  qo::filedata_t sram_file_data;
  std::uint8_t* sram = nullptr;  // the bytes of sram_file_data, or null
  std::array<std::uint8_t, slot_bytes> init_save{};
  std::int32_t slot = 0;  // 0 "Save 1", 1 "Save 2", 2 "Init"
  qo::filedata_t rom_file_data;
  std::uint8_t* rom = nullptr;  // own buffer, 1 MiB aligned; null when no ROM
  std::int32_t rom_size = 0;
  bool rom_valid = false;
  std::vector<item_group_t> item_list;
  bool item_list_built = false;
  // Built once by the first ROM load (graphics/rom_files.h); shared_ptr so this
  // header needs only the declaration of the type.
  std::shared_ptr<bitmaps_t> catalogue;
  qo::db_t db;
  bool changed = true;

  data_t();
  ~data_t();
  data_t(const data_t&) = delete;
  data_t& operator=(const data_t&) = delete;

  // Reads folder + file as the game's ROM image; true when a valid image is loaded afterwards.
  // The one-time builds that follow are load_rom's (graphics/rom_files.h).
  bool take_rom_file(const std::string& folder, const std::string& file);
  // The image from file bytes: cuts the header, validates.
  bool take_rom_data(qo::filedata_t&& file, const std::string& folder, const std::string& name);
  // Builds item_list from the image the first time only; true when it built it now.
  bool build_lists_once();

  // Loads folder + file as the SRAM file; true when an image is loaded afterwards.
  bool load_sram(const char* folder, const char* file);
  bool load_sram(const std::string& folder, const std::string& file) { return load_sram(folder.c_str(), file.c_str()); }
  // Takes file bytes as the SRAM image; refuses (and drops any image) when too short.
  bool take_sram_data(qo::filedata_t&& file, const std::string& path);
  // Recomputes both slot checksums and writes the whole file; true when written.
  bool save_sram(const char* folder, const char* file);
  bool save_sram(const std::string& folder, const std::string& file) { return save_sram(folder.c_str(), file.c_str()); }
  // The same, with the reason a write failed.
  qo::write_result_t write_sram(const std::string& folder, const std::string& file);

  // The 4096 bytes of the selected slot, or null.
  std::uint8_t* current_slot();
  const std::uint8_t* current_slot() const;
  bool rom_loaded() const { return rom != nullptr && rom_size >= 1 && rom_valid; }
  // The valid 1 MiB image, or an empty span without a ROM.
  image_t image() const { return rom_loaded() ? image_t(rom, std::size_t(rom_size)) : image_t(); }

 private:
  void release_rom();
};

// Whether a ROM file's bytes (copier header or not) hold an image take_rom_data accepts.
bool rom_file_valid(std::span<const std::uint8_t> file);

// Loads a whole file of the kind; a file that exists but is no regular file, is too large for
// the kind or cannot be read whole is reported on the console and gives false (a missing file
// gives true and no data, as an empty one).
bool load_file_reporting(qo::filedata_t& file, const std::string& path, const qo::file_kind_t& kind);

}  // namespace navero_edit
