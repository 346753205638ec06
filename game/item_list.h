// The item list of a ROM: its equipment by group, then the other items.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace navero_edit {

struct item_entry_t {
  int index = 0;  // item number
  std::string name;
  bool operator==(const item_entry_t&) const = default;
};

struct item_group_t {
  std::string name;  // "Helmet", "Armor", "Weapon", "Ranged", "Charm", "Item"
  std::vector<item_entry_t> entries;
  bool operator==(const item_group_t&) const = default;
};

// The five equipment groups in type order and the items after the equipment;
// no group without an image.
std::vector<item_group_t> build_item_list(std::span<const std::uint8_t> image);

}  // namespace navero_edit
