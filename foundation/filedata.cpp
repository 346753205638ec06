// Whole-file reading, the small file queries, and the system-call table behind them.
#include "foundation/filedata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/file_syscalls.h"

namespace qo {

file_syscalls_t default_file_syscalls() { return {::read, ::write, ::fchown, ::rename}; }

file_syscalls_t& file_syscalls() {
  static file_syscalls_t calls = default_file_syscalls();
  return calls;
}

void filedata_t::allocate(std::uint32_t new_size) {
  storage.assign(std::size_t(new_size) + 1, 0);
  size = new_size;
  name = "allocated";
}

namespace {

load_result_t load_failure(load_error_t error, std::string message) {
  load_result_t r;
  r.error = error;
  r.message = std::move(message);
  return r;
}

std::string for_kind(const file_kind_t& kind) {
  return kind.name && *kind.name ? std::string(" for a ") + kind.name : std::string();
}

// The regular-file and size checks on metadata from stat or fstat.
load_result_t check_metadata(const struct stat& st, const std::string& path, const file_kind_t& kind) {
  if (!S_ISREG(st.st_mode)) return load_failure(load_error_t::not_a_file, path + " is not a regular file");
  const std::uint64_t size = std::uint64_t(st.st_size);
  const std::uint64_t most = std::min(kind.max_bytes, max_load_bytes);
  if (size > most) {
    return load_failure(load_error_t::too_large, path + " is too large" + for_kind(kind) + ": " +
                                                     std::to_string(size) + " bytes, at most " +
                                                     std::to_string(most) + " bytes");
  }
  return {};
}

}  // namespace

load_result_t check_input_file(const std::string& path, const file_kind_t& kind) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    return load_failure(load_error_t::cannot_open, "cannot read " + path + ": " + std::strerror(errno));
  }
  return check_metadata(st, path, kind);
}

load_result_t file_load_checked(filedata_t& file, const std::string& path, const file_kind_t& kind) {
  file_unload(file);
  if (load_result_t checked = check_input_file(path, kind); !checked) return checked;
  // Without blocking and without taking a terminal: the file may have been swapped since.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return load_failure(load_error_t::cannot_open, "cannot read " + path + ": " + std::strerror(errno));
  struct stat st;
  load_result_t checked = ::fstat(fd, &st) == 0 ? check_metadata(st, path, kind)
                                                 : load_failure(load_error_t::not_a_file, path + " is not a regular file");
  if (!checked) {
    ::close(fd);
    return checked;
  }
  const std::uint64_t expected = std::uint64_t(st.st_size);
  std::vector<std::uint8_t> buf(std::size_t(expected) + 1, 0);
  std::size_t got = 0;
  while (got < expected) {
    ssize_t n = file_syscalls().read(fd, buf.data() + got, std::size_t(expected) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      return load_failure(load_error_t::read_failed, "cannot read " + path + ": " + why + " (after " +
                                                         std::to_string(got) + " of " + std::to_string(expected) +
                                                         " bytes)");
    }
    if (n == 0) {
      ::close(fd);
      return load_failure(load_error_t::read_failed, "cannot read " + path + ": the file ended after " +
                                                         std::to_string(got) + " of " + std::to_string(expected) +
                                                         " bytes");
    }
    got += std::size_t(n);
  }
  ::close(fd);
  if (got == 0) return {};  // an empty file: opened, but no data and no name
  file.storage = std::move(buf);
  file.size = std::uint32_t(got);
  file.name = path;
  return {};
}

load_result_t file_load_checked(filedata_t& file, const std::string& path, std::uint64_t max_bytes) {
  return file_load_checked(file, path, file_kind_t{"", max_bytes});
}

bool file_load(filedata_t& file, const std::string& path) { return bool(file_load_checked(file, path)); }

void file_unload(filedata_t& file) {
  file.storage.clear();
  file.storage.shrink_to_fit();
  file.size = 0;
  file.name.clear();
}

bool file_save(const filedata_t& file, const std::string& path, const write_options_t& options) {
  return bool(safe_write(path, file.bytes(), options));
}

bool file_write(const void* bytes, std::size_t size, const std::string& path, const write_options_t& options) {
  return bool(safe_write(path, {static_cast<const std::uint8_t*>(bytes), size}, options));
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::uint64_t file_size(const std::string& path) {
  struct stat st;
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
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string safe_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (unsigned char c : name) {
    out += (c == '/' || c == '\\' || c == ':' || c < 32 || c == 127) ? '_' : char(c);
  }
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
  return out;
}

}  // namespace qo
