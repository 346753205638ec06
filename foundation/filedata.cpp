// Whole-file reading, the small file queries, and the system-call table behind them.
#include "foundation/filedata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/file_syscalls.h"
#include "foundation/filedata_parts.h"

namespace qo {

file_syscalls_t default_file_syscalls() { return {::read, ::write, ::fchown, ::rename}; }

// Maps each entry to the POSIX call of the same name; tests copy this back into file_syscalls()
// after swapping entries.
file_syscalls_t& file_syscalls() {
  // A function-local static, set up once on the first call; every read through file_syscalls()
  // uses this one table, so a swapped entry affects all callers until it is put back.
  static file_syscalls_t calls = default_file_syscalls();
  return calls;
}

namespace {

// The regular-file and size checks on metadata from stat or fstat.
load_result_t check_metadata(const struct stat& st, const std::string& path, const file_kind_t& kind) {
  // Directories, FIFOs and devices fail here, before the size check, because st_size only gives a
  // byte count for regular files.
  if (!S_ISREG(st.st_mode)) return load_failure(load_error_t::not_a_file, path + " is not a regular file");
  return check_load_size(std::uint64_t(st.st_size), path, kind);
}

}  // namespace

load_result_t check_input_file(const std::string& path, const file_kind_t& kind) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file passes as that file.
  if (::stat(path.c_str(), &st) != 0) {
    return load_failure(load_error_t::cannot_open, "cannot read " + path + ": " + std::strerror(errno));
  }
  return check_metadata(st, path, kind);
}

load_result_t file_load_checked(filedata_t& file, const std::string& path, const file_kind_t& kind) {
  // Emptied first, so every failure below leaves file unloaded.
  file_unload(file);
  if (load_result_t checked = check_input_file(path, kind); !checked) return checked;
  // Without blocking and without taking a terminal: the file may have been swapped since.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return load_failure(load_error_t::cannot_open, "cannot read " + path + ": " + std::strerror(errno));
  struct stat st;
  // Checks the file actually opened, which may not be the one the earlier stat saw if the path was
  // swapped in between.
  load_result_t checked = ::fstat(fd, &st) == 0
                              ? check_metadata(st, path, kind)
                              : load_failure(load_error_t::not_a_file, path + " is not a regular file");
  if (!checked) {
    ::close(fd);
    return checked;
  }
  const std::uint64_t expected = std::uint64_t(st.st_size);
  // One extra zero byte after the data, as filedata_t expects: a 10-byte file gets 11 bytes with
  // buf[10] == 0.
  std::vector<std::uint8_t> buf(std::size_t(expected) + 1, 0);
  std::size_t got = 0;
  // Reads exactly the size fstat reported; bytes added after fstat are not read.
  while (got < expected) {
    ssize_t n = file_syscalls().read(fd, buf.data() + got, std::size_t(expected) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      return read_failure(path, why, got, expected);
    }
    // A zero-byte read means the file ended before the expected size, so it shrank after fstat.
    if (n == 0) {
      ::close(fd);
      return read_failure(path, "", got, expected);
    }
    got += std::size_t(n);
  }
  ::close(fd);
  // Only reached when expected is 0; file keeps the size 0 and empty name from file_unload, yet
  // the result is success.
  if (got == 0) return {};  // an empty file: opened, but no data and no name
  file.storage = std::move(buf);
  // Fits in 32 bits because check_load_size caps the size at max_load_bytes.
  file.size = std::uint32_t(got);
  file.name = path;
  return {};
}

bool file_exists(const std::string& path) {
  struct stat st;
  // Besides being a regular file, it must pass access(R_OK), which checks the process's real user
  // and group.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::uint64_t file_size(const std::string& path) {
  struct stat st;
  // A missing or non-regular path gives 0, the same as an empty file.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return std::uint64_t(st.st_size);
}

std::string real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string safe_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (unsigned char c : name) {
    // Reading bytes as unsigned char keeps bytes from 128 up unchanged; "a/b:c" becomes "a_b_c".
    out += (c == '/' || c == '\\' || c == ':' || c < 32 || c == 127) ? '_' : char(c);
  }
  // "" becomes "_" and ".." becomes "_..", so the result is never empty and never starts with a
  // dot.
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
  return out;
}

}  // namespace qo
