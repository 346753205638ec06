// fork/exec with three pipes, read with poll so large outputs cannot deadlock.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace fixture {

// Joins the build's bin folder, fixed at compile time by NAVERO_BIN_DIR, with the name; it does
// not check that the file exists.
std::string bin_path(const std::string& name) { return std::string(NAVERO_BIN_DIR) + "/" + name; }

namespace {

// In the child, before exec: the limits and alarm carry over into the program.
void apply_limits(const child_limits_t& limits) {
  auto set = [](int resource, unsigned long value) {
    if (value == 0) return;
    // Soft and hard limit get the same value, so the program cannot raise the limit again.
    rlimit l{rlim_t(value), rlim_t(value)};
    ::setrlimit(resource, &l);
  };
  set(RLIMIT_AS, limits.address_space);
  set(RLIMIT_CPU, limits.cpu_seconds);
  if (limits.file_size) {
    set(RLIMIT_FSIZE, limits.file_size);
    ::signal(SIGXFSZ, SIG_DFL);  // as a program started from a shell has it
  }
  // alarm survives execv, so SIGALRM, whose default action ends the process, stops the program
  // after wall_seconds.
  if (limits.wall_seconds) ::alarm(unsigned(limits.wall_seconds));
}

}  // namespace

run_result_t run_program(const std::vector<std::string>& argv, const std::string& stdin_text,
                         const child_limits_t& limits) {
  run_result_t r;
  int in[2], out[2], err[2];
  // The pipes are close-on-exec; dup2 in the child clears that flag on the copies, so only
  // descriptors 0, 1 and 2 reach the program. On failure r keeps status -1 and empty output.
  if (argv.empty() || ::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return r;
  ::signal(SIGPIPE, SIG_IGN);
  pid_t pid = ::fork();
  // In the child. If execv fails, _exit(127) ends it without running the parent's atexit handlers
  // or flushing its copied stdio buffers.
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    apply_limits(limits);
    std::vector<char*> args;
    // The c_str pointers stay valid because argv is not touched before exec replaces the process.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  std::size_t written = 0;
  // With no input, the write end is closed at once, so the program reads end of file on its first
  // read.
  if (stdin_text.empty()) {
    ::close(in[1]);
    in[1] = -1;
  }
  bool out_open = true, err_open = true;
  char buf[65536];
  // Input is fed in the same poll loop that drains both outputs, so a program that writes a lot
  // before reading its input cannot block against this side.
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out[0], POLLIN, 0};
    if (err_open) fds[n++] = {err[0], POLLIN, 0};
    // in[1] is -1 once closed, which drops it from the set.
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    // The timeout of -1 waits without end; only wall_seconds bounds a program that hangs.
    if (::poll(fds, nfds_t(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in[1]) {
        ssize_t w = ::write(in[1], stdin_text.data() + written, stdin_text.size() - written);
        if (w > 0) written += std::size_t(w);
        // With SIGPIPE ignored, a program that closed its input makes write fail with EPIPE; the
        // pipe is then closed instead of retried.
        if (w < 0 || written == stdin_text.size()) {
          ::close(in[1]);
          in[1] = -1;
        }
        continue;
      }
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == out[0] ? r.out : r.err).append(buf, std::size_t(got));
      } else if (got == 0 || errno != EINTR) {
        // A hang-up sets revents, and read then returns 0; that, or a read error other than EINTR,
        // marks this output closed.
        if (fds[i].fd == out[0]) out_open = false;
        else err_open = false;
      }
    }
  }
  if (in[1] >= 0) ::close(in[1]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Example: exit(3) gives 3; killed by SIGKILL (9) gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

run_result_t run_navero(const std::vector<std::string>& args, const std::string& stdin_text,
                        const child_limits_t& limits) {
  std::vector<std::string> argv{bin_path("navero")};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, stdin_text, limits);
}

}  // namespace fixture
