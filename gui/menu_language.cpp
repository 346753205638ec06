// The dropbox description language and the column layout of one popup.
#include "gui/menu_language.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qo::gui {

namespace {

// The cap lies below the int maximum: "99999999999" reads as 1000000000, and v * 10 never
// overflows.
constexpr std::int64_t number_limit = 1'000'000'000;

int clamp_id(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int scaled(int v, float scale) {
  float s = float(v) * scale;
  if (!(s > 0)) return 0;  // also NaN
  return s >= float(menu_builder_t::max_size) ? menu_builder_t::max_size : int(s);
}

int capped(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, menu_builder_t::max_size)); }

}  // namespace

// Skips spaces and tabs, takes one sign, then digits up to the first other character: " -42px"
// gives -42, and text without digits gives 0.
int menu_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), number_limit);
  return int(negative ? -v : v);
}

// Text with no further delimiter is consumed and dropped. In "label=N" the label stays the text
// and N becomes its id: "Open=5," gives "Open", id 5 and delimiter ','; with several '=' the last
// number wins.
bool menu_tokenizer_t::next(menu_token_t& t) {
  auto find = [this](std::size_t from) {
    while (from < text_.size() && !is_menu_delimiter(text_[from])) ++from;
    return from;
  };
  std::size_t i = find(pos_);
  if (i >= text_.size()) {
    pos_ = text_.size();
    return false;
  }
  t.begin = pos_;
  t.text = text_.substr(pos_, i - pos_);
  t.delimiter = text_[i];
  t.explicit_id = false;
  t.id = 0;
  pos_ = i + 1;
  // "label=N": N runs to the next delimiter, which then ends the item.
  while (t.delimiter == '=') {
    std::size_t j = find(pos_);
    if (j >= text_.size()) {
      pos_ = text_.size();
      return false;
    }
    t.explicit_id = true;
    t.id = menu_number(text_.substr(pos_, j - pos_));
    t.delimiter = text_[j];
    pos_ = j + 1;
  }
  t.end = pos_;
  return true;
}

// The letter is the first of these found anywhere: "16x20" gives 'x' with "16" before and "20"
// after, "b100" gives 'b' and "100"; text with none of them gives a default directive.
menu_directive_t parse_directive(std::string_view text) {
  std::size_t k = text.find_first_of("abhlmnpx");
  if (k == std::string_view::npos) return {};
  return {text[k], text.substr(0, k), text.substr(k + 1)};
}

// --- layout ------------------------------------------------------------------

menu_builder_t::menu_builder_t(const menu_style_t& style) : style_(style) {
  item_w_ = capped(style.item_width);
  item_h_ = capped(style.item_height);
}

// The current column widens to the new width at once, before any item is placed with it.
void menu_builder_t::set_item_size(int w, int h) {
  item_w_ = capped(w);
  item_h_ = capped(h);
  column_width_ = std::max(column_width_, scaled(item_w_, style_.scale));
}

menu_rect_t menu_builder_t::place(int height, int advance) {
  // Spacing comes between the items of a column, not before the first: with margin_y 2, spacing 1
  // and height 13, the second item's top is 13 + 1 + 2 = 16.
  if (in_column_ > 0) row_y_ = capped(std::int64_t(row_y_) + style_.spacing);
  int w = item_w_ == 0 && item_h_ == 0 ? capped(style_.dropbox_width) : item_w_;
  w = scaled(w, style_.scale);
  menu_rect_t r{column_x_ + style_.margin_x, row_y_ + style_.margin_y, 0, 0};
  r.right = r.left + w;
  r.bottom = r.top + height;
  row_y_ = capped(std::int64_t(row_y_) + advance);
  column_width_ = std::max(column_width_, w);
  ++in_column_;
  return r;
}

menu_rect_t menu_builder_t::place_item() {
  int h = scaled(item_w_ == 0 && item_h_ == 0 ? 12 : item_h_, style_.scale);
  // Item heights are made odd: the default 12 becomes 13; labels keep theirs.
  if (h % 2 == 0) ++h;
  return place(h, h);
}

menu_rect_t menu_builder_t::place_label() {
  int h = scaled(item_w_ == 0 && item_h_ == 0 ? 12 : item_h_, style_.scale);
  return place(h, h);
}

void menu_builder_t::new_column() {
  // The next column starts right of this one, and finish adds the last column's width and both
  // margins: after a 60-wide column, a last one 80 wide with margin_x 4 gives 60 + 80 + 8 = 148.
  tallest_ = std::max(tallest_, row_y_);
  row_y_ = 0;
  column_x_ = capped(std::int64_t(column_x_) + column_width_);
  column_width_ = 0;
  in_column_ = 0;
}

void menu_builder_t::finish(menu_layout_t& layout) const {
  // The last column counts among the tallest too, so the margin lies below every column.
  int tallest = std::max(tallest_, row_y_);
  std::int64_t w = std::int64_t(column_x_) + column_width_ + 2 * std::int64_t(style_.margin_x);
  std::int64_t h = std::int64_t(tallest) + 2 * std::int64_t(style_.margin_y);
  // Entries lying beyond the columns, as populate may add, still widen and lengthen the popup.
  for (const auto& e : layout.entries) {
    w = std::max<std::int64_t>(w, e.rect.right);
    h = std::max<std::int64_t>(h, e.rect.bottom);
  }
  layout.width = capped(w);
  layout.height = capped(h);
}

// --- parse -------------------------------------------------------------------

menu_layout_t layout_menu(std::string_view description, const menu_style_t& style, std::size_t from,
                          const menu_populate_t& populate) {
  menu_layout_t layout;
  menu_builder_t builder(style);
  menu_tokenizer_t tokens(description, std::min(from, description.size()));
  menu_token_t t;

  // Ids are counter plus the base at the current depth: from counter 0 and base 0,
  // "File{New,Open}Quit," gives File 0, New 0 and Open 1 inside its block, and Quit 2, since the
  // block's items advance the same counter.
  std::int64_t counter = style.first_counter;
  // Base id in force at each depth: a nested header inherits the base id of its creator at
  // the moment it is made, and [b] inside its block changes only its own.
  std::vector<std::int64_t> bases{style.base_id};
  bool highlight_current = style.highlight_current;
  int header_arrangement = style.header_arrangement;
  bool skipping = false;  // a condition is in force and not met
  int open_header = -1;   // the depth-0 header whose block is being read, when it highlights
  auto is_current = [&](std::int64_t id) { return style.has_value && style.value == float(id); };

  while (tokens.next(t)) {
    // An explicit id restarts the counter and later items continue from it: "A=10,B," gives 10 and
    // 11 over the base.
    if (t.explicit_id) counter = t.id;
    const bool filled = !t.text.empty();
    const std::size_t depth = bases.size() - 1;
    const std::int64_t id = counter + bases.back();

    if (depth == 0) {
      switch (t.delimiter) {
        case ',':
        case '[':
        case '}':
          // An empty token places nothing, but a ',' still advances the counter, so ",," skips an
          // id.
          if (filled && !skipping) {
            menu_entry_t e;
            e.kind = menu_entry_t::kind_item;
            e.label = t.text;
            e.id = clamp_id(id);
            e.rect = builder.place_item();
            e.highlight = highlight_current && is_current(id);
            layout.entries.push_back(e);
          }
          break;
        case '{':
          // Reset at every '{', so only the latest header's block can light it.
          open_header = -1;
          if (filled && !skipping) {
            menu_entry_t e;
            e.kind = menu_entry_t::kind_header;
            e.label = t.text;
            e.id = clamp_id(id);
            e.rect = builder.place_item();
            e.block = t.end;
            e.arrangement = header_arrangement;
            e.offset_y = header_arrangement == 3 ? -style.margin_y : header_arrangement == 4 ? style.margin_y : 0;
            menu_style_t& s = e.sub;
            s.base_id = clamp_id(bases.back());
            s.highlight_current = highlight_current;
            s.header_arrangement = header_arrangement;
            // The sub-popup's items are as wide as these items plus both margins, and it inherits
            // the base, counter, arrangement and highlight setting in force now.
            s.item_width =
                capped(2 * std::int64_t(style.margin_x) +
                       (builder.item_w() == 0 && builder.item_h() == 0 ? style.dropbox_width : builder.item_w()));
            s.item_height = builder.item_w() == 0 && builder.item_h() == 0 ? 12 : builder.item_h();
            s.dropbox_width = e.rect.width();
            s.scale = style.scale;
            s.value = style.value;
            s.has_value = style.has_value;
            s.first_counter = clamp_id(counter);
            layout.entries.push_back(e);
            if (highlight_current) open_header = int(layout.entries.size() - 1);
          }
          break;
        case ']': {
          menu_directive_t d = parse_directive(t.text);
          switch (d.letter) {
            // b and x act even while skipping; m sets skipping when any listed modifier is not
            // held, and a plain [m] clears it.
            case 'b': bases.back() = menu_number(d.argument); break;
            case 'm': {
              bool c = d.argument.find('c') != std::string_view::npos;
              bool s = d.argument.find('s') != std::string_view::npos;
              bool a = d.argument.find('a') != std::string_view::npos;
              skipping = (c && !style.modifiers.ctrl) || (s && !style.modifiers.shift) || (a && !style.modifiers.alt);
              break;
            }
            case 'x': builder.set_item_size(menu_number(d.before), menu_number(d.argument)); break;
            default:
              if (skipping) break;
              if (d.letter == 'a') {
                header_arrangement = menu_number(d.argument);
              } else if (d.letter == 'h') {
                highlight_current = menu_number(d.argument) != 0;
              } else if (d.letter == 'l') {
                menu_entry_t e;
                e.kind = menu_entry_t::kind_label;
                e.label = d.argument;
                e.rect = builder.place_label();
                layout.entries.push_back(e);
              } else if (d.letter == 'n') {
                builder.new_column();
              } else if (d.letter == 'p' && populate) {
                // populate places its own entries through the builder and adds them to the layout.
                populate(builder, layout);
              }
              break;
          }
          break;
        }
        default: break;
      }
    } else {
      // Deeper levels belong to the headers; only their ids matter here, for the highlight.
      if (t.delimiter == ']') {
        menu_directive_t d = parse_directive(t.text);
        if (d.letter == 'b') bases.back() = menu_number(d.argument);
      } else if (filled && t.delimiter != '{' && open_header >= 0 && is_current(id)) {
        layout.entries[std::size_t(open_header)].highlight = true;
      }
    }

    // '{' does not advance the counter, so a header shares its id with the first item of its
    // block.
    if (t.delimiter == ',' || (t.delimiter == '}' && filled)) ++counter;
    if (t.delimiter == '{') {
      // Each block starts with a copy of the outer base, so a [b] inside it leaves the outer one
      // unchanged.
      bases.push_back(bases.back());
    } else if (t.delimiter == '}') {
      // The '}' that closes this dropbox's own block ends reading; end then records where reading
      // stopped.
      if (bases.size() == 1) break;  // the end of this dropbox's own block
      bases.pop_back();
    }
  }
  layout.end = tokens.pos();
  builder.finish(layout);
  return layout;
}

std::string menu_item_name(std::string_view parent, bool parent_is_submenu, std::string_view label) {
  // An item under a submenu is named after it: "File" and "New" give "File.New".
  if (!parent_is_submenu) return std::string(label);
  std::string name(parent);
  name += '.';
  name += label;
  return name;
}

}  // namespace qo::gui
