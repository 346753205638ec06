// The item list behind the editor's item choices.
#include "game/item_list.h"

#include "game/game_tables.h"

namespace navero_edit {

namespace {

// Item records 0-94 are the equipment records of the same index; records 95-137 are plain items.
constexpr int equipment_count = 95;

}  // namespace

std::vector<item_group_t> build_item_list(std::span<const std::uint8_t> image) {
  std::vector<item_group_t> groups;
  if (image.empty()) return groups;
  static constexpr const char* group_names[] = {"Helmet", "Armor", "Weapon", "Ranged", "Charm"};
  for (int type = 0; type < 5; ++type) {
    item_group_t& group = groups.emplace_back(item_group_t{group_names[type], {}});
    // Each group scans all 95 equipment records, so a record whose type is 5-7 lands in no group,
    // and within a group entries keep index order.
    for (int i = 0; i < equipment_count; ++i) {
      if (read_equipment(image, i).type == type) group.entries.push_back({i, item_name(image, i)});
    }
  }
  item_group_t& items = groups.emplace_back(item_group_t{"Item", {}});
  for (int i = equipment_count; i < tables::items.count; ++i) items.entries.push_back({i, item_name(image, i)});
  return groups;
}

}  // namespace navero_edit
