// The option text of the item dropboxes, from the data owner's item list.
#pragma once
#include <string>
#include <vector>

#include "game/item_list.h"

namespace navero_edit {

// "-=255," then one group per item group, a column break every 16 entries; "-=255,0,"
// without a list. Cut to what a 4096-byte buffer holds with its zero byte.
std::string item_option_text(const std::vector<item_group_t>& list);

}  // namespace navero_edit
