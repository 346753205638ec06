// Marks of the start and the close on Windows, written straight to their file (no buffering:
// a mark must be there when the process ends or is killed right after it).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "foundation/system.h"
#include "foundation/windows_text.h"
#include "platform/timeline.h"

namespace qo::platform {

namespace {

// The process's CPU time (user and kernel) in microseconds.
long long cpu_us() {
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(kernel) + ticks(user)) / 10;  // 100 ns units
}

}  // namespace

void mark_time(const char* what) {
  static const HANDLE file = [] {
    const char* path = std::getenv("NAVERO_TIMELINE");
    if (!path || !*path) return INVALID_HANDLE_VALUE;
    return ::CreateFileW(wide_text(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }();
  if (file == INVALID_HANDLE_VALUE) return;
  static std::set<std::string> written;
  if (!written.insert(what).second) return;
  char line[128];
  const int n =
      std::snprintf(line, sizeof line, "%s %lld %lld\n", what, static_cast<long long>(qo::now_us()), cpu_us());
  DWORD done = 0;
  if (n > 0) ::WriteFile(file, line, DWORD(n), &done, nullptr);
}

}  // namespace qo::platform
