// Whole-file reading and the temporary-file-and-rename writer.
#include "foundation/filedata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace qo {

void filedata_t::allocate(std::uint32_t new_size) {
  storage.assign(std::size_t(new_size) + 1, 0);
  size = new_size;
  name = "allocated";
}

namespace {

std::string errno_text(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool write_all(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

write_result_t safe_write(const std::string& path, std::span<const std::uint8_t> bytes,
                          const write_options_t& options) {
  write_result_t r;
  if (path.empty() || path.back() == '/') {
    r.message = "no file name in \"" + path + "\"";
    return r;
  }
  if (path.size() >= 4096) {
    r.message = "path too long: " + path.substr(0, 64) + "...";
    return r;
  }
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    r.message = path + " is not a regular file";
    return r;
  }
  mode_t mode = exists ? (st.st_mode & 07777) : 0666;

  static std::mt19937_64 rng{std::random_device{}()};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%08llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFu));
    temp = path + suffix;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? mode : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    r.message = errno_text("cannot create", path);
    return r;
  }
  if (exists) ::fchmod(fd, mode);
  bool ok = write_all(fd, bytes.data(), bytes.size());
  if (ok && options.durable) ok = ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    errno = saved;
    r.message = errno_text("cannot write", path);
    ::unlink(temp.c_str());
    return r;
  }
  if (exists && options.keep_backup) {
    std::string bak = path + ".bak";
    if (::link(path.c_str(), (bak + ".new").c_str()) == 0) {
      ::rename((bak + ".new").c_str(), bak.c_str());
    } else {
      // Hard links may be unsupported: copy the old file instead.
      filedata_t old;
      if (file_load(old, path)) {
        write_options_t plain;
        plain.durable = options.durable;
        safe_write(bak, old.bytes(), plain);
      }
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    r.message = errno_text("cannot replace", path);
    ::unlink(temp.c_str());
    return r;
  }
  if (options.durable) {
    int dfd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  r.ok = true;
  return r;
}

bool file_load(filedata_t& file, const std::string& path) {
  file_unload(file);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if (st.st_size > 0x7FFFFFFF) {  // the size field is 32-bit
    ::close(fd);
    return false;
  }
  std::vector<std::uint8_t> buf(std::size_t(st.st_size) + 1, 0);
  std::size_t got = 0;
  while (got < std::size_t(st.st_size)) {
    ssize_t n = ::read(fd, buf.data() + got, std::size_t(st.st_size) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  ::close(fd);
  if (got == 0) return true;  // an empty file: opened, but no data and no name
  buf.resize(got + 1);
  buf[got] = 0;
  file.storage = std::move(buf);
  file.size = std::uint32_t(got);
  file.name = path;
  return true;
}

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
