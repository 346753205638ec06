// The archive carried in the program and the font list loaded from it.
#include "builtin_font.h"
#include "foundation/archive.h"
#include "foundation/font.h"
#include "foundation/system.h"

namespace qo {

const archive_folder_t& builtin_archive() {
  static const archive_folder_t root = [] {
    archive_folder_t folder;
    auto r = read_archive(generated::builtin_archive, folder);
    if (!r) log("built-in archive: %s\n", r.message.c_str());
    return folder;
  }();
  return root;
}

// Built on first use, so any static initialiser may ask for a font safely.
std::deque<font_t>& font_list() {
  static std::deque<font_t> fonts = [] {
    std::deque<font_t> list(2);
    load_font(list[0], builtin_archive());
    load_font(list[1], builtin_archive());
    list[1].name = list[0].name + " fixed";
    list[1].fixed_advance = 8;
    return list;
  }();
  return fonts;
}

namespace {
// The default fonts are read at start-up, before the entry point, in every
// program that uses them.
[[maybe_unused]] const bool fonts_loaded_at_start = (font_list(), true);
}  // namespace

const font_t& default_font() { return font_list()[0]; }
const font_t& fixed_font() { return font_list()[1]; }

}  // namespace qo
