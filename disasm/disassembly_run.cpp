// The run: configuration step, sysops and opcode databases, the region walk with overlay scoping.
#include "disasm/disassembly_run.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "disasm/configuration.h"
#include "disasm/disasm_context.h"
#include "disasm/listing_output.h"
#include "disasm/region_table.h"
#include "foundation/system.h"

namespace qo {
namespace {

// An overlay's own four maps while they are merged into the global ones.
struct overlay_maps_t {
  // The overlay's key under the database root. It is also the text compared against each region's
  // overlay list when deciding whether the overlay stays active.
  std::string name;
  name_map_t data, func, comments, labels;
};

// True when region r names overlay among its non-null entries.
bool lists(const region_t& r, std::string_view overlay) {
  return std::any_of(r.overlays.begin(), r.overlays.end(), [&](const char* o) { return o && overlay == o; });
}

// Loads the overlay's four sections into fresh maps, merges each into the matching global map, and
// keeps them in active. unmerge_overlay later receives exactly the same maps. Only the data and
// func sections are passed the overlay name as their scope.
void merge_overlay(disasm_t& d, const db_t& root, std::vector<overlay_maps_t>& active, const char* name) {
  overlay_maps_t o{name, {}, {}, {}, {}};
  const db_t& section = root.child(name);
  load_section(section.child("data"), std::string_view(name), o.data, &d.reported);
  load_section(section.child("func"), std::string_view(name), o.func, &d.reported);
  load_section(section.child("comments"), std::nullopt, o.comments, &d.reported);
  load_section(section.child("labels"), std::nullopt, o.labels, &d.reported);
  merge(d.data_map, o.data);
  merge(d.func_map, o.func);
  merge(d.comment_map, o.comments);
  merge(d.label_map, o.labels);
  active.push_back(std::move(o));
}

// Reverses merge_overlay by unmerging the very maps that were merged.
void unmerge_overlay(disasm_t& d, const overlay_maps_t& o) {
  unmerge(d.data_map, o.data);
  unmerge(d.func_map, o.func);
  unmerge(d.comment_map, o.comments);
  unmerge(d.label_map, o.labels);
}

// These indices are positions in the regions table. The bios label scope ends after region 9, the
// root labels load at region 10 and are dropped after region 11, so reordering the table needs
// these values updated.
constexpr std::size_t last_bios_region = 9;     // "bios.code9"
constexpr std::size_t root_region = 10;         // "root"
constexpr std::size_t root_native_region = 11;  // "root.native"

}  // namespace

void walk_regions(disasm_t& d, const db_t& root, region_visitor_t& visitor) {
  std::vector<overlay_maps_t> active;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const region_t& r = regions[i];
    visitor.before(r);
    // The bios labels go straight into label_map before the first region and stay there until the
    // clear after the last bios region.
    if (i == 0) load_section(root.child("bios").child("labels"), std::nullopt, d.label_map, &d.reported);
    if (i == root_region) {
      load_section(root.child("root").child("comments"), std::nullopt, d.comment_map, &d.reported);
      load_section(root.child("root").child("labels"), std::nullopt, d.label_map, &d.reported);
    }
    for (const char* overlay : r.overlays) {
      if (!overlay) continue;
      // An overlay still active from the previous region is not loaded again, so its entries are
      // never merged twice.
      bool merged = std::any_of(active.begin(), active.end(), [&](const auto& o) { return o.name == overlay; });
      if (!merged) merge_overlay(d, root, active, overlay);
    }

    visitor.visit(d, r);

    // Runs after the visit, so every region from 10 on decodes with the cleared labels and this
    // data bank.
    if (i == last_bios_region) {
      d.label_map.clear();
      d.cpu.db = 0x7E;
    }
    if (i == root_native_region) d.label_map.clear();
    // An overlay leaves after the last consecutive region that lists it, innermost first.
    for (std::size_t k = active.size(); k-- > 0;) {
      // On the last region there is no next region, so every active overlay is unmerged.
      if (i + 1 < regions.size() && lists(regions[i + 1], active[k].name)) continue;
      unmerge_overlay(d, active[k]);
      active.erase(active.begin() + std::ptrdiff_t(k));
    }
  }
}

namespace {

// The run's own use of the walk: the heading on the console, then the region's listing files.
struct listing_writer_t : region_visitor_t {
  // Indents the heading by heading_tabs tab characters.
  void before(const region_t& r) override {
    if (r.heading) print("%s%s\n", std::string(std::size_t(r.heading_tabs), '\t').c_str(), r.heading);
  }
  void visit(disasm_t& d, const region_t& r) override {
    // Native regions are decoded as CPU code; every other kind goes to the bytecode writer.
    if (r.kind == region_kind_t::native) write_native_region(d, r.name, r.offset, r.length, r.address);
    else write_bytecode_region(d, r.name, r.offset, r.length, r.address);
  }
};

}  // namespace

// The steps must run in order: configuration fills the maps, then write_sysops fills sysop_map and
// adds to func_map, then the walk uses both.
disasm_run_result_t run_disassembly(std::span<const std::uint8_t> rom, db_t& db, const std::string& db_location,
                                    const std::string& folder_in) {
  print("loading disassembler configuration\n");
  std::string folder = folder_in;
  // Both separators count, so "out\\" stays as it is and "out" becomes "out/". An empty folder
  // stays empty.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  // The decoders hold references to this context's options and maps, so the context stays at one
  // heap address for the whole run.
  auto d = std::make_unique<disasm_t>(rom, folder);
  const db_t& root = load_configuration(*d, db, db_location);

  print("generating sysop and vmop maps\n");
  write_sysops(rom, d->func_map, d->sysop_map, folder, &d->failed_writes);
  d->vm.sysop_map = &d->sysop_map;
  write_vm_op_db(rom, folder, &d->failed_writes);

  print("disassembly:\n");
  listing_writer_t writer;
  walk_regions(*d, root, writer);

  // Written after the walk, once every region has been visited.
  write_function_references(*d);
  print("disassembly complete.\n");
  print("\n");
  // The failures are moved out; the context is destroyed when the function returns.
  return {std::move(d->failed_writes)};
}

}  // namespace qo
