// What a loaded file looked like, so a later save can tell whether another program changed it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace qo {

struct file_stamp_t {
  bool taken = false;  // false: nothing was loaded, so nothing can have changed
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;  // modification time when stamped (kept for messages)
  std::uint64_t hash = 0;     // FNV-1a over the bytes
};

// Stamps the bytes just loaded from path (hash and size of those bytes, the file's time).
file_stamp_t take_file_stamp(const std::string& path, std::span<const std::uint8_t> bytes);
// True when the file at path no longer holds the stamped bytes: other size or content,
// gone, or unreadable. A file only touched (same bytes, new time) is unchanged.
bool file_changed_since(const file_stamp_t& stamp, const std::string& path);

}  // namespace qo
