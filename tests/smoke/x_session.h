// Helpers of the smoke tests: a private Xvfb, child processes, closing a window as a window
// manager would, and reading a window's picture.
#pragma once
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

namespace smoke {

using clock_type = std::chrono::steady_clock;

inline std::string find_program(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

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
    if (keep_fd < 0) {
      int null = ::open("/dev/null", O_WRONLY);
      int to = out.empty() ? null : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int to_err = err.empty() ? null : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(to, 1);
      ::dup2(to_err, 2);
    }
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
  static std::string runtime = [] {
    char dir[] = "/tmp/navero_runtime_XXXXXX";
    return ::mkdtemp(dir) ? std::string(dir) : std::string("/tmp");
  }();
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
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
    xvfb.pid = spawn({path, name, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                      "1280x1024x24", "-nolisten", "tcp"},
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

// Xlib's client message event, declared here: the Xlib header's macros clash with the test
// framework, and libX11 is opened at run time rather than linked.
struct client_message_t {
  int type;
  unsigned long serial;
  int send_event;
  void* display;
  unsigned long window;
  unsigned long message_type;
  int format;
  long data[5];
};
union x_event_t {
  client_message_t client;
  long pad[24];
};
constexpr int client_message_type = 33;

// Asks the window to close, as a window manager's close button does.
inline bool send_close(const std::string& display, unsigned long window) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return false;
  auto open_display = reinterpret_cast<void* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
  auto intern = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(::dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, x_event_t*)>(::dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(void*)>(::dlsym(x11, "XFlush"));
  auto close_display = reinterpret_cast<int (*)(void*)>(::dlsym(x11, "XCloseDisplay"));
  if (!open_display || !intern || !send || !flush || !close_display) return false;
  void* d = open_display(display.c_str());
  if (!d) return false;
  x_event_t e{};
  e.client.type = client_message_type;
  e.client.window = window;
  e.client.message_type = intern(d, "WM_PROTOCOLS", 0);
  e.client.format = 32;
  e.client.data[0] = long(intern(d, "WM_DELETE_WINDOW", 0));
  e.client.data[1] = 0;  // CurrentTime
  send(d, window, 0, 0, &e);
  flush(d);
  close_display(d);
  return true;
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
      else
        ++at;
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

// The window titled exactly so, 0 when none appears within the time.
inline unsigned long find_window(const std::string& xdotool, const std::string& title, std::chrono::seconds limit) {
  auto end = clock_type::now() + limit;
  while (clock_type::now() < end) {
    auto r = fixture::run_program({xdotool, "search", "--name", "^" + title + "$"});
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

}  // namespace smoke
