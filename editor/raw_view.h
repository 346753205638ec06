// The bitmaps page's raw view: ROM bytes decoded as a tile grid under a working palette.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "foundation/bitmap.h"
#include "graphics/palette.h"

namespace navero_edit {

// The slider values the raw view reads (all integers).
struct raw_settings_t {
  // Tiles: page of W x H tiles, first tile, bytes added, grid size, planes (1 to 8).
  int index = 0, address = 0, offset = 0, width = 3, height = 12, planes = 4;
  // Palette: palette number added, 1-based palette number (0: grayscale), colours
  // added, one byte added, swapped bytes, red and blue exchanged.
  int palette_index = 0, palette_address = 0, palette_offset = 0, odd = 0, endian = 0, rgb = 0;

  int tile_bytes() const { return planes * 8; }
  std::int64_t tiles_shown() const { return std::int64_t(width) * height; }
};

// Byte address of the 16 colour words, or none for the grayscale ramp: palette
// number below 1, or an address outside the image (before its start as well as
// past its end).
std::optional<std::int64_t> raw_palette_address(const raw_settings_t& s, std::size_t image_size);

// The working palette: the colour cube with entries 0-15 from the ROM or the ramp.
qo::gfx::palette256_t raw_palette(std::span<const std::uint8_t> image, const raw_settings_t& s);

// The byte address the settings name, before any clamping (the tile address field).
std::int64_t raw_tile_address(const raw_settings_t& s);
// Where the grid's first tile is read: the address made 0 when negative and pulled
// back so the whole grid lies inside the image.
std::int64_t raw_start_address(const raw_settings_t& s, std::size_t image_size);

// Sizes raw to W x 8 by H x 8 indexed pixels with the palette and decodes the grid.
// False (raw untouched) without an image or with planes outside 1 to 8.
bool draw_raw_view(std::span<const std::uint8_t> image, const raw_settings_t& s, const qo::gfx::palette256_t& palette,
                   qo::bitmap_t& raw);

}  // namespace navero_edit
