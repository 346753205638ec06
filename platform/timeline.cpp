// Marks of the start and the close, written straight to their file (no buffering: a mark
// must be there when the process ends or is killed right after it).
#include "platform/timeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "foundation/system.h"

namespace qo::platform {

void mark_time(const char* what) {
  static const int fd = [] {
    const char* path = std::getenv("NAVERO_TIMELINE");
    return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (fd < 0) return;
  static std::set<std::string> written;
  if (!written.insert(what).second) return;
  timespec cpu{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%s %lld %lld\n", what, static_cast<long long>(qo::now_us()),
                              static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000);
  if (n > 0) [[maybe_unused]]
    const auto ignored = ::write(fd, line, std::size_t(n));
}

}  // namespace qo::platform
