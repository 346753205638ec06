// Name collection for label files: a region visitor over the run's walk that keeps the maps'
// names and the passes' generated labels of the regions in scope.
#include "disasm/label_names.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "disasm/configuration.h"
#include "disasm/disassembly_run.h"
#include "disasm/listing_output.h"
#include "disasm/region_table.h"

namespace qo {

location_t locate(std::uint32_t address, std::size_t rom_size) {
  const std::uint32_t bank = (address >> 16) & 0xFF, a = address & 0xFFFF;
  const bool system_bank = (bank & 0x7F) < 0x40;  // banks $00-$3F and $80-$BF
  if (bank == 0x7E || bank == 0x7F) return {memory_t::work_ram, address - 0x7E0000};
  if (system_bank && a < 0x2000) return {memory_t::work_ram, a};
  if (system_bank && ((a >= 0x2100 && a < 0x2200) || (a >= 0x4000 && a < 0x4400))) return {memory_t::hw_register, a};
  if (a >= 0x8000) {
    std::uint32_t offset = (bank & 0x7F) * 0x8000 + (a - 0x8000);
    if (offset < rom_size) return {memory_t::prg_rom, offset};
    return {};
  }
  if (bank >= 0x70 && bank < 0x7E) return {memory_t::save_ram, (bank - 0x70) * 0x8000 + a};
  return {};
}

std::vector<std::string> overlay_names() {
  std::vector<std::string> names;
  for (const region_t& r : regions)
    for (const char* o : r.overlays)
      if (o && std::find(names.begin(), names.end(), o) == names.end()) names.emplace_back(o);
  return names;
}

namespace {

// The overlay a region belongs to: the innermost one merged for it, or none for resident code.
const char* innermost_overlay(const region_t& r) {
  const char* last = nullptr;
  for (const char* o : r.overlays)
    if (o) last = o;
  return last;
}

struct span_t {
  std::uint32_t from, to;  // run addresses [from, to)
  bool holds(std::uint32_t a) const { return a >= from && a < to; }
};

struct collector_t : region_visitor_t {
  std::vector<std::string> scope;  // overlays whose regions are collected
  std::span<const std::uint8_t> rom;
  std::map<std::pair<std::uint32_t, name_kind_t>, std::string> named;  // first name wins
  std::set<std::pair<std::uint32_t, std::string>> generated;
  std::vector<std::pair<std::uint32_t, std::string>> emitted;
  std::vector<span_t> in_scope, out_of_scope;

  bool collects(const region_t& r) const {
    const char* overlay = innermost_overlay(r);
    return !overlay || std::find(scope.begin(), scope.end(), overlay) != scope.end();
  }

  void keep(const name_map_t& map, name_kind_t kind) {
    for (const auto& [address, text] : map) named.try_emplace({address, kind}, text);
  }

  void visit(disasm_t& d, const region_t& r) override {
    const bool collect = collects(r);
    (collect ? in_scope : out_of_scope).push_back({r.address, r.address + std::uint32_t(r.length)});
    if (collect) {
      keep(d.func_map, name_kind_t::function);
      keep(d.label_map, name_kind_t::label);
      keep(d.comment_map, name_kind_t::comment);
      keep(d.data_map, name_kind_t::data);
    }
    // Every region's pass runs: decoder flags and labels carry over from region to region.
    emitted.clear();
    d.generated_labels = collect ? &emitted : nullptr;
    std::string text;
    region_pass(d, r.kind, r.offset, r.length, r.address, text);
    d.generated_labels = nullptr;
    d.unnamed_functions.clear();
    for (const auto& [address, label] : emitted) {
      // Several forward labels of one address come as one listing entry.
      std::size_t from = 0;
      while (from <= label.size()) {
        std::size_t to = label.find(":\n", from);
        if (to == std::string::npos) to = label.size();
        if (to > from) generated.emplace(address, label.substr(from, to - from));
        from = to + 2;
      }
    }
  }

  // Work-RAM addresses of out-of-scope overlays are shared: nothing is named there. Data
  // names are kept where the CPU reads the cartridge, a register or a region in scope.
  bool wanted(std::uint32_t address, name_kind_t kind) const {
    auto holds = [&](const span_t& s) { return s.holds(address); };
    if (std::any_of(in_scope.begin(), in_scope.end(), holds)) return true;
    if (std::any_of(out_of_scope.begin(), out_of_scope.end(), holds)) return false;
    if (kind != name_kind_t::data) return true;
    memory_t m = locate(address, rom.size()).memory;
    return m == memory_t::prg_rom || m == memory_t::hw_register;
  }

  std::vector<known_name_t> names() const {
    std::vector<known_name_t> out;
    for (const auto& [key, text] : named)
      if (wanted(key.first, key.second)) out.push_back({key.first, key.second, text});
    for (const auto& [address, text] : generated)
      if (wanted(address, name_kind_t::generated)) out.push_back({address, name_kind_t::generated, text});
    std::stable_sort(out.begin(), out.end(), [](const known_name_t& a, const known_name_t& b) {
      return a.address != b.address ? a.address < b.address : a.kind < b.kind;
    });
    return out;
  }
};

}  // namespace

std::vector<known_name_t> collect_names(std::span<const std::uint8_t> rom, const db_t& root, std::string_view overlay) {
  collector_t c;
  c.rom = rom;
  if (!overlay.empty()) {
    for (const region_t& r : regions) {
      if (overlay != r.name) continue;
      for (const char* o : r.overlays)
        if (o) c.scope.emplace_back(o);
    }
  }
  auto d = std::make_unique<disasm_t>(rom);
  populate_maps(*d, root);
  walk_regions(*d, root, c);
  return c.names();
}

}  // namespace qo
