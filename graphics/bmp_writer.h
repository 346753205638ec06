// BMP files of bitmaps: the indexed form (1, 4 or 8 bits with a colour table) and the 32-bit form.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/bitmap.h"

namespace qo::gfx {

// The indexed form when the bitmap has a palette (bits by palette size: up to
// 2 entries 1 bit, 16 entries 4 bits, else 8 bits with at most 256 entries),
// the 32-bit form otherwise. Rows bottom-up, each padded to 4 bytes. None when
// the bitmap has no pixels or the file would pass 4 GiB.
std::optional<std::vector<std::uint8_t>> encode_bmp(const bitmap_t& bitmap);

}  // namespace qo::gfx
