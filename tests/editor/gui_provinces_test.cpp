// The provinces page in the headless editor: selection from the list and the map, the form, the map colours.
#include <gtest/gtest.h>

#include <string>

#include "editor/characters_page.h"
#include "editor/province_map.h"
#include "editor/province_page.h"
#include "game/game_tables.h"
#include "game/game_text.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/fixture_pages.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
using navero_edit::province;
namespace gui = qo::gui;

struct page_fixture_t {
  // Writes both fixture files into the "provinces" folder, starts the editor with the chosen mix
  // of them, and opens page 2 by clicking its tab.
  explicit page_fixture_t(bool rom = true, bool sram = true) : files("provinces") {
    files.write_rom();
    files.write_sram();
    ed = std::make_unique<editor_t>(files.initial(rom, sram));
    ed->click(ed->gui->pages[2].tab);
    // The cast yields null if page 2 is not a province page, and every test then dereferences
    // page.
    page = dynamic_cast<province*>(ed->gui->pages[2].page.get());
  }
  // Points straight into the editor's data: province i's 18-byte record starts at 0x91C + 18 * i
  // in the current slot. A test that writes here must make the page refresh, through refresh_pages
  // or a later selection, before it checks texts.
  std::uint8_t* record(int i) { return ed->data().current_slot() + 0x91C + 18 * i; }
  navero_edit::image_t image() { return ed->data().image(); }
  void select(int i) {
    ed->click(page->items[std::size_t(i)].region);
    // The frame lets the page handle the click before the test reads selected.
    ed->frame();
  }
  // Turns map pixel coordinates into window coordinates by offsetting them by the top-left corner
  // of the map image.
  qo::point_t<int> on_map(int x, int y) { return {page->map_image->rect.left + x, page->map_image->rect.top + y}; }
  std::string text(gui::text_t* t) { return t ? t->plain_text : "<none>"; }
  // A choice made as the user makes it: the dropbox takes the item's id and notifies.
  void choose(gui::dropbox_t* d, int id) {
    ASSERT_NE(d, nullptr);
    // input_value takes a float, so the id is converted; the frame then carries the change into
    // the record.
    d->input_value(float(id));
    ed->frame();
  }

  fixture_files_t files;
  std::unique_ptr<editor_t> ed;
  province* page = nullptr;
};

TEST(provinces_page, click_on_each_seed_selects_its_province_and_highlights_its_area) {
  page_fixture_t f;
  const auto& owner = fixture::map_provinces();
  for (int p = 0; p < 30; ++p) {
    const auto seed = navero_edit::province_seeds[std::size_t(p)];
    // Each seed lies inside its own province, so clicking it must select that province.
    f.ed->click(f.on_map(seed.x, seed.y));
    f.ed->frame();
    ASSERT_EQ(f.page->selected, p);
    EXPECT_TRUE(f.page->items[std::size_t(p)].region->hovered);
    EXPECT_EQ(f.text(f.page->title), navero_edit::province_name(f.image(), p));
    int wrong = 0;
    for (int y = 0; y < 136; ++y) {
      for (int x = 0; x < 224; ++x) {
        // A pixel counts as lit when its alpha is non-zero.
        const bool lit = f.page->highlight.row32(y)[x] >> 24 != 0;
        // Lit must match exactly the province's area together with the 3 x 3 marker around its
        // seed.
        wrong += lit != (owner[std::size_t(y) * 224 + std::size_t(x)] == p ||
                         (std::abs(x - seed.x) <= 1 && std::abs(y - seed.y) <= 1));
      }
    }
    EXPECT_EQ(wrong, 0) << "province " << p;
  }
}

TEST(provinces_page, click_outside_every_province_selects_nothing_new) {
  page_fixture_t f;
  f.select(4);
  f.ed->click(f.on_map(2, 2));  // the sea
  f.ed->frame();
  EXPECT_EQ(f.page->selected, 4);
}

TEST(provinces_page, wheel_over_the_list_moves_the_selection) {
  page_fixture_t f;
  f.select(10);
  const auto over = editor_harness::centre(f.page->items[10].region->rect);
  // A negative step moves to the next item: 10 becomes 11. Then 50 steps the other way stop at the
  // first item instead of wrapping.
  f.ed->wheel(over, -1);
  EXPECT_EQ(f.page->selected, 11);
  f.ed->wheel(over, 50);
  EXPECT_EQ(f.page->selected, 0);
  // Over the map the wheel steps too, whatever lies under the mouse.
  const auto seed = navero_edit::province_seeds[20];
  // The province under the mouse is ignored: from 0, two negative steps give 2, not 20.
  f.ed->wheel(f.on_map(seed.x, seed.y), -2);
  EXPECT_EQ(f.page->selected, 2);
}

TEST(provinces_page, ruler_change_repaints_the_province_in_its_new_scheme) {
  page_fixture_t f;
  const int p = 12;
  f.select(p);
  // Ruler 19: scheme 3, colour c4 with c2 where the 2 x 2 checker squares differ.
  f.choose(f.page->form.ruler_box, 19);
  // Byte 0 of the record holds the ruler.
  EXPECT_EQ(f.record(p)[0], 19);
  const auto words = fixture::map_palette_words();
  auto colour = [&](int i) {
    auto c = [](unsigned v) { return (v << 3) | (v >> 2); };
    const unsigned w = words[std::size_t(i)];
    // Unlike the helper in the map test, this one puts the expected ruler byte 19 into the alpha.
    return 19u << 24 | c(w & 31) << 16 | c((w >> 5) & 31) << 8 | c((w >> 10) & 31);
  };
  const auto& owner = fixture::map_provinces();
  int wrong = 0, seen_b = 0;
  for (int y = 0; y < 136; ++y) {
    for (int x = 0; x < 224; ++x) {
      if (owner[std::size_t(y) * 224 + std::size_t(x)] != p) continue;
      // The same 2 x 2 checker as scheme 3's pattern test; where it is true the pixel shows c2,
      // elsewhere c4.
      const bool b = ((x / 2) % 2) != ((y / 2) % 2);
      seen_b += b;
      wrong += f.page->map.row32(y)[x] != colour(b ? 2 : 4);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(seen_b, 0);
  // The ruler field names general 19.
  EXPECT_EQ(f.text(f.page->form.ruler), navero_edit::read_general(f.image(), 19).name);
  // Undone, the province shows its old ruler's colours again.
  ASSERT_TRUE(f.ed->gui->undo());
  f.ed->frame();
  const auto seed = navero_edit::province_seeds[p];
  // After the undo the seed pixel no longer carries 19 in its alpha, so the map was repainted, and
  // not just the record restored.
  EXPECT_NE(f.page->map.row32(seed.y)[seed.x] >> 24, 19u);
}

TEST(provinces_page, form_edits_write_their_bits) {
  page_fixture_t f;
  f.select(7);
  auto& form = f.page->form;
  std::uint8_t* p = f.record(7);
  // Known bit patterns in bytes 16 and 17, so each check shows which bits a field replaces and
  // which it keeps.
  p[16] = 0xA5;
  p[17] = 0x5A;
  f.choose(form.ai_target_box, 30);  // "Nothing"
  // The target fills the low five bits: 0xA5 keeps its top three bits (0xA0) and gets 30 below
  // them.
  EXPECT_EQ(p[16], 0xA0 | 30);
  EXPECT_EQ(f.text(form.ai_target), "----");
  f.choose(form.ai_algorithm_box, 2);
  // The algorithm sits in the top three bits: 2 << 5 = 0x40, and the target 30 stays.
  EXPECT_EQ(p[16], 0x40 | 30);
  f.choose(form.ai_command_box, 3);
  // Choosing 3 turns 0x5A into 0x5E, so only bit 2 changes.
  EXPECT_EQ(p[17], 0x5E);
  form.ai_people.region->input_value(1);
  f.ed->frame();
  // People 1 turns 0x5E into 0x5D: the low two bits go from 10 to 01.
  EXPECT_EQ(p[17], 0x5D);
  form.ai_unk.region->input_value(12);
  f.ed->frame();
  // Value 12 replaces the high nibble: 0x5D becomes 0xCD.
  EXPECT_EQ(p[17], 0xCD);
  f.choose(form.daimyo_box, 100);
  EXPECT_EQ(p[1], 100);
  struct number_case_t {
    navero_edit::numeric_t* field;
    int value, at, bytes;
  };
  // Each entry gives a field, the value to type, its byte offset and its width; the two-byte
  // fields are little-endian, e.g. rice 0x1234 lands as 0x34 at byte 4 and 0x12 at byte 5.
  const number_case_t numbers[] = {
      {&form.rice, 0x1234, 4, 2},  {&form.soldiers, 0x0F0E, 6, 2}, {&form.training, 77, 9, 1}, {&form.arms, 66, 8, 1},
      {&form.trust[0], 11, 13, 1}, {&form.trust[1], 22, 14, 1},    {&form.trust[2], 33, 15, 1}};
  for (const auto& n : numbers) {
    n.field->region->input_value(float(n.value));
    f.ed->frame();
    const int got = n.bytes == 2 ? p[n.at] | p[n.at + 1] << 8 : p[n.at];
    EXPECT_EQ(got, n.value) << n.field->label->plain_text;
  }
  // "Generals" has nothing to write.
  std::vector<std::uint8_t> before(p, p + 18);
  form.generals.region->input_value(1);
  f.ed->frame();
  EXPECT_EQ(std::vector<std::uint8_t>(p, p + 18), before);
  // With nothing to write, the generals box shows "?".
  EXPECT_EQ(f.text(form.generals.box), "?");
}

TEST(provinces_page, typed_gold_is_clamped_to_its_maximum) {
  page_fixture_t f;
  f.select(3);
  // Gold is set to 5 (bytes 2-3, little-endian), and refresh_pages makes the page read the new
  // value.
  f.record(3)[2] = 5;
  f.record(3)[3] = 0;
  f.ed->gui->refresh_pages = true;
  f.ed->frame();
  // A double click enters the box, backspace clears it, and the newline commits the typed 40000.
  f.ed->double_click(editor_harness::centre(f.page->form.gold.box->rect));
  f.ed->tap(qo::platform::vk_back);
  f.ed->type("40000\n");
  // 40000 does not fit, so the stored value is 32767.
  EXPECT_EQ(f.record(3)[2] | f.record(3)[3] << 8, 32767);
  EXPECT_EQ(f.text(f.page->form.gold.box), "32767");
}

TEST(provinces_page, persons_and_their_trust) {
  page_fixture_t f;
  std::uint8_t* p = f.record(9);
  // Bytes 10-12 name the persons and bytes 13-15 hold their trust. 255 in byte 11 leaves both the
  // second name and its trust empty, while person 0 in byte 12 still shows its trust of 70.
  p[10] = 4;
  p[11] = 255;
  p[12] = 0;
  p[13] = 50;
  p[14] = 60;
  p[15] = 70;
  f.select(9);
  EXPECT_EQ(f.text(f.page->form.person[0]), navero_edit::read_character(f.image(), 4).name);
  EXPECT_EQ(f.text(f.page->form.trust[0].box), "50");
  EXPECT_EQ(f.text(f.page->form.person[1]), "");
  EXPECT_EQ(f.text(f.page->form.trust[1].box), "");
  EXPECT_EQ(f.text(f.page->form.trust[2].box), "70");
}

TEST(provinces_page, without_rom_texts_are_numbers_and_the_map_is_logged_once) {
  // Everything written to stderr while the editor below lives is kept, so its log messages can be
  // counted.
  testing::internal::CaptureStderr();
  {
    page_fixture_t f(false, true);
    f.select(5);
    // Several frames run, so a message repeated each frame would show in the count.
    f.ed->frame(3);
    // Target 3 in the low five bits and algorithm 2 in the top three, as the form test shows.
    f.record(5)[16] = 3 | 2 << 5;
    f.ed->gui->refresh_pages = true;
    f.ed->frame();
    // Without ROM the name is one-based: index 5 gives "Province 6".
    EXPECT_EQ(f.text(f.page->items[5].name), "Province 6");
    EXPECT_EQ(f.text(f.page->title), "Province 6");
    EXPECT_EQ(f.text(f.page->form.ai_target), "3");
    EXPECT_EQ(f.text(f.page->form.ai_algorithm), "2");
    EXPECT_EQ(f.text(f.page->form.ruler), "no ROM data");
    // With no map picture, neither the map nor the index image gets pixels.
    EXPECT_EQ(f.page->map.pixels, nullptr);
    EXPECT_EQ(f.page->index_map.pixels, nullptr);
    f.ed->click(f.on_map(100, 100));  // no index image: the click changes nothing
    EXPECT_EQ(f.page->selected, 5);
  }
  const std::string log = testing::internal::GetCapturedStderr();
  std::size_t count = 0;
  // Counts each occurrence of the failed "map" lookup in the captured log; it must appear once,
  // however many frames ran.
  for (std::size_t at = log.find("operator[](map)"); at != std::string::npos; at = log.find("operator[](map)", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << log;
}

TEST(provinces_page, every_mix_of_files_shows_its_fallbacks) {
  struct case_t {
    bool rom, sram;
    std::string item, ruler;
  };
  // In the case with ROM, the item comes from the ROM name, so its empty item text is unused.
  const case_t cases[] = {
      {false, false, "Province 3", ""}, {true, false, "", ""}, {false, true, "Province 3", "no ROM data"}};
  for (const auto& c : cases) {
    qo::output_capture_t quiet(qo::output_capture_t::channel_t::log);
    page_fixture_t f(c.rom, c.sram);
    f.select(2);
    const std::string item = c.rom ? navero_edit::province_name(f.image(), 2) : c.item;
    EXPECT_EQ(f.text(f.page->items[2].name), item);
    EXPECT_EQ(f.text(f.page->title), item);
    EXPECT_EQ(f.text(f.page->form.ruler), c.ruler);
    // The characters page beside it.
    f.ed->click(f.ed->gui->pages[1].tab);
    auto* chars = dynamic_cast<navero_edit::characters*>(f.ed->gui->pages[1].page.get());
    f.ed->click(chars->items[1].region);
    // With a save but no ROM the character name says "no ROM data"; without a save it says "no
    // SRAM data".
    EXPECT_EQ(f.text(chars->form.name), c.sram ? "no ROM data" : "no SRAM data");
  }
}

TEST(provinces_page, option_lists_break_columns_where_the_game_does) {
  page_fixture_t f;
  const std::string target = f.page->form.ai_target_box->description;
  // "[n]" marks where a new column starts; the target list starts one after province 9's name.
  EXPECT_NE(target.find(navero_edit::province_name(f.image(), 9) + ",[n]"), std::string::npos);
  // The last option is "Nothing" with id 30, which takes exactly the final 11 characters.
  EXPECT_EQ(target.substr(target.size() - 11), "Nothing=30,");
  const std::string daimyo = f.page->form.daimyo_box->description;
  EXPECT_NE(daimyo.find(navero_edit::read_general(f.image(), 15).name + "[n],"), std::string::npos);
  // The daimyo list breaks after general 15 and ends with general 102's name and a comma.
  EXPECT_EQ(daimyo.substr(daimyo.size() - navero_edit::read_general(f.image(), 102).name.size() - 1),
            navero_edit::read_general(f.image(), 102).name + ",");
}

}  // namespace
