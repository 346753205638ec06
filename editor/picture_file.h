// Saving the picture the bitmaps page shows: PNG or BMP, chosen by the file's extension.
#pragma once
#include <string>

#include "foundation/bitmap.h"
#include "foundation/filedata.h"

namespace navero_edit {

// Writes the bitmap to path through the safe-write path: ".png" (any case) as the PNG
// writer's file (a palette PNG whose tRNS makes entry 0 of a catalogue or raw-view palette
// transparent), ".bmp" as the BMP writer's file; any other name fails with a message.
qo::write_result_t save_picture(const qo::bitmap_t& bitmap, const std::string& path);

}  // namespace navero_edit
