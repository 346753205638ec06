// Runs a built program with arguments and captures its output and exit status.
#pragma once
#include <string>
#include <vector>

namespace fixture {

struct run_result_t {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

// Limits the started program runs under; 0 leaves a limit as it is.
struct child_limits_t {
  unsigned long address_space = 0;  // bytes of virtual memory
  unsigned long cpu_seconds = 0;    // processor time; past it SIGXCPU ends the program
  unsigned long wall_seconds = 0;   // time on the clock; past it SIGALRM ends the program
  unsigned long file_size = 0;      // bytes a written file may reach; past it SIGXFSZ (as the default)
};

// Path of a program built next to the tests (build/bin/<name>).
std::string bin_path(const std::string& name);
// Runs argv[0] (a path) with the rest as arguments, no shell involved.
run_result_t run_program(const std::vector<std::string>& argv, const std::string& stdin_text = {},
                         const child_limits_t& limits = {});
// Shorthand for the command-line tool.
run_result_t run_navero(const std::vector<std::string>& args, const std::string& stdin_text = {},
                        const child_limits_t& limits = {});

}  // namespace fixture
