// Fuzz: any bytes as the labels command's database, through its whole pipeline on the
// synthetic cartridge: the configuration root, the names of the run (with each overlay in
// scope in turn), and both label file forms. Every name of the sym form must be unique.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/configuration.h"
#include "disasm/label_file.h"
#include "disasm/label_names.h"
#include "foundation/db.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"

namespace {

// The name each line of the sym form gives, after its first space.
void check_unique(const std::string& text, qo::label_format_t format) {
  std::istringstream in(text);
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    if (format == qo::label_format_t::sym) {
      if (line == "[labels]") continue;
      if (!seen.insert(line.substr(line.find(' ') + 1)).second) __builtin_trap();
    }
  }
}

// The cartridge's tables and code: what the run decodes (its pictures would only slow the start).
const std::vector<std::uint8_t>* rom = nullptr;
const std::vector<std::string>* overlays = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto* image = new std::vector<std::uint8_t>(fixture::rom_bytes, 0);
  fixture::rng_t rng(1);
  fixture::add_game_tables(*image, rng);
  fixture::add_code(*image, rng);
  fixture::write_header(*image);
  rom = image;
  auto* names = new std::vector<std::string>(qo::overlay_names());
  names->insert(names->begin(), "");
  overlays = names;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& overlay = (*overlays)[data[0] % overlays->size()];
  qo::output_capture_t quiet;
  qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
  qo::db_t db("navero");
  qo::db_load_report_t report;
  db.load_text({reinterpret_cast<const char*>(data + 1), size - 1}, &report);
  auto names = qo::collect_names(*rom, qo::configuration_root(db), overlay);
  for (auto format : {qo::label_format_t::mlb, qo::label_format_t::sym}) {
    check_unique(qo::label_file_text(names, format, rom->size()), format);
  }
  return 0;
}
