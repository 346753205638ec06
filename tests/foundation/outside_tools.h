// Outside programs (ImageMagick, libjpeg-turbo's cjpeg and djpeg) as references for our decoders.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace outside {

inline const char* debian_package(const std::string& name) {
  return name == "convert" ? "imagemagick" : "libjpeg-turbo-progs";
}

// Whether the tool is installed; a missing one fails the test where tools are required
// (the caller skips what needs it otherwise).
inline bool available(const std::string& name) { return !fixture::need_program(name, debian_package(name)).empty(); }

// Runs a tool; a missing tool or a failed run fails the test with the reason.
inline bool run_tool(const std::string& name, std::vector<std::string> args) {
  std::string tool = fixture::find_program(name);
  if (tool.empty()) {
    ADD_FAILURE() << "outside tool \"" << name << "\" is not installed (Debian: " << debian_package(name) << ")";
    return false;
  }
  args.insert(args.begin(), tool);
  auto r = fixture::run_program(args);
  if (r.status != 0) {
    std::string line;
    for (auto& a : args) line += a + " ";
    ADD_FAILURE() << line << "exited with " << r.status << ": " << r.err;
    return false;
  }
  return true;
}

// A netpbm file (P5 or P6, maxval 255) as RGB triples.
struct pnm_t {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
inline bool parse_pnm(const std::string& bytes, pnm_t& out) {
  std::size_t pos = 0;
  auto token = [&]() {
    while (pos < bytes.size()) {
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    std::size_t s = pos;
    while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    return bytes.substr(s, pos - s);
  };
  std::string magic = token();
  if (magic != "P5" && magic != "P6") return false;
  out.width = std::atoi(token().c_str());
  out.height = std::atoi(token().c_str());
  if (token() != "255") return false;
  ++pos;
  const int channels = magic == "P6" ? 3 : 1;
  const std::size_t n = std::size_t(out.width) * out.height;
  if (bytes.size() - pos < n * channels) return false;
  out.rgb.resize(n * 3);
  for (std::size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) out.rgb[i * 3 + c] = std::uint8_t(bytes[pos + i * channels + (channels == 3 ? c : 0)]);
  return true;
}

}  // namespace outside
