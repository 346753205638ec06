// Makes file writes past a size fail (also for root, and for programs started meanwhile), so
// tests can reach the paths where a save cannot be written.
#pragma once
#include <signal.h>
#include <sys/resource.h>

namespace fixture {

// While alive, no file of this process or its children can grow beyond bytes: such writes
// fail with EFBIG instead of raising SIGXFSZ.
class file_size_limit_t {
 public:
  explicit file_size_limit_t(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~file_size_limit_t() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_signal_);
  }
  file_size_limit_t(const file_size_limit_t&) = delete;
  file_size_limit_t& operator=(const file_size_limit_t&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_signal_ = SIG_DFL;
};

}  // namespace fixture
