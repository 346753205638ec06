// The three-answer question through zenity or kdialog, spawned without a shell.
#include "platform/question_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_dialog.h"
#include "platform/headless.h"

extern char** environ;

namespace qo::platform {

namespace {

bool is_kdialog(const std::string& tool) {
  const std::size_t slash = tool.rfind('/');
  return tool.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "kdialog") == 0;
}

// Runs the tool; its exit status and standard output, or nullopt-like failure as -1.
int run(const std::vector<std::string>& args, std::string& out) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (err != 0) {
    ::close(pipe_fds[0]);
    return -1;
  }
  char buf[512];
  for (;;) {
    const ssize_t got = ::read(pipe_fds[0], buf, sizeof buf);
    if (got > 0) {
      out.append(buf, std::size_t(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::vector<std::string> question_argv(const std::string& tool, const std::string& title, const std::string& text,
                                       const std::vector<std::string>& answers) {
  if (is_kdialog(tool))
    return {tool, "--title", title, "--warningyesnocancel", text, "--yes-label", answers[0], "--no-label",
            answers[1], "--cancel-label", answers[2]};
  return {tool, "--question", "--title", title, "--text", text, "--no-markup", "--ok-label", answers[0],
          "--cancel-label", answers[2], "--extra-button", answers[1]};
}

int ask_question(const std::string& title, const std::string& text, const std::vector<std::string>& answers) {
  const bool headless = dynamic_cast<headless_t*>(&backend()) != nullptr;
  const std::string tool = headless || answers.size() != 3 ? std::string() : find_dialog_tool();
  if (!tool.empty()) {
    std::string out;
    const int code = run(question_argv(tool, title, text, answers), out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (is_kdialog(tool)) {
      if (code == 0) return 0;
      if (code == 1) return 1;
      if (code == 2) return 2;
    } else {
      if (code == 0) return 0;
      if (code == 1) return out == answers[1] ? 1 : 2;
    }
    // The tool failed to run: ask through the message box instead.
  }
  const int chosen = message_box(title, text, answers);
  return chosen >= 0 && chosen < int(answers.size()) ? chosen : int(answers.size()) - 1;
}

}  // namespace qo::platform
