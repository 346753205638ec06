// Saving the picture the bitmaps page shows: indexed PNG (libpng) or BMP, chosen by the file's extension.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/filedata.h"
#include "graphics/bitmap.h"

namespace navero_edit {

// An indexed bitmap (1 byte per pixel, 1 to 256 palette entries, every index
// inside the palette) as a palette PNG; the palette's alpha goes into tRNS, so
// entry 0 of a catalogue or raw-view palette is transparent. None otherwise.
std::optional<std::vector<std::uint8_t>> encode_png_indexed(const qo::bitmap_t& bitmap);

// Writes the bitmap to path through the safe-write path: ".png" (any case) as an
// indexed PNG, ".bmp" as the BMP writer's file; any other name fails with a message.
qo::write_result_t save_picture(const qo::bitmap_t& bitmap, const std::string& path);

}  // namespace navero_edit
