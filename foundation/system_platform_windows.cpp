// System services on Windows: program path, folders under %LOCALAPPDATA%, UTF-8 arguments and
// console output with "\n" line ends.
#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <windows.h>
// after windows.h
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "foundation/system.h"
#include "foundation/system_platform.h"
#include "foundation/windows_text.h"

namespace qo {

namespace {

// Paths inside the program use "/", which every Windows call takes as well.
std::string forward_slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string with_slash(std::string s) {
  if (s.empty() || (s.back() != '/' && s.back() != '\\')) s += '/';
  return s;
}

// A folder we may create files in: tried by creating one.
bool writable_folder(const std::string& path) {
  make_folders(path);
  if (!is_folder(path)) return false;
  std::wstring probe = wide_text(with_slash(path) + "navero-write-test.tmp");
  HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

std::string known_folder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string out;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path)
    out = forward_slashes(utf8_text(path));
  ::CoTaskMemFree(path);
  return out;
}

std::string& machine_folder() {
  static std::string folder;
  return folder;
}

// Standard output and error carry "\n" line ends and UTF-8, as on every other system.
struct console_setup_t {
  console_setup_t() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
  }
} console_setup;

}  // namespace

bool is_folder(const std::string& path) {
  std::wstring w = wide_text(path);
  DWORD a = w.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(w.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void* allocate_aligned(std::size_t alignment, std::size_t size) { return _aligned_malloc(size, alignment); }
void free_aligned(void* p) { _aligned_free(p); }

void utf8_arguments(int& argc, char**& argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (!wide) return;
  texts.clear();
  for (int i = 0; i < n; ++i) texts.push_back(utf8_text(wide[i]));
  ::LocalFree(wide);
  pointers.clear();
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  argc = n;
  argv = pointers.data();
}

void init_program_path(const char*) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) {
      path.clear();
      break;
    }
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::string full = forward_slashes(utf8_text(path));
  set_program_path(full);
}

void set_machine_folder(const std::string& folder) { machine_folder() = with_slash(folder); }

// User data and the machine-wide cache both live in %LOCALAPPDATA% (a folder set by
// set_machine_folder first, for the cache); home is the user's profile folder.
bool system_folder(std::string& out, int kind) {
  std::string folder;
  switch (kind) {
    case 0: folder = known_folder(FOLDERID_LocalAppData); break;
    case 1:
      if (!machine_folder().empty() && writable_folder(machine_folder())) {
        folder = machine_folder();
      } else {
        folder = known_folder(FOLDERID_LocalAppData);
      }
      break;
    case 2: folder = known_folder(FOLDERID_Profile); break;
    default: return false;
  }
  if (folder.empty()) return false;
  folder = with_slash(folder);
  make_folders(folder);
  if (!is_folder(folder)) return false;
  out = folder;
  return true;
}

void make_folders(const std::string& path) {
  // A drive ("C:/") or server share ("//server/share/") is there already.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if ((path[i] == '/' || path[i] == '\\') && path[i - 1] != ':') create_folder(path.substr(0, i));
  }
}

void create_folder(const std::string& path) {
  std::wstring w = wide_text(path);
  if (!w.empty()) ::CreateDirectoryW(w.c_str(), nullptr);
}

std::string make_one_folder(const std::string& path) {
  // A drive ("C:") is there already.
  if (path.size() == 2 && path[1] == ':') return {};
  std::wstring w = wide_text(path);
  if (!w.empty() && ::CreateDirectoryW(w.c_str(), nullptr)) return {};
  const DWORD why = ::GetLastError();
  if (is_folder(path)) return {};
  if (why == ERROR_ALREADY_EXISTS) return "not a folder";
  return why == ERROR_ACCESS_DENIED ? "permission denied" : "cannot be made (error " + std::to_string(why) + ")";
}

}  // namespace qo
