// The dropbox description language: segments, item ids, directives, conditions and the
// column layout of one popup, as plain data (no elements, no window).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qo::gui {

// The six delimiters: "," "{" "}" "=" "[" "]".
constexpr bool is_menu_delimiter(char c) {
  return c == ',' || c == '{' || c == '}' || c == '=' || c == '[' || c == ']';
}

// Decimal reading as the language does it: optional blanks and sign, then digits up to the
// first non-digit; no digits reads as 0. Saturates instead of overflowing.
int menu_number(std::string_view text);

// One segment and the delimiter that ended it. For "label=N" the segment is the label, the
// id is N and the delimiter is the one after N.
struct menu_token_t {
  std::string_view text;
  char delimiter = 0;
  bool explicit_id = false;
  int id = 0;
  std::size_t begin = 0;  // offset of the segment
  std::size_t end = 0;    // offset just past the delimiter
};

class menu_tokenizer_t {
 public:
  explicit menu_tokenizer_t(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}
  // The next segment; false at the end. A segment after the last delimiter is dropped,
  // and so is a final "label=N" with nothing after N.
  bool next(menu_token_t& t);
  std::size_t pos() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_;
};

// A directive's letter (the first of "abhlmnpx" in its text, 0 when none) and argument.
struct menu_directive_t {
  char letter = 0;
  std::string_view before;    // text before the letter (the width of "[60x18]")
  std::string_view argument;  // text after the letter
};
menu_directive_t parse_directive(std::string_view text);

struct menu_modifiers_t {
  bool ctrl = false, shift = false, alt = false;
  bool operator==(const menu_modifiers_t&) const = default;
};

// A rectangle relative to the popup: left, top, right, bottom.
struct menu_rect_t {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const menu_rect_t&) const = default;
};

// What one popup's parse starts from: the dropbox's settings and state at its opening.
struct menu_style_t {
  int base_id = 0;
  bool highlight_current = true;
  int header_arrangement = 3;
  int item_width = 0, item_height = 0;  // both 0: as wide as the dropbox and 12 high
  int dropbox_width = 0;
  int margin_x = 4, margin_y = 4;
  int spacing = 0;
  float scale = 1.0f;
  float value = 0;
  bool has_value = false;  // a dropbox whose value was never set highlights nothing
  menu_modifiers_t modifiers;
  int first_counter = 0;  // a header's own popup counts from its id minus the base id
};

struct menu_entry_t {
  enum kind_t : std::uint8_t { kind_item, kind_header, kind_label };
  kind_t kind = kind_item;
  std::string_view label;  // points into the description
  int id = 0;              // items and headers: counter + base id
  menu_rect_t rect;
  bool highlight = false;  // the item is the current value, or the header's block holds it
  // Headers: where their own description starts (just past "{"), and what their popup
  // inherits (arrangement, popup offset and the style of its parse).
  std::size_t block = 0;
  int arrangement = 3;
  int offset_y = 0;
  menu_style_t sub;
};

struct menu_layout_t {
  std::vector<menu_entry_t> entries;
  int width = 0, height = 0;
  std::size_t end = 0;  // where the parse stopped
};

// Keeps the column layout while a popup is parsed; the [p] callback places its own items
// through it.
class menu_builder_t {
 public:
  // Popups never exceed this in either direction, whatever the description says.
  static constexpr int max_size = 4096;

  explicit menu_builder_t(const menu_style_t& style);
  // The raw item size in force ([WxH], or the defaults).
  int item_w() const { return item_w_; }
  int item_h() const { return item_h_; }
  void set_item_size(int w, int h);
  menu_rect_t place_item();   // the next slot; odd height
  menu_rect_t place_label();  // the next slot; advances by the plain height
  void new_column();
  // The popup size: columns and margins, grown to hold every rectangle given.
  void finish(menu_layout_t& layout) const;
  const menu_style_t& style() const { return style_; }

 private:
  menu_rect_t place(int height, int advance);
  menu_style_t style_;
  int item_w_ = 0, item_h_ = 0;
  int column_x_ = 0, row_y_ = 0, column_width_ = 0, tallest_ = 0;
  int in_column_ = 0;
};

// Called by [p] with the builder and the layout so far.
using menu_populate_t = std::function<void(menu_builder_t&, menu_layout_t&)>;

// Parses one popup's level of the description from offset `from` (0 for a top dropbox,
// a header's `block` for its own popup) and lays it out.
menu_layout_t layout_menu(std::string_view description, const menu_style_t& style, std::size_t from = 0,
                          const menu_populate_t& populate = {});

// The full path name of an item: "parent.label" inside a submenu, else the label alone.
std::string menu_item_name(std::string_view parent, bool parent_is_submenu, std::string_view label);

}  // namespace qo::gui
