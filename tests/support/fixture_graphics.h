// Fixture builder, graphics part: the code tables, tile bytes, palettes and the 44 compressed streams.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/fixture.h"

namespace fixture {

// The fixture's prefix code, written at the bank $00 table offsets:
//   lengths (after a 0 bit): 1x -> 2..3, 01xx -> 4..7, 001xxx -> 8..15,
//   000 + 8 bits -> 16..127, 0000000 + 7 bits -> 128..254 (and the end code);
//   a single 1 bit is length 1.
//   distances: 000xx.. near 0..7, 01/10 + 6 bits near 8..135, far classes
//   011..111 for 128..4095.
void write_code_tables(std::vector<std::uint8_t>& image);

// 4-plane tiles cut in row order from a picture-like index image `columns`
// cells wide: bands, shapes and some noise (more with a higher detail, 0..3).
std::vector<std::uint8_t> picture_tiles(rng_t& rng, int columns, int tiles, int detail);
// 4-plane tiles cut in row order from pixel indices (0..15) `columns` cells wide.
std::vector<std::uint8_t> planar_tiles(std::span<const std::uint8_t> pixels, int columns, int tiles);

// Where add_graphics put each compressed picture's stream, in listing order.
struct stream_placement_t {
  std::uint32_t address = 0;  // SNES address
  std::uint32_t room = 0;     // bytes free up to the next picture, stream or image end
  std::uint32_t size = 0;     // stream bytes written
  std::uint32_t decoded = 0;  // bytes the stream decodes to
};
std::vector<stream_placement_t> stream_placements(std::span<const std::uint8_t> image);

}  // namespace fixture
