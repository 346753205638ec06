// Spawning the desktop's file dialog with an argument vector and reading the chosen path.
#include "platform/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/desktop.h"

// Handed to posix_spawn so the dialog program inherits this process's environment.
extern char** environ;

namespace qo::platform {

namespace {

// stat follows symbolic links, so a link to an executable regular file counts, while a directory
// with the tool's name does not.
bool executable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "*.rom;*.sfc" becomes "*.rom *.sfc".
std::string space_patterns(std::string patterns) {
  for (char& c : patterns)
    if (c == ';') c = ' ';
  return patterns;
}

}  // namespace

// The tool loop is outermost: every PATH directory is tried for the first tool before any is tried
// for the second.
std::string find_dialog_tool() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  const char* order[2] = {"zenity", "kdialog"};
  if (is_kde_session()) std::swap(order[0], order[1]);
  for (const char* tool : order) {
    std::size_t at = 0;
    // Stopping at dirs.size() inclusive lets the last segment (after the final colon) be read;
    // empty segments such as those from "::" are skipped rather than taken as the current
    // directory.
    while (at <= dirs.size()) {
      std::size_t colon = dirs.find(':', at);
      if (colon == std::string_view::npos) colon = dirs.size();
      std::string dir(dirs.substr(at, colon - at));
      if (!dir.empty()) {
        std::string full = dir + "/" + tool;
        if (executable(full)) return full;
      }
      at = colon + 1;
    }
  }
  return {};
}

bool is_kdialog(const std::string& tool) {
  const std::size_t slash = tool.rfind('/');
  // Only the file name after the last slash is compared, and exactly: "/usr/bin/kdialog" matches,
  // "kdialog5" does not.
  return tool.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "kdialog") == 0;
}

std::vector<std::string> dialog_argv(const std::string& tool, bool save, const std::string& title,
                                     const std::string& filter, const std::string& name, unsigned long parent) {
  auto pairs = parse_filter(filter);
  std::vector<std::string> argv{tool};
  // kdialog order: title, optional attach, mode, "--", the start name ("." when empty), then one
  // argument of newline-separated "patterns|description" lines; "ROMs\t*.rom;*.sfc\t" becomes
  // "*.rom *.sfc|ROMs".
  if (is_kdialog(tool)) {
    argv.push_back("--title");
    argv.push_back(title);
    if (parent) {
      argv.push_back("--attach");
      argv.push_back(std::to_string(parent));
    }
    argv.push_back(save ? "--getsavefilename" : "--getopenfilename");
    // Everything after "--" is an argument, so a name beginning with "-" is no option.
    argv.push_back("--");
    argv.push_back(name.empty() ? "." : name);
    std::string filters;
    for (const auto& [description, patterns] : pairs) {
      if (!filters.empty()) filters += '\n';
      filters += space_patterns(patterns) + "|" + description;
    }
    if (!filters.empty()) argv.push_back(filters);
    return argv;
  }
  // zenity takes each value joined with '=' so it stays one argument; that same filter becomes
  // "--file-filter=ROMs | *.rom *.sfc".
  argv.push_back("--file-selection");
  if (save) {
    argv.push_back("--save");
    argv.push_back("--confirm-overwrite");
  }
  argv.push_back("--title=" + title);
  if (parent) {
    argv.push_back("--modal");
    argv.push_back("--attach=" + std::to_string(parent));
  }
  if (!name.empty()) argv.push_back("--filename=" + name);
  for (const auto& [description, patterns] : pairs)
    argv.push_back("--file-filter=" + description + " | " + space_patterns(patterns));
  return argv;
}

program_output_t run_dialog_program(std::vector<std::string> args, const std::function<void()>& idle) {
  // Counts the dialog as open for exactly the life of this call, so dialog_programs drops again on
  // every return path; copying is deleted so one run can never be counted twice.
  struct open_t {
    open_t() { ++state().dialog_programs; }
    ~open_t() { --state().dialog_programs; }
    open_t(const open_t&) = delete;
    open_t& operator=(const open_t&) = delete;
  } open;
  program_output_t result;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps both pipe ends out of the child; dup2 makes a fresh descriptor 1 without
  // that flag, so only the child's standard output stays connected.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.error = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = 0;
  // argv[0] is used as the program path itself with no PATH search, which is why find_dialog_tool
  // returns full paths.
  int err = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (err != 0) {
    ::close(out[0]);
    result.error = err;
    return result;
  }
  char buf[4096];
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    // The 16 ms timeout lets idle run about sixty times a second while the dialog shows nothing.
    int n = ::poll(&p, 1, 16);
    if (n < 0 && errno != EINTR) break;
    if (n > 0) {
      ssize_t got = ::read(out[0], buf, sizeof buf);
      if (got > 0) {
        result.out.append(buf, std::size_t(got));
        continue;
      }
      // End of file (got 0) or a read error other than EINTR ends reading.
      if (got == 0 || errno != EINTR) break;
    }
    if (idle) idle();
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) {
    // A run that did not exit normally reports 0x100 plus its signal: killed by signal 9 gives
    // 0x109.
    result.error = 0x100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
  }
  result.exited = true;
  result.code = WEXITSTATUS(status);
  while (!result.out.empty() && (result.out.back() == '\n' || result.out.back() == '\r')) result.out.pop_back();
  return result;
}

dialog_result_t run_dialog_tool(const std::string& tool, bool save, const std::string& title, const std::string& filter,
                                std::string& name, const std::function<void()>& idle, unsigned long parent) {
  program_output_t run = run_dialog_program(dialog_argv(tool, save, title, filter, name, parent), idle);
  // Exit code 1 and empty output count as a cancel; any other non-zero code is a failure carrying
  // that code. name changes only when a path was chosen.
  if (!run.exited) return {dialog_result_t::failed, run.error};
  if (run.code == 1) return {dialog_result_t::cancelled, 0};
  if (run.code != 0) return {dialog_result_t::failed, run.code};
  if (run.out.empty()) return {dialog_result_t::cancelled, 0};
  name = run.out;
  return {dialog_result_t::chosen, 0};
}

}  // namespace qo::platform
