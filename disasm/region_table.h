// The fixed table of the 74 code regions of a run, in the order they are disassembled.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace qo {

enum class region_kind_t { native, bytecode };

struct region_t {
  int heading_tabs;     // tab characters before the heading
  const char* heading;  // console line printed before the region, or nullptr
  const char* name;     // listing file name and, for overlays, configuration section
  region_kind_t kind;
  std::size_t offset;  // image offset
  std::size_t length;
  std::uint32_t address;                // where the code runs
  std::array<const char*, 4> overlays;  // overlays merged while the region is disassembled
};

constexpr int region_count = 74;
extern const std::array<region_t, region_count> regions;

}  // namespace qo
