// File stamps: size, time and a hash of the bytes as loaded, compared before a save.
#include "foundation/file_stamp.h"

#include <sys/stat.h>

#include "foundation/filedata.h"
#include "foundation/hash.h"

namespace qo {

file_stamp_t take_file_stamp(const std::string& path, std::span<const std::uint8_t> bytes) {
  file_stamp_t s;
  s.taken = true;
  s.size = bytes.size();
  s.hash = fnv1a(bytes);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) s.mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

bool file_changed_since(const file_stamp_t& stamp, const std::string& path) {
  if (!stamp.taken) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return true;
  if (std::uint64_t(st.st_size) != stamp.size) return true;
  // The time alone cannot say: coarse clocks hide quick rewrites, and a rewrite of the
  // same bytes is no change. The bytes decide.
  filedata_t now;
  if (!file_load_checked(now, path, stamp.size)) return true;
  return now.size != stamp.size || fnv1a(now.bytes()) != stamp.hash;
}

}  // namespace qo
