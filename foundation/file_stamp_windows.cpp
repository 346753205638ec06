// File stamps on Windows: size, time and a hash of the bytes as loaded, compared before a save.
#include <windows.h>

#include "foundation/file_stamp.h"
#include "foundation/filedata.h"
#include "foundation/hash.h"
#include "foundation/windows_text.h"

namespace qo {

namespace {

bool attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  std::wstring w = wide_text(path);
  return !w.empty() && ::GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &data);
}

}  // namespace

file_stamp_t take_file_stamp(const std::string& path, std::span<const std::uint8_t> bytes) {
  file_stamp_t s;
  s.taken = true;
  s.size = bytes.size();
  s.hash = fnv1a(bytes);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (attributes(path, data)) {
    // 100 ns units since 1601.
    std::int64_t t = (std::int64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    s.mtime_ns = t * 100;
  }
  return s;
}

bool file_changed_since(const file_stamp_t& stamp, const std::string& path) {
  if (!stamp.taken) return false;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!attributes(path, data)) return true;
  std::uint64_t size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  if (size != stamp.size) return true;
  // The time alone cannot say: coarse clocks hide quick rewrites, and a rewrite of the
  // same bytes is no change. The bytes decide.
  filedata_t now;
  if (!file_load_checked(now, path, stamp.size)) return true;
  return now.size != stamp.size || fnv1a(now.bytes()) != stamp.hash;
}

}  // namespace qo
