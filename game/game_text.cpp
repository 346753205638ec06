// Game strings and the string tables.
#include "game/game_text.h"

#include "foundation/system.h"

namespace navero_edit {

namespace {

// clang-format off
constexpr relative_table_t relative_table_list[] = {
  // group     name                     T        N   S
  {"root",   "character_classes",     0xBA88,  19, 0xBAAE},
  {"covl7",  "game_flags",            0x2891F, 18, 0x28943},
  {"covl7",  "character_ai_command",  0x28AC6,  8, 0x28AD6},
  {"covl7",  "locations",             0x28B06, 18, 0x28B2A},
  {"covl7",  "castle_inn_tea",        0x28BA2,  3, 0x28BA8},
  {"covl7",  "traits",                0x28BC3, 14, 0x28BDF},
  {"covl7",  "province_ai_command",   0x28D4F,  4, 0x28D57},
  {"covl7",  "province_ai_algorithm", 0x28D75,  7, 0x28D83},
  {"covl7",  "scenario_version",      0x28EF5,  2, 0x28EF9},
  {"msovl0", "meet",                  0x467B6,  4, 0x467BE},
  {"msovl0", "introduction",          0x46811,  4, 0x46819},
  {"msovl0", "dont_hurt_me",          0x46886,  1, 0, true},
  {"msovl0", "attacked",              0x468AC,  4, 0x468B4},
  {"msovl1", "name",                  0x46E8E,  3, 0x46E94},
  {"msovl1", "move",                  0x46EF7,  3, 0x46EFD},
  {"msovl1", "attack",                0x46F5B,  3, 0x46F61},
  {"msovl1", "flee",                  0x46FA8,  1, 0, true},
  {"msovl1", "seek_work",             0x46FC0,  6, 0x46FCC},
  {"msovl1", "work",                  0x470A4,  4, 0x470AC},
  {"msovl1", "train",                 0x47158, 19, 0x4717E},
  {"msovl1", "wait",                  0x472CA, 10, 0x472DE},
  {"msovl1", "info",                  0x47490, 11, 0x474A6},
  {"msovl1", "vesk",                  0x47664, 15, 0x47682},
  {"msovl1", "dislike",               0x4791A,  4, 0x47922},
  {"ms2ovl", "enlist",                0x47E88,  6, 0x47E94},
  {"ms2ovl", "talk",                  0x47F48, 10, 0x47F5C},
  {"ms2ovl", "attack",                0x4805C,  5, 0x48066},
  {"ms5ovl", "info1",                 0x4A3C3,  5, 0x4A3CD},
};

// An entry's text lies at base + (p - address): the pointer is an address inside the loaded
// overlay, and subtracting the load address gives its offset from the overlay's image in the ROM.
// Tables of one group share B and A.
constexpr overlay_table_t overlay_table_list[] = {
  // group      heading                              T        N   B        A
  {"mmovl0",  "### locations ###\n",                 0x425F0, 18, 0x41D68, 0xA400},
  {"mmovl0",  "### types ###\n",                     0x426BE, 12, 0x41D68, 0xA400},
  {"opening", "### text0_addr ###\n",                0x5FDA8,  4, 0x5E9E0, 0x6000},
  {"opening", "### text1_addr ###\n",                0x5FE04, 20, 0x5E9E0, 0x6000},
  {"opening", "### text2_addr ###\n",                0x5FE30, 18, 0x5E9E0, 0x6000},
  {"opening", "### text3_addr ###\n",                0x5FE54,  4, 0x5E9E0, 0x6000},
  {"opening", "### text4_addr ###\n",                0x60131, 22, 0x5E9E0, 0x6000},
  {"endovl",  nullptr,                               0x62A76,  8, 0x60D48, 0x6000},
  {"endovl",  "\n### \"magic\" game: ###\n",         0x62AF8, 23, 0x60D48, 0x6000},
  {"endovl",  "\n### \"normal\" game: ###\n",        0x62CB3, 25, 0x60D48, 0x6000},
  {"endovl",  "\n### shared closing: ###\n",         0x62E7A, 17, 0x60D48, 0x6000},
};
// clang-format on
static_assert(std::size(relative_table_list) == 28);
// location_names_table and train_table take fixed indices 0 and 19 of these lists, so inserting or
// reordering entries changes what they return.
static_assert(std::size(overlay_table_list) == 11);

}  // namespace

// Each line feed grows by two characters, so the reserve is only a lower bound; e.g. "a\nb"
// becomes a, backslash, n, space, b.
std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += "\\n ";
    else out += c;
  }
  return out;
}

void show_text(std::string_view text) { qo::print_text(shown_text(text)); }

// Both lists are returned as views of static arrays, valid for the program's lifetime.
std::span<const relative_table_t> relative_tables() { return relative_table_list; }
std::span<const overlay_table_t> overlay_tables() { return overlay_table_list; }
const overlay_table_t& location_names_table() { return overlay_table_list[0]; }
const relative_table_t& train_table() { return relative_table_list[19]; }

// The caller keeps i below table.count; nothing here checks it.
std::optional<std::string> relative_entry(image_t image, const relative_table_t& table, int i) {
  if (table.single) return image_string(image, table.table);
  // Pointers are read as 16-bit values and only their distance from pointer 0 is used, so entry 0
  // always starts at texts; e.g. p[0] = 0x1000 and p[3] = 0x1025 put entry 3 at texts + 0x25.
  int p = image_u16(image, table.table + 2 * std::int64_t(i));
  int p0 = image_u16(image, table.table);
  if (p - p0 < 0) return std::nullopt;
  std::int64_t at = table.texts + (p - p0);
  // The start byte is checked with image_has, so an offset that runs past the image gives nullopt
  // instead of a string.
  if (!image_has(image, at, 1)) return std::nullopt;
  return image_string(image, at);
}

std::string overlay_entry(image_t image, const overlay_table_t& table, int i) {
  // Worked example for the location names table: a pointer of 0xA412 gives 0x41D68 + 0x12 =
  // 0x41D7A.
  int p = image_u16(image, table.table + 2 * std::int64_t(i));
  return image_string(image, table.base + (p - table.address));
}

void print_relative_table(image_t image, const relative_table_t& table) {
  qo::print("\"%s\"\n", table.name);
  // Index and text share one line; show_text turns embedded line feeds into visible \n, so each
  // entry stays on its own line.
  for (int i = 0; i < table.count; ++i) {
    qo::print("%i: ", i);
    auto text = relative_entry(image, table, i);
    if (text) show_text(*text);
    else qo::print_text("bad offset!");
    qo::print_text("\n");
  }
  qo::print_text("\n");
}

void print_overlay_table(image_t image, const overlay_table_t& table) {
  // Entries print without indices or a heading; print_string_report prints the table's heading
  // first.
  for (int i = 0; i < table.count; ++i) {
    show_text(overlay_entry(image, table, i));
    qo::print_text("\n");
  }
}

}  // namespace navero_edit
