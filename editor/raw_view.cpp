// The raw view's palette step, addresses and tile grid.
#include "editor/raw_view.h"

#include <algorithm>

#include "graphics/tiles.h"

namespace navero_edit {

std::optional<std::int64_t> raw_palette_address(const raw_settings_t& s, std::size_t image_size) {
  // Palette number 0 (or below) selects the grayscale ramp.
  if (s.palette_address < 1) return std::nullopt;
  // Each palette number steps 16 colour words (32 bytes), each colour 2 bytes, odd one byte, and
  // palette 1 starts at 0: palette_address 2, offset 3, odd 1 gives (2 * 16 + 3) * 2 + 1 - 32 =
  // 39.
  const std::int64_t c = (std::int64_t(s.palette_index + s.palette_address) * 16 + s.palette_offset) * 2 + s.odd - 32;
  // A negative offset (palette 1 with a negative colour offset) would read before the image.
  if (c < 0 || c >= std::int64_t(image_size)) return std::nullopt;
  return c;
}

qo::gfx::palette256_t raw_palette(std::span<const std::uint8_t> image, const raw_settings_t& s) {
  const std::optional<std::int64_t> c = raw_palette_address(s, image.size());
  if (!c) return qo::gfx::working_palette();
  return qo::gfx::working_palette(image, std::size_t(*c), {s.endian != 0, s.rgb != 0});
}

std::int64_t raw_tile_address(const raw_settings_t& s) {
  // With 4 planes each tile is 32 bytes; a 3 x 12 grid shows 36 tiles, so page index 1 starts at
  // 32 * 36 = 1152 before address and offset are added.
  return std::int64_t(s.tile_bytes()) * (std::int64_t(s.index) * s.tiles_shown() + s.address) + s.offset;
}

std::int64_t raw_start_address(const raw_settings_t& s, std::size_t image_size) {
  const std::int64_t last = std::int64_t(image_size) - s.tiles_shown() * s.tile_bytes();
  // When the image is smaller than the grid, last is negative and the outer max makes the start 0:
  // a 1000-byte image and a 1152-byte grid read from 0.
  return std::max<std::int64_t>(0, std::min(std::max<std::int64_t>(0, raw_tile_address(s)), last));
}

bool draw_raw_view(std::span<const std::uint8_t> image, const raw_settings_t& s, const qo::gfx::palette256_t& palette,
                   qo::bitmap_t& raw) {
  if (image.empty() || s.planes < 1 || s.planes > 8 || s.width < 1 || s.height < 1) return false;
  // If the bitmap can't be sized, nothing is decoded and false is returned.
  if (!raw.size(s.width * 8, s.height * 8, 1)) return false;
  raw.palette.assign(palette.begin(), palette.end());
  const std::size_t start = std::size_t(raw_start_address(s, image.size()));
  // Bounded by the image: tiles past its end show index 0.
  const qo::gfx::tile_source_t source{image.subspan(std::min(start, image.size())), s.planes};
  qo::gfx::place_tile_grid(source, 0, s.width, s.height, raw);
  return true;
}

}  // namespace navero_edit
