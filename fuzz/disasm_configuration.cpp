// Fuzzes the configuration loader: database text into the name maps, overlay merge and unmerge.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "disasm/configuration.h"
#include "disasm/disasm_context.h"
#include "foundation/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Swallows console output for the whole run, so loader messages stay out of the fuzzer's output.
  qo::output_capture_t quiet;
  qo::db_t db("navero");
  db.load_text(std::string_view(reinterpret_cast<const char*>(data), size));
  const qo::db_t& root = qo::configuration_root(db);
  qo::error_list_t reported;
  qo::name_map_t maps[4];
  const char* sections[] = {"snes", "bios", "vm", "root", "state", "iovl", "movl"};
  for (const char* s : sections)
    for (const char* part : {"data", "func", "comments", "labels"})
      qo::load_section(root.child(s).child(part), s, maps[part[0] % 4], &reported);
  qo::load_section(root.child("comments"), std::nullopt, maps[0], &reported);
  qo::name_map_t overlay;
  qo::load_section(root.child("movl").child("func"), "movl", overlay, &reported);
  // No section part above lands in maps[1], so the merge and unmerge run on an empty map and the
  // movl overlay alone.
  qo::merge(maps[1], overlay);
  qo::unmerge(maps[1], overlay);
  // Every top-level child name goes to parse_key unfiltered.
  for (const auto& child : root.children()) qo::parse_key(child->name);
  return 0;
}
