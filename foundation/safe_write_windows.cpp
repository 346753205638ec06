// The one path every written file takes, on Windows: links followed to the real file, a real
// backup copy, a temporary file in the target's folder put in its place by ReplaceFileW (or
// MoveFileExW), an in-place rewrite for hard-linked files; read-only files are refused.
#include <windows.h>

#include <optional>
#include <random>

#include "foundation/filedata.h"
#include "foundation/windows_text.h"

namespace qo {

namespace {

constexpr std::size_t max_name_bytes = 255;

std::string error_text(const char* what, const std::string& path, DWORD error) {
  return std::string(what) + " " + path + ": " + windows_error_text(error);
}

std::size_t last_separator(const std::string& path) { return path.find_last_of("/\\"); }

std::string folder_of(const std::string& path) {
  auto slash = last_separator(path);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
  auto slash = last_separator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most max bytes of name, not cutting a UTF-8 sequence.
std::string shortened(const std::string& name, std::size_t max) {
  if (name.size() <= max) return name;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

struct target_t {
  std::string path;  // the file the bytes go to, after every symbolic link
  bool exists = false;
  DWORD attributes = 0;
  DWORD links = 1;
};

bool write_all(HANDLE h, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    DWORD written = 0;
    DWORD want = DWORD(std::min<std::size_t>(n, 1u << 30));
    if (!::WriteFile(h, p, want, &written, nullptr)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    p += written;
    n -= written;
  }
  return true;
}

// The file a symbolic link (or junction) leads to, as a path without the "\\?\" prefix.
std::optional<std::string> final_path(const std::wstring& wpath) {
  HANDLE h = ::CreateFileW(wpath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring out(32768, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
  ::CloseHandle(h);
  if (n == 0 || n >= out.size()) return std::nullopt;
  out.resize(n);
  if (out.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    out = L"\\" + out.substr(7);
  } else if (out.rfind(L"\\\\?\\", 0) == 0) {
    out = out.substr(4);
  }
  return utf8_text(out);
}

// The absolute form of a path, as GetFinalPathNameByHandleW spells a file that is no link.
std::string full_path(const std::wstring& wpath) {
  std::wstring out(32768, L'\0');
  DWORD n = ::GetFullPathNameW(wpath.c_str(), DWORD(out.size()), out.data(), nullptr);
  if (n == 0 || n >= out.size()) return {};
  out.resize(n);
  return utf8_text(out);
}

// Paths that name one place: case and separators aside.
bool same_spelling(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] == '\\' ? '/' : a[i], y = b[i] == '\\' ? '/' : b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<target_t> resolve(const std::string& path, std::string& message) {
  target_t t;
  t.path = path;
  std::wstring wpath = wide_text(path);
  if (wpath.empty()) {
    message = "the name " + path + " is not valid UTF-8";
    return std::nullopt;
  }
  DWORD attributes = ::GetFileAttributesW(wpath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return t;  // a new file
    message = error_text("cannot reach", path, error);
    return std::nullopt;
  }
  // Symbolic links and junctions lead to the file they name (not every file system marks
  // them as reparse points, so the final path decides).
  std::optional<std::string> real = final_path(wpath);
  if (!real && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    message = path + " is a link to a file that cannot be reached (" + windows_error_text(::GetLastError()) + ")";
    return std::nullopt;
  }
  if (real && !same_spelling(*real, full_path(wpath))) {
    t.path = *real;
    wpath = wide_text(t.path);
  }
  HANDLE h = ::CreateFileW(wpath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  if (h == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(h, &info)) {
    DWORD error = ::GetLastError();
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    message = error_text("cannot reach", t.path, error);
    return std::nullopt;
  }
  ::CloseHandle(h);
  t.exists = true;
  t.attributes = info.dwFileAttributes;
  t.links = info.nNumberOfLinks;
  return t;
}

// Creates a fresh temporary file beside final_path; its name fits within the name limit.
HANDLE create_temp(const std::string& final_path, std::string& temp) {
  static std::mt19937_64 rng{std::random_device{}()};
  std::string base = folder_of(final_path) + shortened(name_of(final_path), max_name_bytes - 12);
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp%08llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFu));
    temp = base + suffix;
    h = ::CreateFileW(wide_text(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return h;
}

// Writes bytes as a new file and puts it in final_path's place: ReplaceFileW keeps the old
// file's attributes and security; MoveFileExW places a new file (or where replacing fails).
write_result_t replace_by_rename(const std::string& final_path, bool exists, std::span<const std::uint8_t> bytes,
                                 bool durable) {
  write_result_t r;
  std::string temp;
  HANDLE h = create_temp(final_path, temp);
  if (h == INVALID_HANDLE_VALUE) {
    r.message = error_text("cannot create a file beside", final_path, ::GetLastError());
    return r;
  }
  std::wstring wtemp = wide_text(temp);
  bool ok = write_all(h, bytes);
  if (ok && durable) ok = ::FlushFileBuffers(h);
  DWORD error = ok ? 0 : ::GetLastError();
  if (!::CloseHandle(h) && ok) {
    ok = false;
    error = ::GetLastError();
  }
  if (!ok) {
    ::DeleteFileW(wtemp.c_str());
    r.message = error_text("cannot write", final_path, error);
    return r;
  }
  std::wstring wfinal = wide_text(final_path);
  bool placed = exists && ::ReplaceFileW(wfinal.c_str(), wtemp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                         nullptr, nullptr);
  if (!placed)
    placed = ::MoveFileExW(wtemp.c_str(), wfinal.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!placed) {
    error = ::GetLastError();
    ::DeleteFileW(wtemp.c_str());
    r.message = error_text("cannot replace", final_path, error);
    return r;
  }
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
  std::string backup = backup_path(t.path);
  return replace_by_rename(backup, ::GetFileAttributesW(wide_text(backup).c_str()) != INVALID_FILE_ATTRIBUTES,
                           old.bytes(), durable);
}

// Rewrites a file that has several hard links through one of its names, so all its names
// keep showing one file. The new length is set first, so a full disk fails early.
write_result_t rewrite_in_place(const target_t& t, std::span<const std::uint8_t> bytes, bool durable) {
  write_result_t r;
  HANDLE h = ::CreateFileW(wide_text(t.path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    r.message = error_text("cannot open", t.path, ::GetLastError());
    return r;
  }
  LARGE_INTEGER size{};
  size.QuadPart = LONGLONG(bytes.size());
  LARGE_INTEGER start{};
  bool ok = ::SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(h) &&
            ::SetFilePointerEx(h, start, nullptr, FILE_BEGIN) && write_all(h, bytes);
  if (ok && durable) ok = ::FlushFileBuffers(h);
  DWORD error = ok ? 0 : ::GetLastError();
  if (!::CloseHandle(h) && ok) {
    ok = false;
    error = ::GetLastError();
  }
  if (!ok) r.message = error_text("cannot write", t.path, error) + " (rewritten in place: it may be incomplete)";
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
  if (path.empty() || path.back() == '/' || path.back() == '\\') {
    r.message = "no file name in \"" + path + "\"";
    return r;
  }
  if (path.size() >= 4096) {
    r.message = "path too long: " + path.substr(0, 64) + "...";
    return r;
  }
  std::optional<target_t> t = resolve(path, r.message);
  if (!t) return r;
  if (t->exists && (t->attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    r.message = t->path == path ? path + " is not a regular file"
                                : path + " leads to " + t->path + ", which is not a regular file";
    return r;
  }
  // A read-only file is one its owner protected: it stays as it is.
  if (t->exists && (t->attributes & FILE_ATTRIBUTE_READONLY)) {
    r.message = t->path + " is read-only; it was not changed";
    return r;
  }
  if (t->exists && options.keep_backup) {
    write_result_t backup = write_backup(*t, options.durable);
    if (!backup) {
      r.message = "cannot keep a backup of " + t->path + " (" + backup.message + "); " + t->path + " was not changed";
      return r;
    }
  }
  if (t->exists && t->links > 1) return rewrite_in_place(*t, bytes, options.durable);
  return replace_by_rename(t->path, t->exists, bytes, options.durable);
}

}  // namespace qo
