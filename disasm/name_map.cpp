// Overlay scoping of the name maps.
#include "disasm/name_map.h"

namespace qo {

void merge(name_map_t& global, const name_map_t& overlay) {
  for (const auto& [key, text] : overlay) global.emplace(key, text);
}

void unmerge(name_map_t& global, const name_map_t& overlay) {
  for (const auto& entry : overlay) global.erase(entry.first);
}

}  // namespace qo
