// Finding the outside programs tests run (reference tools, X servers) and what a missing one means.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fixture {

// Full path of an installed program, or empty. The packaged copy in /usr/bin comes first:
// a wrapper of the same name earlier on PATH is not the tool we compare against. Then
// every PATH folder in order.
inline std::string find_program(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::string packaged = "/usr/bin/" + name;
  if (::access(packaged.c_str(), X_OK) == 0) return packaged;
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The test command installs every outside program and sets NAVERO_REQUIRE_TOOLS=1; CI sets
// CI. There a missing one is a failure; elsewhere only the part that needs it is skipped.
inline bool tools_required() {
  const char* ci = std::getenv("CI");
  const char* require = std::getenv("NAVERO_REQUIRE_TOOLS");
  return (ci && *ci && std::string(ci) != "false" && std::string(ci) != "0") ||
         (require && std::string(require) == "1");
}

// The program's path. When it is missing: a test failure where tools are required, and
// empty either way, so the caller skips the part that needs it:
//   auto identify = fixture::need_program("identify", "imagemagick");
//   if (identify.empty()) GTEST_SKIP() << "ImageMagick is not installed";
inline std::string need_program(const std::string& name, const std::string& debian_package) {
  std::string p = find_program(name);
  if (p.empty() && tools_required())
    ADD_FAILURE() << "outside program \"" << name << "\" is not installed (Debian package " << debian_package
                  << "; scripts/deps.sh test installs it)";
  return p;
}

}  // namespace fixture
