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

// Path of a program built next to the tests (build/bin/<name>).
std::string bin_path(const std::string& name);
// Runs argv[0] (a path) with the rest as arguments, no shell involved.
run_result_t run_program(const std::vector<std::string>& argv, const std::string& stdin_text = {});
// Shorthand for the command-line tool.
run_result_t run_navero(const std::vector<std::string>& args, const std::string& stdin_text = {});

}  // namespace fixture
