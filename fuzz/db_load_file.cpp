// Fuzz: load_file with include expansion over a small folder of files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/db.h"
#include "foundation/filedata.h"

namespace {
std::string folder() {
  // Built once per process: a.txt and b.txt include each other, and c.txt includes main.txt twice,
  // so inputs that include them reach include cycles and repeated includes. If mkdtemp fails, the
  // files go to /tmp/ itself.
  static std::string dir = [] {
    char pattern[] = "/tmp/navero-fuzz-db-XXXXXX";
    std::string d = ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
    auto put = [&](const char* name, std::string_view text) { qo::file_write(text.data(), text.size(), d + name); };
    put("a.txt", "a=1;\n#include \"b.txt\"\n");
    put("b.txt", "b{c=\"x y\";}\n#include \"a.txt\"\n");
    put("c.txt", "#include \"main.txt\"\n#include \"main.txt\"\n");
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input overwrites main.txt, the file c.txt includes. If the write fails, the input is
  // skipped.
  std::string path = folder() + "main.txt";
  if (!qo::file_write(data, size, path)) return 0;
  qo::db_t root("navero");
  root.load_file(path);
  root.to_text();
  return 0;
}
