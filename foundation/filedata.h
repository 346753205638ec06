// Whole-file reading and writing, and the one safe-write path for every file we produce.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qo {

// A whole file in memory, followed by one zero byte.
struct filedata_t {
  std::vector<std::uint8_t> storage;  // size + 1 bytes when loaded, else empty
  std::uint32_t size = 0;
  std::string name;  // the path after a successful read

  std::uint8_t* data() { return storage.empty() ? nullptr : storage.data(); }
  const std::uint8_t* data() const { return storage.empty() ? nullptr : storage.data(); }
  std::span<const std::uint8_t> bytes() const { return {data(), size}; }
  void allocate(std::uint32_t new_size);  // zero-filled, name "allocated"
};

struct write_options_t {
  bool durable = false;      // fsync file and folder (user data: SRAM, ROM)
  bool keep_backup = false;  // rename an existing target to "<path>.bak" first
};

struct write_result_t {
  bool ok = false;
  std::string message;  // why it failed, empty on success
  explicit operator bool() const { return ok; }
};

// Writes to a temporary file in the target's folder and renames it over the
// target, so the target is either the old file or the whole new one.
write_result_t safe_write(const std::string& path, std::span<const std::uint8_t> bytes,
                          const write_options_t& options = {});

bool file_load(filedata_t& file, const std::string& path);
void file_unload(filedata_t& file);
bool file_save(const filedata_t& file, const std::string& path, const write_options_t& options = {});
bool file_write(const void* bytes, std::size_t size, const std::string& path,
                const write_options_t& options = {});
bool file_exists(const std::string& path);  // a regular file we can read
std::uint64_t file_size(const std::string& path);

// Replaces "/", "\\", ":" and control characters by "_" and guards leading dots,
// so text from a ROM, a save or a database can name a file inside its folder.
std::string safe_file_name(std::string_view name);

}  // namespace qo
