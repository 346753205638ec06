// Helpers of the smoke tests: a private Xvfb with a window manager, child processes, closing
// a window as its close button does, and reading a window's picture.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace smoke {

using clock_type = std::chrono::steady_clock;

// Full path of an installed program, empty when missing (the tests' one way to find one).
inline std::string find_program(const std::string& name) { return fixture::find_program(name); }

// Whether a missing outside program fails the test: in CI (CI set) and under the test
// command (NAVERO_REQUIRE_TOOLS=1); elsewhere the test is skipped.
inline bool tools_required() { return fixture::tools_required(); }

// A child process, killed when still running at the end.
struct child_t {
  pid_t pid = -1;
  // Asked to end first, so an X server removes its lock and socket (a stale lock that
  // two servers starting at once both take over would put them on the same display).
  ~child_t() { stop(); }
  void stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!wait_for(std::chrono::seconds(5))) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
  // The exit status, or nullopt when it did not end in time.
  std::optional<int> wait_for(std::chrono::milliseconds limit) {
    auto end = clock_type::now() + limit;
    while (clock_type::now() < end) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }
};

// out: where standard output goes (empty: nowhere).
inline pid_t spawn(const std::vector<std::string>& argv, int keep_fd = -1, const std::string& out = {},
                   const std::string& err = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // Only keep_fd is shared: a child that outlives a crashed test must not hold its output open.
    int null = ::open("/dev/null", O_WRONLY);
    int to = out.empty() ? null : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int to_err = err.empty() ? null : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (keep_fd != 1) ::dup2(to, 1);
    if (keep_fd != 2) ::dup2(to_err, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

// A session without a desktop: no D-Bus session bus to start on the display (its
// autolaunch can stall a program's start for a long time) and a private runtime folder.
inline void bare_session_environment() {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // Removed when the test program ends, with whatever the programs left in it.
  static char dir[] = "/tmp/navero_runtime_XXXXXX";
  static const bool made = [] {
    if (!::mkdtemp(dir)) return false;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return true;
  }();
  ::setenv("XDG_RUNTIME_DIR", made ? dir : "/tmp", 1);
}

// Starts Xvfb; returns the display name. The display number comes from our process id:
// servers that pick the first free number themselves can end up sharing one when several
// tests start at once.
inline std::string start_xvfb(child_t& xvfb, const std::string& path) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int number = 100 + int((::getpid() * 7 + attempt * 131) % 5000);
    char name[16];
    std::snprintf(name, sizeof name, ":%d", number);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    xvfb.pid = spawn({path, name, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                      "tcp", "-noreset"},
                     fds[1]);
    ::close(fds[1]);
    std::string got;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') got += c;
    ::close(fds[0]);
    if (got == std::to_string(number)) return name;
    // Taken or failed: end this server and try another number.
    ::kill(xvfb.pid, SIGKILL);
    ::waitpid(xvfb.pid, nullptr, 0);
    xvfb.pid = -1;
  }
  return {};
}

struct frame_t {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// Parses a binary PPM (P6, maxval 255).
inline std::optional<frame_t> parse_ppm(const std::string& data) {
  std::size_t at = 0;
  auto token = [&]() {
    while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
      if (data[at] == '#')
        while (at < data.size() && data[at] != '\n') ++at;
      else ++at;
    }
    std::size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    return data.substr(start, at - start);
  };
  if (token() != "P6") return std::nullopt;
  frame_t f;
  f.width = std::atoi(token().c_str());
  f.height = std::atoi(token().c_str());
  if (token() != "255" || f.width <= 0 || f.height <= 0) return std::nullopt;
  ++at;
  std::size_t need = std::size_t(f.width) * std::size_t(f.height) * 3;
  if (data.size() < at + need) return std::nullopt;
  f.rgb.assign(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + need));
  return f;
}

// The shown window titled exactly so, 0 when none appears within the time. Shown, so that the
// window manager has taken it (it ignores a close asked for a window it does not manage).
inline unsigned long find_window(const std::string& xdotool, const std::string& title, std::chrono::seconds limit) {
  auto end = clock_type::now() + limit;
  while (clock_type::now() < end) {
    auto r = fixture::run_program({xdotool, "search", "--onlyvisible", "--name", "^" + title + "$"});
    if (r.status == 0 && !r.out.empty()) return std::strtoul(r.out.c_str(), nullptr, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// The window's picture through ImageMagick's import.
inline std::optional<frame_t> grab(const std::string& import, unsigned long window) {
  auto r = fixture::run_program({import, "-window", std::to_string(window), "-depth", "8", "ppm:-"});
  return parse_ppm(r.out);
}

// Xvfb with openbox as window manager, DISPLAY set to it. Xvfb runs with -noreset: a server
// that resets whenever its last client leaves (a probe of ours, or a program's own short
// connection) refuses new connections for a moment.
struct x_session_t {
  child_t xvfb, wm;  // the window manager ends first
  std::string display, xdotool, wmctrl;

  // Empty when it started, else why not.
  std::string start() {
    std::string xvfb_path = find_program("Xvfb"), openbox = find_program("openbox");
    xdotool = find_program("xdotool");
    wmctrl = find_program("wmctrl");
    display = start_xvfb(xvfb, xvfb_path);
    if (display.empty()) return "Xvfb did not start";
    ::setenv("DISPLAY", display.c_str(), 1);
    bare_session_environment();
    wm.pid = spawn({openbox, "--sm-disable"});
    // The manager is up when it answers wmctrl; it goes on starting a moment after that,
    // and a window mapped meanwhile can be left unmapped, with SDL waiting for it to map.
    auto end = clock_type::now() + std::chrono::seconds(20);
    while (clock_type::now() < end) {
      if (fixture::run_program({wmctrl, "-m"}).status == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return {};
      }
      if (wm.wait_for(std::chrono::milliseconds(100))) return "openbox ended at its start";
    }
    return "openbox did not start";
  }

  // Closes the window as its close button does.
  bool close(unsigned long window) const {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return fixture::run_program({wmctrl, "-i", "-c", id}).status == 0;
  }
};

// The outside programs of a session; a missing one fails in CI and skips elsewhere.
#define SMOKE_REQUIRE_TOOLS(...)                                                                  \
  do {                                                                                            \
    for (const char* tool_ : {__VA_ARGS__}) {                                                     \
      if (!smoke::find_program(tool_).empty()) continue;                                          \
      if (smoke::tools_required()) FAIL() << tool_ << " is not installed (scripts/deps.sh test)"; \
      GTEST_SKIP() << tool_ << " is not installed";                                               \
    }                                                                                             \
  } while (0)

}  // namespace smoke
