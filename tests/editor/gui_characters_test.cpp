// The characters page in the headless editor: list, form texts, edits into the record bytes.
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>
#include <vector>

#include "editor/characters_page.h"
#include "game/game_tables.h"
#include "game/game_text.h"
#include "graphics/catalogue.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/fixture_pages.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
using navero_edit::characters;
namespace gui = qo::gui;

// Byte offset in a save slot where the first 32-byte character record starts; record i starts 32 *
// i bytes later, so record 5 starts at slot byte 180 + 160 = 340.
constexpr int status_at = 180;

// Builds a fresh fixture folder, starts a headless editor on it and brings the characters page
// into view; each test gets its own instance.
struct page_fixture_t {
  // Both files are always written; the flags only choose which of them the editor is given at
  // start.
  explicit page_fixture_t(bool rom = true, bool sram = true) : files("characters") {
    files.write_rom();
    files.write_sram();
    ed = std::make_unique<editor_t>(files.initial(rom, sram));
    // The page's tab is clicked first, so the list rows later clicked by select() are on screen.
    ed->click(ed->gui->pages[1].tab);
    // The cast gives null if page 1 is not a characters page.
    page = dynamic_cast<characters*>(ed->gui->pages[1].page.get());
  }
  // Points into the editor's live slot bytes, so writes through it change the data without the
  // page knowing.
  std::uint8_t* record(int i) { return ed->data().current_slot() + status_at + 32 * i; }
  navero_edit::image_t image() { return ed->data().image(); }
  // Record bytes changed by the page, put back, refreshed, and the record selected.
  void set(int i, std::initializer_list<std::pair<int, int>> bytes) {
    // Values are cut to one byte; 16-bit fields must be passed as two entries, low byte first.
    for (auto [at, v] : bytes) record(i)[at] = std::uint8_t(v);
    // Without this flag the list keeps names built from the old bytes.
    page->names_stale = true;
    select(i);
  }
  void select(int i) {
    // The click selects the row; the frame that follows lays out the form from the selected
    // record.
    ed->click(page->items[std::size_t(i)].region);
    ed->frame();
  }
  std::string text(gui::text_t* t) { return t ? t->plain_text : "<none>"; }

  fixture_files_t files;
  std::unique_ptr<editor_t> ed;
  characters* page = nullptr;
};

// Each case sets one control, runs a frame and checks all 4096 slot bytes: only the listed offsets
// of record 5 may change.
TEST(characters_page, field_writes_land_in_their_record_bytes) {
  page_fixture_t f;
  f.select(5);
  auto& form = f.page->form;
  struct case_t {
    gui::control_t* control;
    int value;
    std::map<int, int> bytes;  // record offset -> expected byte
  };
  // 16-bit values land low byte first, e.g. 0x1F3 puts 0xF3 at offset 4 and 0x01 at offset 5; an
  // expected byte of -1 skips the loop check for a shared byte.
  std::vector<case_t> cases = {
      {form.index.region, 77, {{0, 77}}},
      {form.health.region, 0x1F3, {{4, 0xF3}, {5, 0x01}}},
      {form.health.region2, 0x2E7, {{2, 0xE7}, {3, 0x02}}},
      {form.energy.region, 0x123, {{8, 0x23}, {9, 0x01}}},
      {form.energy.region2, 0x3E6, {{6, 0xE6}, {7, 0x03}}},
      {form.exp_needed.region, 0xBEEF, {{10, 0xEF}, {11, 0xBE}}},
      {form.level.region, 42, {{12, 42}}},
      {form.familiarity.region, 63, {{14, 63}}},
      {form.intelligence.region, 201, {{15, 201}}},
      {form.speed.region, 202, {{16, 202}}},
      {form.luck.region, 203, {{17, 203}}},
      {form.defense.region, 204, {{20, 204}}},
      {form.resist.region, 205, {{21, 205}}},
      {form.power.region, 206, {{22, 206}}},
      {form.ai[0].region, 11, {{28, 11}}},
      {form.ai[1].region, 12, {{29, 12}}},
      {form.ai[2].region, 13, {{30, 13}}},
      {form.congeniality.region, 2, {{31, -1}}},  // checked below: bits 4-5 only
      {form.ai_command.region, 9, {{31, -1}}},
      {form.equipment_box[0], 17, {{23, 17}}},
      {form.equipment_box[4], 255, {{27, 255}}},
  };
  for (auto& c : cases) {
    ASSERT_NE(c.control, nullptr);
    std::uint8_t* r = f.record(5);
    // A snapshot before each case, so every case is judged only by what its own input changed.
    std::vector<std::uint8_t> before(f.ed->data().current_slot(), f.ed->data().current_slot() + 4096);
    // Byte 31 holds two fields, so its old value is needed to check that the other field survived.
    const int old31 = r[31];
    c.control->input_value(float(c.value));
    f.ed->frame();
    for (int k = 0; k < 4096; ++k) {
      // Maps slot byte k to an offset in record 5, e.g. k = 340 gives 0; bytes outside the record
      // give offsets not in the map and must stay unchanged.
      const int off = k - status_at - 32 * 5;
      const auto want = c.bytes.find(off);
      const int now = f.ed->data().current_slot()[k];
      if (want == c.bytes.end()) {
        EXPECT_EQ(now, before[std::size_t(k)]) << c.control->name << " touched slot byte " << k;
      } else if (want->second >= 0) {
        EXPECT_EQ(now, want->second) << c.control->name << " offset " << off;
      }
    }
    if (c.control == form.congeniality.region) {
      // Congeniality 2 goes to bits 4-5: the old bits there are cleared by 0xCF and 2 << 4 = 0x20
      // is set.
      EXPECT_EQ(r[31], (old31 & 0xCF) | 0x20);
    }
    if (c.control == form.ai_command.region) {
      // The AI command takes the low four bits and leaves the upper four as they were.
      EXPECT_EQ(r[31], (old31 & 0xF0) | 9);
    }
  }
}

// Level 5 is set first, so a typed 200 can only end up at 80 by the page's clamp.
TEST(characters_page, typed_numbers_are_clamped_into_their_range) {
  page_fixture_t f;
  f.set(3, {{12, 5}});
  // The double click selects the box's text, Backspace clears it, and the newline after "200"
  // commits the entry.
  f.ed->double_click(editor_harness::centre(f.page->form.level.box->rect));
  f.ed->tap(qo::platform::vk_back);
  f.ed->type("200\n");
  EXPECT_EQ(f.record(3)[12], 80);
  EXPECT_EQ(f.page->form.level.box->plain_text, "80");
}

TEST(characters_page, spell_cell_clicked_twice_restores_the_flags) {
  page_fixture_t f;
  f.set(7, {{18, 0x34}, {19, 0x12}});
  // The spell flags are one 16-bit value in bytes 18-19; each cell flips its mask bit, and the
  // last case's cell has mask 0, so it must leave the value at 0x1234.
  for (auto [row, col, mask] : {std::tuple{0, 0, 0x01}, {2, 1, 0x80}, {4, 2, 0x2000}, {4, 1, 0}}) {
    gui::region_t* toggle = f.page->form.magic_toggle[row][col];
    f.ed->click(toggle);
    // << binds tighter than |, so this reads byte 18 | (byte 19 << 8).
    EXPECT_EQ(f.record(7)[18] | f.record(7)[19] << 8, 0x1234 ^ mask) << row << "," << col;
    f.ed->click(toggle);
    EXPECT_EQ(f.record(7)[18] | f.record(7)[19] << 8, 0x1234) << row << "," << col;
  }
}

TEST(characters_page, list_names_show_health_and_who_the_record_is) {
  page_fixture_t f;
  struct case_t {
    int health, maximum;
    gui::colour_t colour;
    bool struck;
  };
  // At 0 health the name is dark at alpha 0.8 and struck through; at half it takes hue 0.5 *
  // 0.333; at full it is white.
  const case_t cases[] = {{0, 100, {0, 0, 0, 0.8f}, true},
                          {50, 100, gui::from_hls(0.5f * 0.333f, 0.5f, 1, 1), false},
                          {100, 100, {1, 1, 1, 1}, false}};
  for (const auto& c : cases) {
    // Health at offsets 4-5, maximum at 2-3, and character index 9 at offset 0.
    f.set(9, {{4, c.health}, {5, 0}, {2, c.maximum}, {3, 0}, {0, 9}});
    // Row 9 is left unselected, so its plain colours are checked and not the selected row's.
    f.select(10);  // the colours of a row off the selection
    const gui::text_t& name = *f.page->items[9].name;
    EXPECT_EQ(name.strike_through, c.struck) << c.health;
    EXPECT_EQ(name.text_colour, c.colour) << c.health;
    if (c.struck) {
      EXPECT_EQ(name.strike_colour, gui::from_hls(0, 0.5f, 1, 1));
    }
    EXPECT_FALSE(name.underline);
  }
  // A character index of 12 underlines the list name and takes the name of ROM character 12.
  f.set(9, {{0, 12}});
  EXPECT_TRUE(f.page->items[9].name->underline);
  EXPECT_EQ(f.page->items[9].name->plain_text, navero_edit::read_character(f.image(), 12).name);
  // Past the character table the record shows character 0.
  f.set(9, {{0, 200}});
  EXPECT_EQ(f.text(f.page->form.name), navero_edit::read_character(f.image(), 0).name);
}

// Record 0's name is read from the slot as a NUL-terminated string starting at byte 169, and its
// location shows an underlined "?".
TEST(characters_page, record_zero_shows_the_save_name_and_an_unknown_place) {
  page_fixture_t f;
  // Record 4 first, so record 0 is reached by a click away from another row.
  f.select(4);
  f.select(0);
  const auto* slot = f.ed->data().current_slot();
  EXPECT_EQ(f.text(f.page->form.name), std::string(reinterpret_cast<const char*>(slot + 169)));
  EXPECT_EQ(f.text(f.page->form.location), "?");
  EXPECT_TRUE(f.page->form.location->underline);
}

TEST(characters_page, ai_texts_follow_the_command) {
  page_fixture_t f;
  const auto img = f.image();
  const std::uint8_t* status = f.ed->data().current_slot() + status_at;
  // The expected texts are built from the same ROM lookups the page uses, so the cases do not
  // depend on the fixture's wording.
  auto loc = [&](int k) { return navero_edit::location_name(k, img); };
  auto who = [&](int j) { return navero_edit::character_name(j, img, status); };
  auto month = [&](int m) { return navero_edit::month_name(m, img); };
  struct case_t {
    int command, a1, a2, a3;
    std::string t1, t2, t3;
  };
  // 255 in an argument shows "-"; for command 5 the third argument n shows month n - 1 (4 gives
  // month 3), and 0 shows "next month".
  const case_t cases[] = {
      {0, 3, 255, 7, "to: " + loc(3), "-", "7"},
      {1, 2, 4, 255, "target: " + who(2), "4", "-"},
      {2, 2, 40, 0, "from: " + who(2), "to: " + loc(40), "0"},
      {3, 1, 5, 255, "1", "at: " + loc(5), "-"},
      {4, 1, 255, 255, "1", "at: " + loc(255), "-"},
      {5, 9, 6, 0, "9", "at: " + loc(6), "until: next month"},
      {5, 9, 6, 4, "9", "at: " + loc(6), "until: " + month(3)},
      {5, 9, 6, 255, "9", "at: " + loc(6), "-"},
      {6, 0, 1, 2, "for: another day", "1", "2"},
      {6, 3, 1, 2, "until: " + month(2), "1", "2"},
      {7, 1, 1, 1, "target: " + who(1), "1", "1"},
      {8, 1, 2, 3, "1", "2", "3"},
      {9, 1, 2, 255, "1", "2", "-"},
  };
  for (const auto& c : cases) {
    // 0x30 keeps congeniality bits 4-5 set while the low four bits carry the command under test.
    f.set(6, {{31, 0x30 | c.command}, {28, c.a1}, {29, c.a2}, {30, c.a3}});
    auto& ai = f.page->form.ai;
    EXPECT_EQ(f.text(ai[0].box), c.t1) << c.command;
    EXPECT_EQ(f.text(ai[1].box), c.t2) << c.command;
    EXPECT_EQ(f.text(ai[2].box), c.t3) << c.command;
    // Commands 8 and 9 both name the command "Halted".
    if (c.command >= 8) {
      EXPECT_EQ(f.text(f.page->form.ai_command.box), "Halted");
    }
  }
}

TEST(characters_page, wheel_moves_the_selection_within_the_list) {
  page_fixture_t f;
  f.select(1);
  const auto over = editor_harness::centre(f.page->items[1].region->rect);
  // A negative wheel step moves one record down the list, from 1 to 2.
  f.ed->wheel(over, -1);  // one notch down
  EXPECT_EQ(f.page->selected, 2);
  // The selection stops at 62, the last record, instead of running past the list.
  f.ed->wheel(over, -100);
  EXPECT_EQ(f.page->selected, 62);
  // A large upward turn stops at record 0, and that row's backdrop is shown.
  f.ed->wheel(over, 200);
  EXPECT_EQ(f.page->selected, 0);
  EXPECT_TRUE(f.page->items[0].backdrop->visible);
  // A right click anywhere on the list steps back one record.
  f.select(30);
  f.ed->click(editor_harness::centre(f.page->items[3].region->rect), qo::platform::button_right);
  EXPECT_EQ(f.page->selected, 29);
  EXPECT_TRUE(f.page->items[29].backdrop->visible);
  EXPECT_FALSE(f.page->items[30].backdrop->visible);
}

// WCAG's relative luminance and contrast ratio of two opaque colours.
double luminance(const gui::colour_t& c) {
  // The sRGB channel curve: linear below 0.03928, a 2.4 power above it.
  auto channel = [](float v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const gui::colour_t& a, const gui::colour_t& b) {
  const double la = luminance(a), lb = luminance(b);
  // The ratio runs from 1 for equal colours to 21 for black on white.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Blends a translucent colour onto an opaque one, e.g. black at alpha 0.8 over white gives grey
// 0.2; the result is opaque.
gui::colour_t over(const gui::colour_t& top, const gui::colour_t& below) {
  return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
          top.b * top.a + below.b * (1 - top.a), 1};
}

// The selected row's name reads at a contrast ratio of at least 4.5 whatever its health colour.
TEST(characters_page, the_selected_name_is_readable_in_every_health_colour) {
  page_fixture_t f;
  struct {
    int health, maximum;
    const char* what;
  } cases[] = {
      {100, 100, "whole: white"},       {1, 100, "nearly down: red"},     {50, 100, "half: yellow"},
      {99, 100, "nearly whole: green"}, {0, 100, "down: struck through"},
  };
  for (const auto& c : cases) {
    // The same 16-bit fields as before, split by & 0xFF and >> 8 so values above 255 would fit
    // too.
    f.set(7, {{2, c.maximum & 0xFF}, {3, c.maximum >> 8}, {4, c.health & 0xFF}, {5, c.health >> 8}});
    const auto& item = f.page->items[7];
    // set() selects record 7, so its backdrop must be visible.
    ASSERT_TRUE(item.backdrop->visible) << c.what;
    const gui::colour_t behind = item.backdrop->colour;
    // The name's colour is blended onto the backdrop first, since the struck-through colour is
    // translucent.
    EXPECT_GE(contrast(over(item.name->text_colour, behind), behind), 4.5) << c.what;
  }
  f.select(8);
  EXPECT_FALSE(f.page->items[7].backdrop->visible) << "one selection at a time";
}

TEST(characters_page, magic_group_equipment_and_portrait_come_from_the_rom) {
  page_fixture_t f;
  const auto img = f.image();
  // Find records whose character has magic group 1 (type 0x1x).
  int c = -1;
  // Looks through ROM characters 1 to 104 for one whose type has 1 in its upper four bits.
  for (int k = 1; k < 105 && c < 0; ++k)
    if (navero_edit::read_character(img, k).class_code >> 4 == 1) c = k;
  ASSERT_GE(c, 0);
  // Flag bit 0 known; equipment 200 has no name, 0xFF is an empty slot, and 5 is a named item.
  f.set(8, {{0, c}, {18, 0x01}, {19, 0}, {23, 200}, {24, 0xFF}, {25, 5}});
  EXPECT_EQ(f.text(f.page->form.magic_heading), fixture::magic_group_names()[1]);
  EXPECT_EQ(f.text(f.page->form.magic[0][0]), navero_edit::read_spell(img, 14).name);
  // A known spell is opaque white, and an unknown one keeps white at alpha 0.2.
  EXPECT_EQ(f.page->form.magic[0][0]->text_colour, (gui::colour_t{1, 1, 1, 1}));
  EXPECT_EQ(f.page->form.magic[1][0]->text_colour, (gui::colour_t{1, 1, 1, 0.2f}));
  EXPECT_EQ(f.text(f.page->form.equipment[0]), "item #200");
  EXPECT_EQ(f.text(f.page->form.equipment[1]), "-");
  EXPECT_EQ(f.text(f.page->form.equipment[2]), navero_edit::item_name(img, 5));
  ASSERT_NE(f.page->portrait->bitmap, nullptr);
  EXPECT_EQ(f.page->portrait->bitmap->width, 24);
}

TEST(characters_page, portrait_follows_the_character_type) {
  page_fixture_t f;
  auto& data = f.ed->data();
  const std::int32_t hero = (*data.catalogue)["town.portrait.hero"];
  ASSERT_GE(hero, 0);
  struct case_t {
    // Picture offsets from the catalogue entry "town.portrait.hero", e.g. type 0x13 gives the
    // ninth entry after it.
    int type, picture;  // places after town.portrait.hero
  };
  const case_t cases[] = {{0x00, 0}, {0x03, 3},  {0x04, 3},  {0x06, 5},  {0x10, 6},
                          {0x13, 9}, {0x20, 10}, {0x22, 12}, {0x30, 13}, {0x32, 15}};
  for (const auto& c : cases) {
    // The ROM in memory gets the type: character 3's record, byte 14.
    data.rom[0x1400C + 16 * 3 + 14] = std::uint8_t(c.type);
    f.set(11, {{0, 3}});
    const qo::bitmap_t* want = data.catalogue->at(hero + c.picture);
    const qo::bitmap_t* shown = f.page->portrait->bitmap;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->width, want->width);
    ASSERT_EQ(shown->height, want->height);
    int wrong = 0;
    for (int y = 0; y < want->height; ++y)
      for (int x = 0; x < want->width; ++x) wrong += shown->row32(y)[x] != want->palette[want->row(y)[x]];
    EXPECT_EQ(wrong, 0) << "type " << c.type;
  }
}

TEST(characters_page, without_rom_names_fall_back_to_numbers) {
  page_fixture_t f(false, true);
  // Without a ROM every lookup falls back: flags 0x21 show as the bit values 1 and 32, and index 6
  // shows as "Character 7".
  f.set(6, {{31, 0x05}, {28, 3}, {29, 4}, {30, 255}, {18, 0x21}, {19, 0}, {23, 7}, {1, 40}});
  auto& form = f.page->form;
  EXPECT_EQ(f.text(form.name), "no ROM data");
  EXPECT_EQ(f.text(f.page->items[6].name), "Character 7");
  EXPECT_EQ(f.text(form.ai_command.box), "5");
  EXPECT_EQ(f.text(form.ai[0].box), "3");
  EXPECT_EQ(f.text(form.ai[2].box), "-");
  EXPECT_EQ(f.text(form.magic[0][0]), "1");
  EXPECT_EQ(f.text(form.magic[0][1]), "32");
  EXPECT_EQ(f.text(form.magic[1][0]), "");
  EXPECT_EQ(f.text(form.equipment[0]), "item #7");
  EXPECT_EQ(f.text(form.with), "(40)");
  EXPECT_EQ(f.text(form.class_name), "invalid");
  EXPECT_EQ(f.text(form.home), "(0)");
}

TEST(characters_page, without_sram_nothing_is_shown_or_written) {
  page_fixture_t f(true, false);
  const auto init = f.ed->data().init_save;
  // With no save loaded, an input on the form must not reach the ROM's init block.
  f.page->form.level.region->input_value(50);
  f.ed->frame();
  EXPECT_EQ(f.text(f.page->form.name), "no SRAM data");
  EXPECT_EQ(f.ed->data().init_save, init);
  // The ROM's own "Init" block is there without a save file.
  f.ed->click(f.ed->find("saveinit"));
  f.select(0);
  EXPECT_EQ(f.text(f.page->form.name), std::string(reinterpret_cast<const char*>(init.data() + 169)));
}

TEST(characters_page, edits_can_be_undone) {
  page_fixture_t f;
  f.select(2);
  const int before = f.record(2)[15];
  // XOR with 1 always makes a different value, so the edit is a real change to undo.
  f.page->form.intelligence.region->input_value(float(before ^ 1));
  f.ed->frame();
  EXPECT_TRUE(f.ed->gui->unsaved());
  ASSERT_TRUE(f.ed->gui->undo());
  f.ed->frame();
  EXPECT_EQ(f.record(2)[15], before);
  EXPECT_EQ(f.page->form.intelligence.box->plain_text, std::to_string(before));
  // The list follows an undone health change too.
  f.set(2, {{2, 100}, {3, 0}, {4, 100}, {5, 0}});
  // Health 0 strikes the list name through; undoing it must clear the strike as well as the byte.
  f.page->form.health.region->input_value(0);
  f.ed->frame();
  EXPECT_TRUE(f.page->items[2].name->strike_through);
  ASSERT_TRUE(f.ed->gui->undo());
  f.ed->frame();
  EXPECT_FALSE(f.page->items[2].name->strike_through);
}

}  // namespace
