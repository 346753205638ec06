// The "Bitmap menu" description: the catalogue's dotted names as a tree of submenus.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace navero_edit {

struct bitmaps_t;

// Children from the 25th on start a new column every 24.
inline constexpr std::size_t bitmap_menu_column = 24;
// A group with this many children or more is shown as a single note instead.
inline constexpr std::size_t bitmap_menu_big_group = 128;

// The description of names[i] = name of entry i (empty: no item), rooted at one
// "bitmaps" header, so that every leaf's item id is its entry number. Sized from
// the text, so any catalogue fits.
std::string bitmap_menu_description(const std::vector<std::string_view>& names);
std::string bitmap_menu_description(const bitmaps_t& catalogue);

}  // namespace navero_edit
