// The file loading and saving pieces with no system calls, shared by every platform.
#include <algorithm>

#include "foundation/filedata.h"
#include "foundation/filedata_parts.h"

namespace qo {

void filedata_t::allocate(std::uint32_t new_size) {
  // One zero byte more than new_size, matching the trailing zero file_load_checked leaves.
  storage.assign(std::size_t(new_size) + 1, 0);
  size = new_size;
  name = "allocated";
}

load_result_t load_failure(load_error_t error, std::string message) {
  load_result_t r;
  r.error = error;
  r.message = std::move(message);
  return r;
}

namespace {

std::string for_kind(const file_kind_t& kind) {
  // A null or empty kind name adds nothing; patch_file gives " for a patch".
  return kind.name && *kind.name ? std::string(" for a ") + kind.name : std::string();
}

}  // namespace

load_result_t check_load_size(std::uint64_t size, const std::string& path, const file_kind_t& kind) {
  // The kind's limit never exceeds max_load_bytes, whatever max_bytes holds. A 40 MiB patch gives
  // "is too large for a patch: 41943040 bytes, at most 33554432 bytes".
  const std::uint64_t most = std::min(kind.max_bytes, max_load_bytes);
  if (size > most) {
    return load_failure(load_error_t::too_large, path + " is too large" + for_kind(kind) + ": " + std::to_string(size) +
                                                     " bytes, at most " + std::to_string(most) + " bytes");
  }
  return {};
}

load_result_t read_failure(const std::string& path, const std::string& why, std::size_t got, std::uint64_t expected) {
  const std::string counts = std::to_string(got) + " of " + std::to_string(expected) + " bytes";
  // An empty why means the read hit end of file: "the file ended after 5 of 10 bytes"; otherwise
  // "<why> (after 5 of 10 bytes)".
  const std::string reason = why.empty() ? "the file ended after " + counts : why + " (after " + counts + ")";
  return load_failure(load_error_t::read_failed, "cannot read " + path + ": " + reason);
}

load_result_t file_load_checked(filedata_t& file, const std::string& path, std::uint64_t max_bytes) {
  // An empty kind name keeps " for a ..." out of the messages.
  return file_load_checked(file, path, file_kind_t{"", max_bytes});
}

// Only success or failure reaches the caller; the message is dropped.
bool file_load(filedata_t& file, const std::string& path) { return bool(file_load_checked(file, path)); }

void file_unload(filedata_t& file) {
  file.storage.clear();
  // Asks the vector to give back its memory, not only to forget its contents.
  file.storage.shrink_to_fit();
  file.size = 0;
  file.name.clear();
}

bool file_save(const filedata_t& file, const std::string& path, const write_options_t& options) {
  // An unloaded file gives a null pointer with size 0.
  return bool(safe_write(path, file.bytes(), options));
}

bool file_write(const void* bytes, std::size_t size, const std::string& path, const write_options_t& options) {
  return bool(safe_write(path, {static_cast<const std::uint8_t*>(bytes), size}, options));
}

}  // namespace qo
