// Game strings, their shown form, and the relative and overlay string tables of the ROM.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/rom_image.h"

namespace navero_edit {

// The string with every line feed shown as backslash, n, space.
std::string shown_text(std::string_view text);
// Prints the shown form to the console (no line end added).
void show_text(std::string_view text);

// N pointers at T followed by the text block at S; entry i lies at S + (p[i] - p[0]).
// A single string is entry 0 of a one-entry table at T (S unused).
struct relative_table_t {
  const char* group;
  const char* name;
  std::int64_t table;
  int count;
  std::int64_t texts;
  bool single = false;
};

// N pointers at T into an overlay whose image at B is loaded at address A.
struct overlay_table_t {
  const char* group;
  const char* heading;  // null: none
  std::int64_t table;
  int count;
  std::int64_t base;
  std::int64_t address;
};

// Every relative table, grouped, in report order.
std::span<const relative_table_t> relative_tables();
std::span<const overlay_table_t> overlay_tables();

// Relative entry i; nullopt for a pointer below the first ("bad offset!").
std::optional<std::string> relative_entry(image_t image, const relative_table_t& table, int i);
// Overlay entry i; empty when its pointer leads out of the image.
std::string overlay_entry(image_t image, const overlay_table_t& table, int i);
// The overlay table holding the names of locations 30-47, and the train table (months).
const overlay_table_t& location_names_table();
const relative_table_t& train_table();

// Report forms: the quoted name, "i: text" lines, and a blank line.
void print_relative_table(image_t image, const relative_table_t& table);
// One shown text and a line feed per entry.
void print_overlay_table(image_t image, const overlay_table_t& table);

}  // namespace navero_edit
