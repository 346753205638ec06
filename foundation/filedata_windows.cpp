// Whole-file reading and the small file queries on Windows, through the wide-character calls.
#include <windows.h>

#include <algorithm>

#include "foundation/filedata.h"
#include "foundation/filedata_parts.h"
#include "foundation/windows_text.h"

namespace qo {

namespace {

// Opens the name only to query it: access 0 asks for no read or write rights,
// FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too, and all three sharing modes leave
// others free to use the file.
HANDLE open_to_look(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

load_result_t not_a_file(const std::string& path) {
  return load_failure(load_error_t::not_a_file, path + " is not a regular file");
}

// Names in the device namespace ("\\.\pipe\x", "\\.\COM1") are never files.
bool device_name(const std::string& path) {
  return path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
         path[2] == '.' && (path[3] == '\\' || path[3] == '/');
}

// The regular-file and size checks on what the file system says of the file.
load_result_t check_metadata(DWORD attributes, std::uint64_t size, const std::string& path, const file_kind_t& kind) {
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return not_a_file(path);
  return check_load_size(size, path, kind);
}

load_result_t cannot_read(const std::string& path, const std::string& why) {
  return load_failure(load_error_t::cannot_open, "cannot read " + path + ": " + why);
}

}  // namespace

// Checks the name without opening it, in this order: conversion, the device namespace, then
// attributes and size.
load_result_t check_input_file(const std::string& path, const file_kind_t& kind) {
  std::wstring wpath = wide_text(path);
  // An empty result from wide_text is taken as a failed conversion.
  if (wpath.empty()) return cannot_read(path, "the name is not valid UTF-8");
  if (device_name(path)) return not_a_file(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(wpath.c_str(), GetFileExInfoStandard, &data)) {
    return cannot_read(path, windows_error_text(::GetLastError()));
  }
  // A link's own size says nothing of its file's: the open handle's check decides that.
  return check_metadata(data.dwFileAttributes, (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, path,
                        kind);
}

load_result_t file_load_checked(filedata_t& file, const std::string& path, const file_kind_t& kind) {
  // Unloaded first, so every failing return below leaves the file empty rather than holding older
  // contents.
  file_unload(file);
  if (load_result_t checked = check_input_file(path, kind); !checked) return checked;
  // Unlike open_to_look, FILE_SHARE_DELETE is left out, so no one else can open the file for
  // deletion while it is read.
  HANDLE h = ::CreateFileW(wide_text(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return cannot_read(path, windows_error_text(::GetLastError()));
  // Looked at again through the handle: the file may have been swapped since, and only a
  // disk file (no pipe, console or device) is read.
  BY_HANDLE_FILE_INFORMATION info{};
  // If either query fails the result is not_a_file, and any non-disk handle counts the same way.
  load_result_t checked =
      ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info)
          ? check_metadata(info.dwFileAttributes, (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow, path,
                           kind)
          : not_a_file(path);
  if (!checked) {
    ::CloseHandle(h);
    return checked;
  }
  const std::uint64_t expected = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // One extra byte, left zero, follows the data: a 10-byte file gives 11 bytes with buf[10] == 0.
  std::vector<std::uint8_t> buf(std::size_t(expected) + 1, 0);
  std::size_t got = 0;
  while (got < expected) {
    DWORD n = 0;
    // Each ReadFile asks for at most 1 GiB, which fits its DWORD count, so a 3 GiB file would take
    // three reads.
    DWORD want = DWORD(std::min<std::uint64_t>(expected - got, 1u << 30));
    if (!::ReadFile(h, buf.data() + got, want, &n, nullptr)) {
      std::string why = windows_error_text(::GetLastError());
      ::CloseHandle(h);
      return read_failure(path, why, got, expected);
    }
    // Zero bytes read means the file ended before the size seen earlier; the empty reason reports
    // that early end.
    if (n == 0) {
      ::CloseHandle(h);
      return read_failure(path, "", got, expected);
    }
    got += n;
  }
  ::CloseHandle(h);
  // Success with nothing loaded: storage, size and name stay as file_unload left them.
  if (got == 0) return {};  // an empty file: opened, but no data and no name
  file.storage = std::move(buf);
  file.size = std::uint32_t(got);
  file.name = path;
  return {};
}

// True only for a name that is not a directory and can really be opened for reading.
bool file_exists(const std::string& path) {
  std::wstring wpath = wide_text(path);
  if (wpath.empty()) return false;
  DWORD attributes = ::GetFileAttributesW(wpath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  HANDLE h = ::CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

// 0 stands for a missing file, a name that does not convert or a directory, as well as for an
// empty file.
std::uint64_t file_size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  std::wstring wpath = wide_text(path);
  if (wpath.empty() || !::GetFileAttributesExW(wpath.c_str(), GetFileExInfoStandard, &data)) return 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Any failure returns the path as given; success gives the final, normalized name with '/'
// separators.
std::string real_path(const std::string& path) {
  std::wstring wpath = wide_text(path);
  if (wpath.empty()) return path;
  HANDLE h = open_to_look(wpath);
  if (h == INVALID_HANDLE_VALUE) return path;
  std::wstring out(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
  // When the buffer is too small the call returns the size needed, terminator included, so one
  // retry with that size follows.
  if (n >= out.size()) {
    out.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(h);
  if (n == 0 || n >= out.size()) return path;
  out.resize(n);
  // "\\?\C:\x" is "C:\x"; "\\?\UNC\server\share" is "\\server\share".
  if (out.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    // substr(7) keeps the separator before the server name and the added "\" restores the second:
    // "\\?\UNC\srv\share" becomes "\\srv\share".
    out = L"\\" + out.substr(7);
  } else if (out.rfind(L"\\\\?\\", 0) == 0) {
    out = out.substr(4);
  }
  std::string text = utf8_text(out);
  for (char& c : text)
    if (c == '\\') c = '/';  // the program's own separator
  return text;
}

// Two names are the same file when both open and share volume serial and file index, so different
// spellings of one file compare equal; a name that cannot be opened never matches.
bool same_file(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    std::wstring wpath = wide_text(path);
    if (wpath.empty()) return false;
    HANDLE h = open_to_look(wpath);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return identity(a, ia) && identity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Maps each forbidden byte to '_' one for one and keeps bytes of 128 and above: "a:b?.txt" gives
// "a_b_.txt".
std::string safe_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  // Windows also refuses < > " | ? * in names.
  for (unsigned char c : name) {
    bool bad = c == '/' || c == '\\' || c == ':' || c < 32 || c == 127 || c == '<' || c == '>' || c == '"' ||
               c == '|' || c == '?' || c == '*';
    out += bad ? '_' : char(c);
  }
  // An empty name becomes "_" and ".cfg" becomes "_.cfg".
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
  return out;
}

}  // namespace qo
