// The system calls behind the file services, replaceable so tests can inject faults.
#pragma once
#include <sys/types.h>

namespace qo {

struct file_syscalls_t {
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*rename)(const char* from, const char* to);
};

// The calls in use. Tests swap entries and put the defaults back afterwards.
file_syscalls_t& file_syscalls();
file_syscalls_t default_file_syscalls();

}  // namespace qo
