// Description language: counting, explicit ids, directives, conditions, columns, highlight,
// and the editor's whole command menu.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/menu_language.h"
#include "tests/gui/editor_menu.h"

namespace {

using qo::gui::layout_menu;
using qo::gui::menu_entry_t;
using qo::gui::menu_layout_t;
using qo::gui::menu_style_t;

// "label:id" for items, "label{id" for headers, "[label" for label rows.
std::string summary(const menu_layout_t& m) {
  std::string s;
  for (const auto& e : m.entries) {
    if (!s.empty()) s += ' ';
    if (e.kind == menu_entry_t::kind_label) {
      s += '[';
      s += e.label;
    } else {
      s += e.label;
      s += e.kind == menu_entry_t::kind_header ? '{' : ':';
      s += std::to_string(e.id);
    }
  }
  return s;
}

menu_style_t style_with(int dropbox_width = 100) {
  menu_style_t s;
  s.dropbox_width = dropbox_width;
  return s;
}

TEST(menu_language, counting_and_ids) {
  struct case_t {
    const char* description;
    const char* expected;
  };
  const case_t cases[] = {
      {"Load=0,Save,", "Load:0 Save:1"},
      {"a{b,c}d,", "a{0 d:2"},
      {"a{b,c,}d,", "a{0 d:2"},
      {"x=5,y{z}w,", "x:5 y{6 w:7"},
      {"[b100]A,B,", "A:100 B:101"},
      {"name[n],next,", "name:0 next:1"},
      {"name,[n]next,", "name:0 next:1"},
      {",,c,", "c:2"},              // empty segments ended by "," still count
      {"a,b", "a:0"},               // a segment after the last delimiter is dropped
      {"a=7", ""},                  // so is a final label=N
      {"a=x,b,", "a:0 b:1"},        // an id that is no number reads as 0
      {"a=12abc,b,", "a:12 b:13"},  // reading stops at the first non-digit
      {"=9,b,", "b:10"},            // an explicit id without label still sets the counter
      {"a=3=8,b,", "a:8 b:9"},
      {"a}b,", "a:0"},     // "}" at depth 0 ends the dropbox's own block
      {"{a,b}c,", "c:2"},  // an anonymous block is counted but makes nothing
      {"h{a{b,c}d}e,", "h{0 e:3"},
      {"a]b,", "b:0"},     // text before "]" is a directive ("a": arrangement)
      {"[zzz]a,", "a:0"},  // a directive without any letter is ignored
      {"", ""},
      {"a[l]b,", "a:0 [ b:0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summary(layout_menu(c.description, style_with())), c.expected) << c.description;
  }
}

TEST(menu_language, header_popup_counts_from_its_id) {
  const std::string d = "x=5,y{z,u{v}w}q,";
  auto top = layout_menu(d, style_with());
  ASSERT_EQ(summary(top), "x:5 y{6 q:9");
  const menu_entry_t& y = top.entries[1];
  EXPECT_EQ(d.substr(y.block), "z,u{v}w}q,");
  auto inner = layout_menu(d, y.sub, y.block);
  EXPECT_EQ(summary(inner), "z:6 u{7 w:8");
  auto innermost = layout_menu(d, inner.entries[1].sub, inner.entries[1].block);
  EXPECT_EQ(summary(innermost), "v:7");
}

TEST(menu_language, base_id_travels_into_headers_but_not_back) {
  const std::string d = "[b10]a,h{[b50]x,y,}b,";
  auto top = layout_menu(d, style_with());
  EXPECT_EQ(summary(top), "a:10 h{11 b:13");
  auto inner = layout_menu(d, top.entries[1].sub, top.entries[1].block);
  EXPECT_EQ(summary(inner), "x:51 y:52");
}

TEST(menu_language, item_sizes_and_columns) {
  // "[60x18]": the letter is the x inside; items are 60 x 19 at scale 1.
  auto m = layout_menu("[60x18]a,b,[n][40x10]c,", style_with());
  ASSERT_EQ(m.entries.size(), 3u);
  EXPECT_EQ(m.entries[0].rect, (qo::gui::menu_rect_t{4, 4, 64, 23}));
  EXPECT_EQ(m.entries[1].rect, (qo::gui::menu_rect_t{4, 23, 64, 42}));
  EXPECT_EQ(m.entries[2].rect, (qo::gui::menu_rect_t{64, 4, 104, 15}));
  EXPECT_EQ(m.width, 60 + 40 + 8);
  EXPECT_EQ(m.height, 38 + 8);

  // Defaults: as wide as the dropbox, 12 high (made odd); spacing between items only.
  menu_style_t s = style_with(120);
  s.spacing = 3;
  m = layout_menu("a,b,", s);
  EXPECT_EQ(m.entries[0].rect, (qo::gui::menu_rect_t{4, 4, 124, 17}));
  EXPECT_EQ(m.entries[1].rect, (qo::gui::menu_rect_t{4, 20, 124, 33}));

  // Scale multiplies before the odd adjustment; a label row advances by the plain height.
  s = style_with();
  s.scale = 1.5f;
  m = layout_menu("[20x10][lT]a,", s);
  EXPECT_EQ(m.entries[0].rect, (qo::gui::menu_rect_t{4, 4, 34, 19}));
  EXPECT_EQ(m.entries[1].rect, (qo::gui::menu_rect_t{4, 19, 34, 34}));

  // [x] alone widens the column even without items.
  m = layout_menu("[80x10][n]a,", style_with(10));
  EXPECT_EQ(m.entries[0].rect.left, 84);
}

TEST(menu_language, sizes_stay_bounded) {
  auto m = layout_menu("[99999999x99999999]a,[n][99999999x5]b,", style_with());
  EXPECT_LE(m.width, qo::gui::menu_builder_t::max_size);
  EXPECT_LE(m.height, qo::gui::menu_builder_t::max_size);
  m = layout_menu("[-50x-7]a,", style_with());
  EXPECT_GE(m.entries[0].rect.width(), 0);
  EXPECT_GE(m.entries[0].rect.height(), 0);
}

TEST(menu_language, conditions_on_the_modifier_snapshot) {
  struct case_t {
    bool ctrl, shift, alt;
    const char* expected;
  };
  const char* d = "[mc]Secret,[m]Plain,[msa]Both,[mx]Last,";
  const case_t cases[] = {
      {false, false, false, "Plain:1 Last:3"},
      {true, false, false, "Secret:0 Plain:1 Last:3"},
      {false, true, false, "Plain:1 Last:3"},
      {false, true, true, "Plain:1 Both:2 Last:3"},
  };
  for (const auto& c : cases) {
    menu_style_t s = style_with();
    s.modifiers = {c.ctrl, c.shift, c.alt};
    EXPECT_EQ(summary(layout_menu(d, s)), c.expected) << c.ctrl << c.shift << c.alt;
  }
  // Under an unmet condition only b, m and x act: the label, the column and h are skipped.
  auto m = layout_menu("[mc][lHidden][n][h0][b10][40x10][m]a,", style_with());
  ASSERT_EQ(summary(m), "a:10");
  EXPECT_EQ(m.entries[0].rect.left, 4);
  EXPECT_EQ(m.entries[0].rect.width(), 40);
}

TEST(menu_language, highlight_of_value_and_its_headers) {
  menu_style_t s = style_with();
  s.value = 7;
  s.has_value = true;
  const std::string d = "a,b{c,d{e=7,}f,}g=7,h{i,}";
  auto m = layout_menu(d, s);
  ASSERT_EQ(summary(m), "a:0 b{1 g:7 h{8");
  std::vector<bool> lit;
  for (const auto& e : m.entries) lit.push_back(e.highlight);
  EXPECT_EQ(lit, (std::vector<bool>{false, true, true, false}));

  // [h0] switches it off for what follows; no value set highlights nothing.
  s.value = 1;
  EXPECT_FALSE(layout_menu("[h0]a,b,", s).entries[1].highlight);
  EXPECT_TRUE(layout_menu("a,b,", s).entries[1].highlight);
  s.has_value = false;
  EXPECT_FALSE(layout_menu("a,b,", s).entries[1].highlight);

  // A header counts ids inside its block with the base ids in force there.
  s.has_value = true;
  s.value = 51;
  EXPECT_TRUE(layout_menu("h{[b50]x,y,}", s).entries[0].highlight);
}

TEST(menu_language, headers_inherit_arrangement_and_item_size) {
  auto m = layout_menu("[60x18]a{x,}[a4]b{y,}[a6]c{z,}", style_with());
  ASSERT_EQ(m.entries.size(), 3u);
  EXPECT_EQ(m.entries[0].arrangement, 3);
  EXPECT_EQ(m.entries[0].offset_y, -4);
  EXPECT_EQ(m.entries[1].arrangement, 4);
  EXPECT_EQ(m.entries[1].offset_y, 4);
  EXPECT_EQ(m.entries[2].arrangement, 6);
  EXPECT_EQ(m.entries[2].offset_y, 0);
  EXPECT_EQ(m.entries[1].sub.header_arrangement, 4);
  EXPECT_EQ(m.entries[0].sub.item_width, 68);
  EXPECT_EQ(m.entries[0].sub.item_height, 18);
}

TEST(menu_language, populate_places_through_the_builder) {
  int calls = 0;
  auto m = layout_menu("a,[p]b,", style_with(), 0, [&](qo::gui::menu_builder_t& b, menu_layout_t& l) {
    ++calls;
    menu_entry_t e;
    e.label = "added";
    e.id = 99;
    e.rect = b.place_item();
    l.entries.push_back(e);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(summary(m), "a:0 added:99 b:1");
  EXPECT_EQ(m.entries[2].rect.top, 4 + 13 * 2);
}

// --- the editor's command menu --------------------------------------------------

using menu_samples::editor_menu;

// Every item reachable through the headers, by its dotted path.
void collect(const std::string& d, const menu_layout_t& m, const std::string& parent, bool submenu,
             std::multimap<std::string, int>& out) {
  for (const auto& e : m.entries) {
    if (e.kind == menu_entry_t::kind_label) continue;
    std::string name = qo::gui::menu_item_name(parent, submenu, e.label);
    if (e.kind == menu_entry_t::kind_item) {
      out.emplace(name, e.id);
    } else {
      collect(d, layout_menu(d, e.sub, e.block), name, true, out);
    }
  }
}

TEST(menu_language, editor_menu_ids_match_the_command_tables) {
  const std::string d = editor_menu;
  menu_style_t s = style_with(120);
  s.highlight_current = false;
  auto top = layout_menu(d, s);
  EXPECT_EQ(summary(top), "[Quick Load:0 Save:1 [ROM Load:2 [SRAM Load:30 Save:31 Tests{32 Export{42 Print{54");
  EXPECT_EQ(top.end, d.size());

  // Four columns: Quick, ROM, SRAM, and the three submenus, each slot 60 x 19.
  std::vector<int> lefts;
  for (const auto& e : top.entries) lefts.push_back(e.rect.left);
  EXPECT_EQ(lefts, (std::vector<int>{4, 4, 4, 64, 64, 124, 124, 124, 184, 184, 184}));
  EXPECT_EQ(top.entries[10].rect, (qo::gui::menu_rect_t{184, 42, 244, 61}));
  EXPECT_EQ(top.width, 4 * 60 + 8);
  EXPECT_EQ(top.height, 57 + 8);

  std::multimap<std::string, int> ids;
  collect(d, top, "", false, ids);
  // clang-format off
  const std::multimap<std::string, int> expected = {
      {"Load", 0}, {"Save", 1}, {"Load", 2}, {"Load", 30}, {"Save", 31},
      {"Tests.SRAM diff", 40}, {"Tests.SRAM unk diff", 41},
      {"Export.Bitmaps", 50}, {"Export.ROM (modified)", 51}, {"Export.Disassembly", 52},
      {"Export.Disasm.Load config", 53},
      {"Print.Strings.root", 60}, {"Print.Strings.opening", 61}, {"Print.Strings.ending", 62},
      {"Print.Strings.c (menu).1", 70}, {"Print.Strings.c (menu).2", 71}, {"Print.Strings.c (menu).3", 72},
      {"Print.Strings.c (menu).4", 73}, {"Print.Strings.c (menu).5", 74}, {"Print.Strings.c (menu).6", 75},
      {"Print.Strings.c (menu).7 (debug)", 76},
      {"Print.Strings.mm (inside).0 (root)", 90}, {"Print.Strings.mm (inside).1 (tower)", 91},
      {"Print.Strings.mm (inside).2 (inn)", 92}, {"Print.Strings.mm (inside).3 (tea)", 93},
      {"Print.Strings.mm (inside).4 (guild)", 94}, {"Print.Strings.mm (inside).5 (arms)", 95},
      {"Print.Strings.mm (inside).6 (medic)", 96}, {"Print.Strings.mm (inside).7 (pawn)", 97},
      {"Print.Strings.mm (inside).8 (bingo)", 98}, {"Print.Strings.mm (inside).9 (seer)", 99},
      {"Print.Strings.ms (meet).0 (root)", 100}, {"Print.Strings.ms (meet).1 (ask)", 101},
      {"Print.Strings.ms (meet).2 (view)", 102}, {"Print.Strings.ms (meet).3 (tower)", 103},
      {"Print.Strings.ms (meet).4 (daimyo)", 104}, {"Print.Strings.ms (meet).5 (drink)", 105},
      {"Print.Provinces", 150}, {"Print.Locations", 151}, {"Print.Generals", 152},
      {"Print.Characters.Active", 153}, {"Print.Characters.All", 154},
      {"Print.Spells", 155}, {"Print.Skills", 156}, {"Print.Index", 157},
      {"Print.Items.All", 158}, {"Print.Items.Equipment", 159},
      {"Print.Items.By Type.Helmets", 160}, {"Print.Items.By Type.Armors", 161},
      {"Print.Items.By Type.Weapons", 162}, {"Print.Items.By Type.Ranged", 163},
      {"Print.Items.By Type.Charms", 164},
      {"Print.Items.By Class.Ninja", 165}, {"Print.Items.By Class.Sohei", 166},
      {"Print.Items.By Class.Mage", 167}, {"Print.Items.By Class.Warrior", 168},
      {"Print.Items.Guild", 169}, {"Print.Items.Arms", 170}, {"Print.Items.Medic", 171},
      {"Print.Monsters", 172},
  };
  // clang-format on
  EXPECT_EQ(ids, expected);
}

TEST(menu_language, editor_menu_submenu_geometry) {
  const std::string d = editor_menu;
  auto top = layout_menu(d, style_with(120));
  const menu_entry_t& print = top.entries[10];
  ASSERT_EQ(print.label, "Print");
  EXPECT_EQ(print.sub.item_width, 68);  // 2 x margin + the creator's 60
  auto m = layout_menu(d, print.sub, print.block);
  // Strings is made under [100x18]: 100 x 19; the column holds 10 slots.
  ASSERT_EQ(m.entries.size(), 10u);
  EXPECT_EQ(m.entries[0].rect, (qo::gui::menu_rect_t{4, 4, 104, 23}));
  EXPECT_EQ(m.width, 108);
  EXPECT_EQ(m.height, 190 + 8);
}

}  // namespace
