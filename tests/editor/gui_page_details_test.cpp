// Details of the pages a user meets first: slot button labels, rows inside the window,
// readable tab and selection colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "game/sram.h"
#include "gui/button.h"
#include "gui/tooltip.h"
#include "tests/editor/editor_harness.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
namespace gui = qo::gui;

// A save whose slots hold these hero names, with valid checksums.
std::vector<std::uint8_t> save_named(const std::string& first, const std::string& second) {
  std::vector<std::uint8_t> sram = fixture::build_sram(1);
  const std::string names[] = {first, second};
  for (std::size_t s = 0; s < 2; ++s) {
    std::uint8_t* slot = sram.data() + s * 4096;
    std::memset(slot + 0xA9, 0, 11);
    std::memcpy(slot + 0xA9, names[s].data(), std::min<std::size_t>(names[s].size(), 11));
    const std::uint16_t sum = navero_edit::slot_sum(slot);
    slot[0xF18] = std::uint8_t(sum & 0xFF);
    slot[0xF19] = std::uint8_t(sum >> 8);
  }
  return sram;
}

TEST(page_details, equal_hero_names_on_the_slot_buttons_get_the_slot_number) {
  struct {
    std::string first, second, label1, label2;
  } cases[] = {
      {"Kune", "Kune", "1: Kune", "2: Kune"},
      {"Kune", "Hanzo", "Kune", "Hanzo"},
      {"Kune", "Kune2", "Kune", "Kune2"},
      {"", "", "1: ", "2: "},
      {"Elevenchars", "Elevenchars", "1: Elevenchars", "2: Elevenchars"},
  };
  for (const auto& c : cases) {
    fixture_files_t files("page-details-slots");
    files.sram = files.write("game.srm", save_named(c.first, c.second));
    editor_t ed(files.initial(false, true));
    EXPECT_EQ(ed.find_as<gui::button_t>("save1")->label->plain_text, c.label1) << c.first << "/" << c.second;
    EXPECT_EQ(ed.find_as<gui::button_t>("save2")->label->plain_text, c.label2) << c.first << "/" << c.second;
  }
}

// WCAG's relative luminance and contrast ratio of two opaque colours.
double luminance(const gui::colour_t& c) {
  auto channel = [](float v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const gui::colour_t& a, const gui::colour_t& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The chosen tab's label against its face as drawn (the face's colour beside the label).
TEST(page_details, the_chosen_tab_label_is_readable) {
  editor_t ed;
  for (std::size_t pick : {1u, 3u, 0u, 2u}) {
    auto& p = ed.gui->pages[pick];
    ed.click(p.tab);
    ed.frame();
    const qo::rect_t<int> r = p.tab->rect;
    const gui::colour_t face = gui::unpack(ed.gui->root->painter().surface().at(r.left + 6, (r.top + r.bottom) / 2));
    EXPECT_GE(contrast(p.tab->label->text_colour, face), 4.5) << p.container->name;
  }
}

// Every shown element of every page lies inside the page's box.
TEST(page_details, every_row_of_every_page_fits_in_the_page) {
  fixture_files_t files("page-details-fit");
  files.write_rom();
  files.write_sram();
  editor_t ed(files.initial(true, true));
  std::function<void(gui::element_t*, const qo::rect_t<int>&, const std::string&)> check =
      [&](gui::element_t* e, const qo::rect_t<int>& page, const std::string& tab) {
        if (!e->visible || dynamic_cast<gui::tooltip_t*>(e)) return;
        if (!e->rect.empty()) {
          EXPECT_TRUE(e->rect.inside(page)) << tab << ": " << e->name << " [" << e->rect.left << "," << e->rect.top
                                            << "," << e->rect.right << "," << e->rect.bottom << "]";
        }
        for (auto* c : e->children) check(c, page, tab);
      };
  for (auto& p : ed.gui->pages) {
    ed.click(p.tab);
    ed.frame();
    for (auto* c : p.container->children) check(c, p.container->rect, p.container->name);
  }
}

// A text cut to its box ends in an ellipsis; resting the pointer on it for half a second shows
// the whole text in a tooltip, and moving away takes it down.
TEST(page_details, a_cut_text_shows_an_ellipsis_and_its_whole_text_in_a_tooltip) {
  fixture_files_t files("page-details-tips");
  files.write_rom();
  files.write_sram();
  editor_t ed(files.initial(true, true));
  gui::text_t* cut = nullptr;
  std::function<void(gui::element_t*)> find_cut = [&](gui::element_t* e) {
    if (!e->visible) return;
    if (auto* t = dynamic_cast<gui::text_t*>(e); t && !cut && t->clipped()) cut = t;
    for (auto* c : e->children) find_cut(c);
  };
  find_cut(ed.root());
  ASSERT_NE(cut, nullptr) << "the status page has flag names wider than their boxes";
  int width = 0;
  cut->text_origin(&width);
  EXPECT_LE(width, cut->rect.width()) << cut->plain_text;
  const auto at = editor_harness::centre(cut->rect);
  struct {
    int rest_ms;
    bool shown;
  } steps[] = {{0, false}, {300, false}, {600, true}};
  ed.move(at);
  for (const auto& s : steps) {
    ed.hl->advance(s.rest_ms);
    ed.frame();
    auto* tip = editor_harness::find_as<gui::tooltip_t>(ed.root(), "tooltip");
    EXPECT_EQ(tip && tip->visible, s.shown) << s.rest_ms;
    if (s.shown && tip) {
      EXPECT_EQ(tip->plain_text, cut->plain_text);
      EXPECT_FALSE(tip->clipped());
      EXPECT_TRUE(tip->rect.inside(ed.root()->rect));
    }
  }
  ed.move(2, 2);
  ed.frame();
  auto* tip = editor_harness::find_as<gui::tooltip_t>(ed.root(), "tooltip");
  EXPECT_TRUE(tip && !tip->visible);
}

}  // namespace
