// The status page: date, party, gold, inventories and flags shown from the slot, and edits
// that change exactly the expected slot bytes.
#include <gtest/gtest.h>

#include "editor/status_page.h"
#include "game/game_tables.h"
#include "tests/editor/editor_harness.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
using qo::point_t;
namespace gui = qo::gui;
namespace platform = qo::platform;

// "prefix" followed by the number (snprintf keeps g++ 12's overlap warning away).
std::string numbered(const char* prefix, int n) {
  // 64 bytes hold each prefix used here plus any int.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%i", prefix, n);
  return buf;
}

// The year byte counts from 1572 (8 gives 1580, 255 gives 1827). Months 1 to 12 are named, 0 shows
// -1 and 13 to 15 show +1 to +3. 0x1C gives December, as its low four bits 12 do. Days take st, nd
// and rd only for 1 to 3, so 21 reads 21th.
TEST(status_page, date_text) {
  struct case_t {
    std::uint8_t year, month, day;
    const char* text;
  };
  const case_t cases[] = {
      {8, 3, 3, "March 3rd 1580"},   {0, 1, 1, "January 1st 1572"}, {1, 2, 2, "Febuary 2nd 1573"},
      {8, 3, 21, "March 21th 1580"}, {0, 0, 11, "-1 11th 1572"},    {0, 14, 4, "+2 4th 1572"},
      {0, 13, 0, "+1 0th 1572"},     {255, 15, 31, "+3 31th 1827"}, {0, 0x1C, 5, "December 5th 1572"},
  };
  for (const auto& c : cases) {
    // date_text reads a four-byte date; the fourth byte is zero in every case.
    const std::uint8_t date[4] = {c.year, c.month, c.day, 0};
    EXPECT_EQ(navero_edit::date_text(date), c.text);
  }
}

// SetUp writes only the save. open adds the ROM when asked, builds the editor and requires page 0
// to be the status page.
class status_test : public ::testing::Test {
 public:
  void SetUp() override { files.write_sram(); }
  void open(bool with_rom) {
    if (with_rom) files.write_rom();
    editor_t::console_of([&] { ed = std::make_unique<editor_t>(files.initial(with_rom, true)); });
    page = dynamic_cast<navero_edit::status*>(ed->gui->pages[0].page.get());
    ASSERT_NE(page, nullptr);
  }
  std::uint8_t* slot() { return ed->data().current_slot(); }
  // The first 8192 bytes of SRAM, both slots, so that an edit landing in the wrong slot also shows
  // up.
  std::vector<std::uint8_t> image() { return {ed->data().sram, ed->data().sram + 8192}; }
  // Positions whose bytes differ between two images.
  static std::vector<std::size_t> changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) out.push_back(i);
    return out;
  }
  // Chooses an option of an item choice by its label.
  void choose_item(int k, const std::string& label) {
    gui::dropbox_t* d = page->items[std::size_t(k)];
    ed->click(editor_harness::centre(d->rect));
    ASSERT_TRUE(d->is_open());
    gui::element_t* item = editor_harness::find(&d->popup->root(), label);
    ASSERT_NE(item, nullptr) << label;
    ed->move(ed->in_popup(d, item));
    ed->down();
    ed->up();
  }
  point_t<int> field(navero_edit::numeric_t& n) { return editor_harness::centre(n.box->rect); }

  fixture_files_t files{"editor-status-page"};
  std::unique_ptr<editor_t> ed;
  navero_edit::status* page = nullptr;
};

TEST_F(status_test, refresh_shows_the_slot_without_a_rom) {
  // Byte 0x1D holds the party count and 0x1E onward the members: the hero (0) and an empty place
  // (255). Items start at 0x27, where 7 shows as item #7 and 255 as "-" without a ROM.
  std::vector<std::uint8_t> sram = fixture::build_sram();
  // A party of two: the hero and an empty place.
  sram[0x1D] = 2;
  sram[0x1E] = 0;
  sram[0x1F] = 255;
  sram[0x27] = 7;
  sram[0x28] = 255;
  files.sram = files.write("game.srm", sram);
  open(false);
  EXPECT_EQ(page->party->plain_text, std::string(reinterpret_cast<const char*>(&sram[0xA9])));
  EXPECT_EQ(page->date->plain_text, navero_edit::date_text(&sram[2]));
  // Gold is a little-endian 16-bit value at 0x1B.
  EXPECT_EQ(int(page->gold.region->value), sram[0x1B] | sram[0x1C] << 8);
  EXPECT_EQ(page->gold.box->plain_text, numbered("", sram[0x1B] | sram[0x1C] << 8));
  EXPECT_EQ(page->item_texts[0]->plain_text, "item #7");
  EXPECT_EQ(page->item_texts[1]->plain_text, "-");
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(int(page->flags[std::size_t(k)].region->value), sram[0xF04 + std::size_t(k)]);
    // Without a ROM, flags are labelled #k, except flag 18, labelled Game mode.
    const std::string label = k == 18 ? "Game mode" : numbered("#", k);
    EXPECT_EQ(page->flags[std::size_t(k)].label->plain_text, label);
  }
  // A member other than the hero adds only its separator without a ROM.
  ed->data().current_slot()[0x1F] = 5;
  ed->gui->refresh_pages = true;
  ed->frame();
  EXPECT_EQ(page->party->plain_text, std::string(reinterpret_cast<const char*>(&sram[0xA9])) + ", ");
}

TEST_F(status_test, with_a_rom_names_come_from_it) {
  open(true);
  const std::uint8_t* s = slot();
  const auto image = ed->data().image();
  std::string party;
  // Builds the expected text the way the page should: at most three of the counted members,
  // skipping 255. Id 0 takes the hero name from the slot; other ids take their name from the ROM.
  for (int i = 0; i < std::min<int>(s[0x1D], 3); ++i) {
    const int id = s[0x1E + i];
    if (id == 255) continue;
    if (!party.empty()) party += ", ";
    party +=
        id == 0 ? std::string(reinterpret_cast<const char*>(s + 0xA9)) : navero_edit::read_character(image, id).name;
  }
  EXPECT_EQ(page->party->plain_text, party);
  for (int k = 0; k < 15; ++k) {
    const int b = s[0x27 + k];
    EXPECT_EQ(page->item_texts[std::size_t(k)]->plain_text, b == 255 ? "-" : navero_edit::item_name(image, b)) << k;
  }
  EXPECT_NE(page->flags[0].label->plain_text, "#0");
  EXPECT_EQ(page->flags[18].label->plain_text, "Game mode");

  // "Init" shows the ROM's initial save block.
  ed->click(ed->find("saveinit"));
  ed->frame();
  const std::uint8_t* init = ed->data().init_save.data();
  EXPECT_EQ(page->date->plain_text, navero_edit::date_text(init + 2));
  EXPECT_EQ(int(page->gold.region->value), init[0x1B] | init[0x1C] << 8);
}

TEST_F(status_test, member_selector_shows_that_members_items) {
  open(false);
  // Two wheel steps select member 2, whose label reads 3. Member 2's items start at 0x045, which
  // is 0x027 + 2 × 15.
  ed->wheel(editor_harness::centre(page->member->rect), 2);
  EXPECT_EQ(int(page->member->value), 2);
  EXPECT_EQ(page->member->label->plain_text, "3");
  for (int k = 0; k < 15; ++k) {
    const int b = slot()[0x045 + k];
    EXPECT_EQ(int(page->items[std::size_t(k)]->value), b);
    EXPECT_EQ(page->item_texts[std::size_t(k)]->plain_text, b == 255 ? "-" : numbered("item #", b));
  }
}

TEST_F(status_test, edits_change_exactly_their_bytes) {
  open(true);
  // Known starting values, shown by the page.
  ed->wheel(editor_harness::centre(page->member->rect), 1);
  slot()[0x027 + 15 + 3] = 3;
  slot()[0xF04 + 5] = 0;
  ed->gui->refresh_pages = true;
  ed->frame();
  struct edit_t {
    const char* what;
    std::function<void(status_test&)> act;
    std::vector<std::size_t> bytes;  // offsets expected to change
  };
  const std::vector<edit_t> edits = {
      {"item of member 2, slot 4 set to -", [](status_test& t) { t.choose_item(3, "-"); }, {0x027 + 15 + 3}},
      {"flag 5 dragged up",
       [](status_test& t) {
         point_t<int> p = t.field(t.page->flags[5]);
         // Dragging up raises the flag; 30 pixels goes past its maximum, so the value ends at 2.
         t.ed->drag(p, {p.x, p.y - 30});
       },
       {0xF04 + 5}},
      {"gold typed",
       [](status_test& t) {
         t.ed->double_click(t.field(t.page->gold));
         ASSERT_TRUE(t.page->gold.box->editing());
         // Eight backspaces empty the box before 1234 is typed, and the newline commits it. 1234
         // is 0x04D2, so both 0x1B (0xD2) and 0x1C (0x04) change.
         for (int i = 0; i < 8; ++i) t.ed->tap(platform::vk_back);
         t.ed->type("1234\n");
         t.ed->frame();
       },
       {0x01B, 0x01C}},
  };
  // Each edit is compared with the image taken just before it, so earlier edits do not count
  // toward later ones.
  for (const auto& e : edits) {
    const auto before = image();
    e.act(*this);
    EXPECT_EQ(changed(before, image()), e.bytes) << e.what;
  }
  EXPECT_EQ(slot()[0x027 + 15 + 3], 255);
  EXPECT_EQ(slot()[0xF04 + 5], 2);  // clamped at the maximum
  EXPECT_EQ(slot()[0x01B] | slot()[0x01C] << 8, 1234);
  EXPECT_EQ(page->gold.box->plain_text, "1234");
}

TEST_F(status_test, without_a_save_the_fields_say_so_and_edits_write_nothing) {
  // An empty path and a default-built editor leave no save loaded, so sram stays null.
  files.sram.clear();
  editor_t::console_of([&] { ed = std::make_unique<editor_t>(); });
  page = dynamic_cast<navero_edit::status*>(ed->gui->pages[0].page.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->date->plain_text, "no SRAM data");
  for (auto* t : page->item_texts) EXPECT_EQ(t->plain_text, "no SRAM data");
  point_t<int> p = field(page->flags[3]);
  ed->drag(p, {p.x, p.y - 10});  // nothing to write into: no crash
  EXPECT_EQ(ed->data().sram, nullptr);
}

}  // namespace
