// The real editor started under Xvfb with a window manager (openbox), the fixture cartridge
// and save on its command line, then closed through the window manager with nothing to ask.
// Goals: the first frame with the loaded pages presented within 150 ms of exec, and the
// process ended within 100 ms of the close.
//
//   start_to_first_frame: exec to the first frame presented (the editor's timeline mark)
//   close_to_exit:        the close request reaching the editor to the process's end
// Counters (milliseconds after exec, or after the close): main, loaded (ROM and save read),
// video (display opened), window, shown, gone (window destroyed); cpu_ms: the editor's CPU
// time until its first frame (the machine is shared: wall times include waiting for a core).
// Run with --benchmark_repetitions=10 for the median of ten (the default below).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/system.h"
#include "tests/support/fixture.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string program(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    std::string p = std::string(dir) + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int run(const std::vector<std::string>& args) {
  pid_t pid = spawn(args);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// Xvfb and openbox for the whole run, the fixture files in a folder of their own.
struct session_t {
  pid_t xvfb = -1, wm = -1;
  std::string folder, rom, sram, timeline, wmctrl, why_not;
  // Built next to the benchmarks.
  std::string editor = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "navero-editor").string();

  session_t() {
    const std::string xvfb_path = program("Xvfb"), openbox = program("openbox");
    wmctrl = program("wmctrl");
    if (xvfb_path.empty() || openbox.empty() || wmctrl.empty()) {
      why_not = "Xvfb, openbox and wmctrl are needed";
      return;
    }
    // -displayfd: the server says which display it took.
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb = spawn_with_stdout(
        {xvfb_path, "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      why_not = "Xvfb did not start";
      return;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // No desktop: no D-Bus session bus to start on the display, a private runtime folder.
    folder = fixture::temp_folder("bench-start-close");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
    wm = spawn({openbox, "--sm-disable"});
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
      up = run({wmctrl, "-m"}) == 0;
      if (!up) std::this_thread::sleep_for(50ms);
    }
    if (!up) {
      why_not = "openbox did not start";
      return;
    }
    // It goes on starting a moment after it answers: a window mapped meanwhile can stay unmapped.
    std::this_thread::sleep_for(300ms);
    rom = folder + "game.sfc";
    sram = folder + "game.srm";
    timeline = folder + "timeline.txt";
    if (!fixture::write_file(rom, fixture::build_rom(2)) || !fixture::write_file(sram, fixture::build_sram(2)))
      why_not = "the fixture files could not be written";
  }
  ~session_t() {
    stop(wm);
    stop(xvfb);
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }

  static pid_t spawn_with_stdout(const std::vector<std::string>& args, int fd) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
};

session_t& session() {
  static session_t s;
  return s;
}

struct mark_t {
  std::int64_t at_us = 0, cpu_us = 0;
};

std::map<std::string, mark_t> read_timeline(const std::string& path) {
  std::map<std::string, mark_t> marks;
  std::ifstream in(path);
  std::string what;
  mark_t m;
  while (in >> what >> m.at_us >> m.cpu_us) marks[what] = m;
  return marks;
}

struct cycle_t {
  std::string error;
  double start_ms = 0, close_ms = 0;
  std::map<std::string, double> counters;
};

// One start and close of the editor.
cycle_t start_and_close() {
  session_t& s = session();
  cycle_t r;
  std::filesystem::remove(s.timeline);
  ::setenv("NAVERO_TIMELINE", s.timeline.c_str(), 1);
  const std::int64_t exec_us = qo::now_us();
  pid_t editor = spawn({s.editor, s.rom, s.sram, "--scale", "1"});
  ::unsetenv("NAVERO_TIMELINE");
  if (editor < 0) {
    r.error = "navero-editor did not start";
    return r;
  }
  std::map<std::string, mark_t> marks;
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    marks = read_timeline(s.timeline);
    if (marks.count("first-frame")) break;
    std::this_thread::sleep_for(1ms);
  }
  if (!marks.count("first-frame")) {
    stop(editor);
    r.error = "no first frame";
    return r;
  }
  r.start_ms = double(marks["first-frame"].at_us - exec_us) / 1000;
  r.counters["cpu_ms"] = double(marks["first-frame"].cpu_us) / 1000;
  for (const char* k : {"main", "loaded", "video", "window", "shown"})
    if (marks.count(k)) r.counters[k] = double(marks[k].at_us - exec_us) / 1000;

  // The window manager takes the window a moment after it shows: close until it is asked.
  for (int i = 0; i < 200 && !read_timeline(s.timeline).count("close"); ++i) {
    run({s.wmctrl, "-c", "game.srm - Navero Editor"});
    for (int k = 0; k < 20 && !read_timeline(s.timeline).count("close"); ++k) std::this_thread::sleep_for(1ms);
  }
  int status = 0;
  std::int64_t ended_us = 0;
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    if (::waitpid(editor, &status, WNOHANG) == editor) {
      ended_us = qo::now_us();
      editor = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  marks = read_timeline(s.timeline);
  if (editor > 0 || !marks.count("close")) {
    stop(editor);
    r.error = "the editor did not end after the close";
    return r;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.error = "the editor ended with a failure";
  r.close_ms = double(ended_us - marks["close"].at_us) / 1000;
  if (marks.count("gone")) r.counters["gone"] = double(marks["gone"].at_us - marks["close"].at_us) / 1000;
  return r;
}

void report(benchmark::State& state, bool start) {
  if (!session().why_not.empty()) {
    state.SkipWithError(session().why_not.c_str());
    return;
  }
  std::map<std::string, double> sums;
  for (auto _ : state) {
    cycle_t c = start_and_close();
    if (!c.error.empty()) {
      state.SkipWithError(c.error.c_str());
      return;
    }
    state.SetIterationTime((start ? c.start_ms : c.close_ms) / 1000);
    for (const auto& [k, v] : c.counters) sums[k] += v;
  }
  for (const auto& [k, v] : sums)
    if (start ? k != "gone" : k == "gone")
      state.counters[k] = benchmark::Counter(v, benchmark::Counter::kAvgIterations);
}

void start_to_first_frame(benchmark::State& state) { report(state, true); }
void close_to_exit(benchmark::State& state) { report(state, false); }

BENCHMARK(start_to_first_frame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(close_to_exit)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
