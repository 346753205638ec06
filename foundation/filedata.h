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
  bool keep_backup = false;  // copy the old bytes to "<file>.bak" first; no save without it
};

struct write_result_t {
  bool ok = false;
  std::string message;  // why it failed, empty on success
  explicit operator bool() const { return ok; }
};

// Writes the file the path really names: symbolic links are followed (the link
// stays a link), the new bytes go to a temporary file in the target's folder that
// is renamed over the target, so the target is either the old file or the whole
// new one. A target with several hard links is rewritten in place instead, so its
// names do not split. Mode, owner and group are kept where the process may set them.
write_result_t safe_write(const std::string& path, std::span<const std::uint8_t> bytes,
                          const write_options_t& options = {});
// The name the backup of the file at path gets ("<path>.bak", shortened to fit a file name).
std::string backup_path(const std::string& path);

enum class load_error_t { none, cannot_open, not_a_file, too_large, read_failed };

struct load_result_t {
  load_error_t error = load_error_t::none;
  std::string message;  // names the file and the reason, empty on success
  explicit operator bool() const { return error == load_error_t::none; }
};

// Largest file the loader takes (the size field is 32-bit).
constexpr std::uint64_t max_load_bytes = 0x7FFFFFFF;

// What a file is read as: the name messages give it ("too large for a <name>") and the most
// bytes such a file has.
struct file_kind_t {
  const char* name;
  std::uint64_t max_bytes;
};
constexpr file_kind_t any_file{"", max_load_bytes};
constexpr file_kind_t patch_file{"patch", std::uint64_t(32) << 20};
constexpr file_kind_t database_file{"database", std::uint64_t(16) << 20};
// A cartridge image for the patch tools: the largest an SNES maps, with a copier header.
constexpr file_kind_t cartridge_file{"cartridge image", (std::uint64_t(16) << 20) + 512};

// Whether path names a regular file of at most kind.max_bytes, from its metadata alone:
// nothing is opened, so a FIFO or a device cannot block or react. cannot_open when it is
// missing or cannot be looked at.
load_result_t check_input_file(const std::string& path, const file_kind_t& kind);

// Reads the whole file once check_input_file passes; it is opened without blocking and
// looked at again through the open descriptor before any byte is read. A read that fails
// or ends early fails the load and leaves file empty.
load_result_t file_load_checked(filedata_t& file, const std::string& path, const file_kind_t& kind);
load_result_t file_load_checked(filedata_t& file, const std::string& path, std::uint64_t max_bytes = max_load_bytes);
bool file_load(filedata_t& file, const std::string& path);
void file_unload(filedata_t& file);
bool file_save(const filedata_t& file, const std::string& path, const write_options_t& options = {});
bool file_write(const void* bytes, std::size_t size, const std::string& path, const write_options_t& options = {});
bool file_exists(const std::string& path);  // a regular file we can read
std::uint64_t file_size(const std::string& path);
// The file's one name, however the path was spelt (links, "." and ".." resolved); the path
// as given when it cannot be resolved (gone).
std::string real_path(const std::string& path);
// Whether two paths name one file on disk (links, "./", another mount path): the same device
// and inode. False when either cannot be looked at.
bool same_file(const std::string& a, const std::string& b);

// Replaces "/", "\\", ":" and control characters by "_" and guards leading dots,
// so text from a ROM, a save or a database can name a file inside its folder.
std::string safe_file_name(std::string_view name);

}  // namespace qo
