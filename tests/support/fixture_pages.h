// Fixture builder, editor pages part: the provinces map picture with its palette, and the magic group names.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace fixture {

constexpr int map_width = 224, map_height = 136;
constexpr std::size_t map_palette_at = 0x158A0;
// Palette entries of the map picture: 0 is left black (value 0), 1 sea, 2 land (0xFFDEDEDE), 3 border.
constexpr std::uint8_t map_blank = 0, map_sea = 1, map_land = 2, map_border = 3;

// The map picture's palette indices, row by row (224 x 136).
const std::vector<std::uint8_t>& map_pixels();
// For every pixel, the province whose area (four-connected land around its seed) holds it, or -1.
const std::vector<std::int8_t>& map_provinces();
// The 16 colour words at 0x158A0: distinct colours, entry 2 is 0xDEDEDE.
std::array<std::uint16_t, 16> map_palette_words();

// Magic group names: the relative table at 0x26464 (texts at 0x2647C), entry 4 x group.
constexpr std::size_t magic_groups_at = 0x26464, magic_group_texts_at = 0x2647C;
const std::array<std::string, 3>& magic_group_names();
void add_magic_groups(std::vector<std::uint8_t>& image);

}  // namespace fixture
