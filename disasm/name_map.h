// Ordered maps from a 32-bit key (usually a 24-bit SNES address) to a name, and overlay scoping.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace qo {

using name_map_t = std::map<std::uint32_t, std::string>;

// The name for key, or nullptr.
inline const std::string* find_name(const name_map_t& map, std::uint32_t key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Adds every overlay entry whose key the global map does not hold yet.
void merge(name_map_t& global, const name_map_t& overlay);
// Erases every key the overlay holds from the global map, whatever its text there.
void unmerge(name_map_t& global, const name_map_t& overlay);

}  // namespace qo
