// navero: the command-line tool on the editor's core.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/cli/cli.h"
#include "foundation/system.h"

namespace {

void print_help(std::FILE* f) {
  std::fputs(
      "navero - command-line tool of Navero Editor\n"
      "\n"
      "usage:\n"
      "navero help                      # this text (also --help)\n"
      "navero --version                 # name and version\n",
      f);
  for (const auto& c : navero_cli::commands()) std::fputs(c.usage, f);
}

}  // namespace

int main(int argc, char** argv) {
  qo::utf8_arguments(argc, argv);
  qo::init_program_path(argv[0]);
  // A write past the file size limit then fails like a full disk, and its temporary file is
  // removed, instead of the signal ending the process with the file left behind.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (argc < 2) {
    print_help(stderr);
    return navero_cli::exit_usage;
  }
  const char* word = argv[1];
  if (!std::strcmp(word, "help") || !std::strcmp(word, "--help") || !std::strcmp(word, "-h")) {
    print_help(stdout);
    return navero_cli::exit_ok;
  }
  if (!std::strcmp(word, "--version")) {
    std::printf("navero %s\n", NAVERO_VERSION);
    return navero_cli::exit_ok;
  }
  navero_cli::args_t args(argv + 2, argv + argc);
  for (const auto& c : navero_cli::commands()) {
    if (!std::strcmp(c.name, word)) {
      // A command's result goes to standard output in its own scope; everything else the core
      // prints (load progress, the data owner's messages) is for the user: standard error.
      qo::console_stream_t to_errors(stderr);
      int status = c.run(args);
      std::fflush(stdout);
      return status;
    }
  }
  navero_cli::error("unknown command \"%s\" (try: navero help)", word);
  return navero_cli::exit_usage;
}
