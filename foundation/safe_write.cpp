// The one path every written file takes: link resolution, backup copy, temporary file and
// rename (or an in-place rewrite for hard-linked files), ownership and mode kept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include "foundation/file_syscalls.h"
#include "foundation/filedata.h"

namespace qo {

namespace {

constexpr std::size_t max_name_bytes = 255;  // NAME_MAX of the usual file systems
constexpr int max_link_hops = 40;            // the kernel's own limit

std::string errno_text(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

std::string folder_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most max bytes of name, not cutting a UTF-8 sequence.
std::string shortened(const std::string& name, std::size_t max) {
  if (name.size() <= max) return name;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

bool write_all(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = file_syscalls().write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = EIO;
      return false;
    }
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

void sync_folder(const std::string& path) {
  std::string folder = folder_of(path);
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

struct target_t {
  std::string path;  // the file the bytes go to, after every symbolic link
  bool exists = false;
  struct stat st {};
};

// Follows symbolic links from path to the file it names. A link that leads nowhere
// or in a circle is an error: writing beside it would not reach the user's file.
std::optional<target_t> resolve(const std::string& path, std::string& message) {
  target_t t;
  t.path = path;
  for (int hops = 0;; ++hops) {
    if (::lstat(t.path.c_str(), &t.st) != 0) {
      int error = errno;
      if (error == ENOENT && hops == 0) return t;  // a new file
      if (error == ENOENT) {
        message = path + " is a symbolic link to " + t.path + ", which does not exist";
      } else {
        message = errno_text("cannot reach", t.path, error) + " (from " + path + ")";
      }
      return std::nullopt;
    }
    if (!S_ISLNK(t.st.st_mode)) {
      t.exists = true;
      return t;
    }
    if (hops >= max_link_hops) {
      message = path + ": too many levels of symbolic links (a loop?)";
      return std::nullopt;
    }
    std::string link(std::size_t(t.st.st_size > 0 ? t.st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(t.path.c_str(), link.data(), link.size());
    if (n < 0 || std::size_t(n) >= link.size()) {
      message = errno_text("cannot read the symbolic link", t.path, n < 0 ? errno : ENAMETOOLONG);
      return std::nullopt;
    }
    link.resize(std::size_t(n));
    // A relative link is relative to the folder holding the link.
    t.path = (!link.empty() && link[0] == '/') ? link : folder_of(t.path) + link;
  }
}

// Creates a fresh temporary file beside final_path; its name fits within the name limit.
int create_temp(const std::string& final_path, std::string& temp) {
  static std::mt19937_64 rng{std::random_device{}()};
  std::string base = folder_of(final_path) + shortened(name_of(final_path), max_name_bytes - 12);
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp%08llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFu));
    temp = base + suffix;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// Writes bytes as a new file that replaces final_path by a rename (a link at final_path
// itself is replaced, not followed). With keep, the file gets keep's owner, group and mode.
write_result_t replace_by_rename(const std::string& final_path, const struct stat* keep,
                                 std::span<const std::uint8_t> bytes, bool durable) {
  write_result_t r;
  std::string temp;
  int fd = create_temp(final_path, temp);
  if (fd < 0) {
    r.message = errno_text("cannot create a file beside", final_path, errno);
    return r;
  }
  if (keep) {
    // Owner first: changing it clears set-id bits that the mode then restores.
    if (file_syscalls().fchown(fd, keep->st_uid, keep->st_gid) != 0)
      file_syscalls().fchown(fd, uid_t(-1), keep->st_gid);
    ::fchmod(fd, keep->st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  bool ok = write_all(fd, bytes.data(), bytes.size());
  if (ok && durable) ok = ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    r.message = errno_text("cannot write", final_path, saved);
    return r;
  }
  if (file_syscalls().rename(temp.c_str(), final_path.c_str()) != 0) {
    saved = errno;
    ::unlink(temp.c_str());
    r.message = errno_text("cannot replace", final_path, saved);
    return r;
  }
  if (durable) sync_folder(final_path);
  r.ok = true;
  return r;
}

// A real copy of the old bytes, never a link to the live file.
write_result_t write_backup(const target_t& t, bool durable) {
  filedata_t old;
  load_result_t loaded = file_load_checked(old, t.path);
  write_result_t r;
  if (!loaded) {
    r.message = loaded.message;
    return r;
  }
  return replace_by_rename(backup_path(t.path), &t.st, old.bytes(), durable);
}

// Rewrites a file that has several hard links through one of its names, so all its
// names keep showing one file. Space is reserved first, so a full disk fails before
// the first byte changes.
write_result_t rewrite_in_place(const target_t& t, std::span<const std::uint8_t> bytes, bool durable) {
  write_result_t r;
  int fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    r.message = errno_text("cannot open", t.path, errno);
    return r;
  }
  if (bytes.size() > std::size_t(t.st.st_size)) {
    int e = ::posix_fallocate(fd, 0, off_t(bytes.size()));
    if (e != 0 && e != EOPNOTSUPP && e != EINVAL) {
      ::close(fd);
      r.message = errno_text("cannot write", t.path, e) + " (nothing changed)";
      return r;
    }
  }
  bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, bytes.data(), bytes.size()) &&
            ::ftruncate(fd, off_t(bytes.size())) == 0;
  if (ok && durable) ok = ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) r.message = errno_text("cannot write", t.path, saved) + " (rewritten in place: it may be incomplete)";
  r.ok = ok;
  return r;
}

}  // namespace

std::string backup_path(const std::string& path) {
  return folder_of(path) + shortened(name_of(path), max_name_bytes - 4) + ".bak";
}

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
  std::optional<target_t> t = resolve(path, r.message);
  if (!t) return r;
  if (t->exists && !S_ISREG(t->st.st_mode)) {
    r.message = t->path == path ? path + " is not a regular file"
                                : path + " leads to " + t->path + ", which is not a regular file";
    return r;
  }
  if (t->exists && options.keep_backup) {
    write_result_t backup = write_backup(*t, options.durable);
    if (!backup) {
      r.message = "cannot keep a backup of " + t->path + " (" + backup.message + "); " + t->path + " was not changed";
      return r;
    }
  }
  if (t->exists && t->st.st_nlink > 1) return rewrite_in_place(*t, bytes, options.durable);
  return replace_by_rename(t->path, t->exists ? &t->st : nullptr, bytes, options.durable);
}

}  // namespace qo
