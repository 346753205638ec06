// Fixture builder: the provinces map and the magic group names.
#include "tests/support/fixture_pages.h"

#include <cmath>
#include <deque>

#include "tests/support/fixture_game.h"

namespace fixture {

namespace {

// The province seed points of the map, provinces 0 to 29.
constexpr int seeds[30][2] = {
    {204, 32},  {186, 52},  {202, 58}, {180, 68}, {180, 86}, {162, 70}, {162, 86},  {162, 100}, {180, 100}, {142, 92},
    {140, 108}, {124, 108}, {132, 74}, {120, 94}, {114, 80}, {108, 90}, {104, 110}, {98, 90},   {88, 76},   {94, 102},
    {84, 114},  {78, 84},   {56, 66},  {58, 82},  {40, 76},  {44, 98},  {66, 104},  {26, 96},   {12, 90},   {16, 112},
};
constexpr double land_reach = 15.0;   // land lies this close to a seed
constexpr double border_width = 2.0;  // border where the two nearest seeds are about as near

struct map_t {
  std::vector<std::uint8_t> pixels;
  std::vector<std::int8_t> provinces;
};

// Voronoi cells of the seeds, cut to the land, with borders between neighbours; land that
// its seed cannot reach becomes border, so each province is exactly its seed's area.
map_t make_map() {
  const std::size_t n = std::size_t(map_width) * map_height;
  map_t m{std::vector<std::uint8_t>(n, map_sea), std::vector<std::int8_t>(n, -1)};
  std::vector<std::int8_t> cell(n, -1);
  for (int y = 0; y < map_height; ++y) {
    for (int x = 0; x < map_width; ++x) {
      double d1 = 1e9, d2 = 1e9;
      int best = -1;
      for (int i = 0; i < 30; ++i) {
        double d = std::hypot(x - seeds[i][0], y - seeds[i][1]);
        if (d < d1) {
          d2 = d1;
          d1 = d;
          best = i;
        } else if (d < d2) {
          d2 = d;
        }
      }
      std::size_t k = std::size_t(y) * map_width + std::size_t(x);
      if (d1 > land_reach) continue;
      if (d2 - d1 < border_width) {
        m.pixels[k] = map_border;
      } else {
        m.pixels[k] = map_land;
        cell[k] = std::int8_t(best);
      }
    }
  }
  for (int i = 0; i < 30; ++i) {
    std::deque<std::pair<int, int>> queue{{seeds[i][0], seeds[i][1]}};
    m.provinces[std::size_t(seeds[i][1]) * map_width + std::size_t(seeds[i][0])] = std::int8_t(i);
    while (!queue.empty()) {
      auto [x, y] = queue.front();
      queue.pop_front();
      const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : step) {
        int nx = x + s[0], ny = y + s[1];
        if (nx < 0 || ny < 0 || nx >= map_width || ny >= map_height) continue;
        std::size_t k = std::size_t(ny) * map_width + std::size_t(nx);
        if (m.pixels[k] != map_land || m.provinces[k] >= 0) continue;
        m.provinces[k] = std::int8_t(i);
        queue.push_back({nx, ny});
      }
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (m.pixels[k] == map_land && m.provinces[k] < 0) m.pixels[k] = map_border;
  }
  // A corner of palette entry 0, which shows as opaque black.
  for (int y = map_height - 6; y < map_height; ++y) {
    for (int x = 0; x < 6; ++x) m.pixels[std::size_t(y) * map_width + std::size_t(x)] = map_blank;
  }
  return m;
}

const map_t& the_map() {
  static const map_t m = make_map();
  return m;
}

}  // namespace

const std::vector<std::uint8_t>& map_pixels() { return the_map().pixels; }
const std::vector<std::int8_t>& map_provinces() { return the_map().provinces; }

std::array<std::uint16_t, 16> map_palette_words() {
  auto word = [](int r, int g, int b) { return std::uint16_t(r | g << 5 | b << 10); };
  return {word(0, 0, 0),   word(4, 10, 24),  word(27, 27, 27), word(8, 6, 4),   word(30, 4, 4),  word(4, 28, 6),
          word(6, 8, 30),  word(30, 28, 2),  word(28, 4, 28),  word(2, 26, 26), word(31, 16, 2), word(16, 2, 31),
          word(12, 20, 8), word(20, 12, 16), word(31, 31, 20), word(10, 31, 18)};
}

const std::array<std::string, 3>& magic_group_names() {
  static const std::array<std::string, 3> names{"Ninja Arts", "Prayers", "Sorcery"};
  return names;
}

void add_magic_groups(std::vector<std::uint8_t>& image) {
  std::vector<std::string> entries(12);
  for (std::size_t g = 0; g < 3; ++g) {
    entries[4 * g] = magic_group_names()[g];
    for (std::size_t k = 1; k < 4; ++k) entries[4 * g + k] = magic_group_names()[g] + " " + std::to_string(k);
  }
  put_relative_table(image, magic_groups_at, magic_group_texts_at, entries);
}

}  // namespace fixture
