// The catalogue of the game's 586 named pictures, cut and decoded from the ROM image.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/bitmap.h"

namespace navero_edit {

struct bitmaps_t {
  static constexpr std::int32_t entries = 586;
  static constexpr std::int32_t initial_capacity = 1024;

  std::vector<std::unique_ptr<qo::bitmap_t>> slots;  // empty slots are null
  std::int32_t count = 0;                            // entries built; 0: not built

  std::int32_t capacity() const { return std::int32_t(slots.size()); }
  // Entry i, or null outside 0..count-1.
  const qo::bitmap_t* at(std::int32_t i) const { return i >= 0 && i < count ? slots[std::size_t(i)].get() : nullptr; }
  qo::bitmap_t* at(std::int32_t i) { return i >= 0 && i < count ? slots[std::size_t(i)].get() : nullptr; }

  // Number of the first entry whose name begins with text, or -1 (and a debug-log line).
  std::int32_t operator[](const char* text) const;
  std::int32_t operator[](const std::string& text) const { return (*this)[text.c_str()]; }

  // Fills an empty catalogue from the 1 MiB image, printing the group lines.
  // Refuses (false) when it already holds entries.
  bool build(std::span<const std::uint8_t> image);
};

}  // namespace navero_edit

namespace qo::gfx {

// Name (record field, up to 16 bytes) of the first monster record carrying a
// combat sprite number; none when no record does.
std::optional<std::string> combat_monster_name(std::span<const std::uint8_t> image, int sprite);

}  // namespace qo::gfx
