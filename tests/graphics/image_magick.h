// Reading our BMP files back with ImageMagick's identify and convert (outside checks).
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/filedata.h"
#include "tests/support/program_path.h"
#include "tests/support/run_program.h"

namespace magick {

inline std::string tool(const std::string& name) { return fixture::find_program(name); }

// Whether ImageMagick is installed; missing, it fails the test where tools are required
// (the caller skips what needs it otherwise).
inline bool available() {
  return !fixture::need_program("identify", "imagemagick").empty() &&
         !fixture::need_program("convert", "imagemagick").empty();
}

// identify -format FORMAT files...: its standard output.
inline std::string identify(const std::string& format, const std::vector<std::string>& files) {
  std::vector<std::string> argv{tool("identify"), "-format", format};
  argv.insert(argv.end(), files.begin(), files.end());
  return fixture::run_program(argv).out;
}

// The picture as 8-bit RGBA bytes, row by row from the top.
inline std::string rgba(const std::string& file) {
  return fixture::run_program({tool("convert"), file, "-depth", "8", "rgba:-"}).out;
}

}  // namespace magick
