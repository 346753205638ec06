// The bitmaps page driven through the real main window on the headless backend: the menu
// description, choosing entries, the raw view and its palette step, background and frame,
// the keys of the raw view and saving the picture shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/bitmap_menu.h"
#include "editor/bitmaps_page.h"
#include "editor/gui.h"
#include "editor/tiled_box.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/palette.h"
#include "graphics/tiles.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "tests/editor/editor_harness.h"
#include "tests/graphics/image_magick.h"
#include "tests/support/fixture.h"

namespace {

using navero_edit::bitmaps;
namespace platform = qo::platform;

const std::vector<std::uint8_t>& rom_image() {
  // The static builds the fixture ROM once for all tests; expected_grid and the palette checks
  // decode from these bytes and compare them with what the page shows.
  static const std::vector<std::uint8_t> rom = fixture::build_rom(1);
  return rom;
}

// The editor with the fixture cartridge, showing the bitmaps page.
class bitmaps_page_test : public ::testing::Test {
 protected:
  void SetUp() override {
    files.write_rom();
    // The folder is kept for the save tests, which write their pictures into it.
    folder = files.folder;
    qo::output_capture_t quiet;
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    editor = std::make_unique<editor_harness::editor_t>(files.initial(true, false));
    gui = editor->gui.get();
    hl = editor->hl;
    // The page list must have exactly four entries, and the bitmaps page is the one at index 3.
    ASSERT_EQ(gui->pages.size(), 4u);
    editor->click(gui->pages[3].tab);
    page = dynamic_cast<bitmaps*>(gui->pages[3].page.get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(gui->data().rom_loaded());
    ASSERT_TRUE(gui->pages[3].container->visible);
  }

  const navero_edit::bitmaps_t& catalogue() const { return *gui->data().catalogue; }
  void frame() {
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    editor->frame();
  }
  // A slider or field moved by the user: its notifier reaches the page.
  void move(qo::gui::control_t* c, float v) {
    // input_value acts like a user moving the control, and the frame lets the page react before
    // the test reads its state.
    c->input_value(v);
    frame();
  }
  void key(int vk, bool ctrl = false) {
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    // With ctrl set the key is sent as Ctrl+key, as in Ctrl+E; otherwise it is a plain tap.
    if (ctrl) editor->ctrl(vk);
    else editor->tap(vk);
  }
  // Returns an empty string when the element is missing, so a missing label fails the comparison
  // instead of crashing.
  std::string text_of(qo::gui::text_t* t) const { return t ? t->plain_text : std::string(); }

  editor_harness::fixture_files_t files{"bitmaps-page"};
  std::string folder;
  std::unique_ptr<editor_harness::editor_t> editor;
  navero_edit::gui_t* gui = nullptr;
  platform::headless_t* hl = nullptr;
  bitmaps* page = nullptr;
};

// --- the menu description -------------------------------------------------------------------

// "0,1,...,n-1" with a new column before the 25th, 49th ... label.
std::string labels(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += ",";
    // The marker comes after the comma, so labels(26) ends "...,22,23,[n]24,25", and i = 48 gets
    // the next marker.
    if (i > 0 && i % 24 == 0) s += "[n]";
    s += std::to_string(i);
  }
  return s;
}

TEST(bitmap_menu_description, follows_the_tree_rules) {
  struct case_t {
    const char* what;
    std::vector<std::string> names;
    std::string expected;
  };
  std::vector<std::string> frames;
  // Thirty frames pass the 24-label column break once.
  for (int i = 0; i < 30; ++i) frames.push_back("big.f." + std::to_string(i));
  std::vector<std::string> many{"head"};
  // The 128 children sit exactly at the size that turns into a note; the not_many list below has
  // 127, one under it, and is listed in full.
  for (int i = 0; i < 128; ++i) many.push_back("huge." + std::to_string(i));
  many.push_back("tail");
  std::vector<std::string> not_many{"head"};
  for (int i = 0; i < 127; ++i) not_many.push_back("wide." + std::to_string(i));
  // A leaf carries "=index" unless it directly follows the leaf before it in catalogue order: in
  // {"a.x","b","a.y"}, a.y is entry 2 after b's 1, so it is written "y=2". In the frames case
  // substr(1) drops the label's leading "0", because the first leaf is written "0=0". After a note
  // of 128 entries, tail is entry 129.
  const std::vector<case_t> cases{
      {"consecutive leaves are bare after the first", {"a.x", "a.y", "b"}, "bitmaps{a{x=0,y}b}"},
      {"a leaf out of order carries its number", {"a.x", "b", "a.y"}, "bitmaps{a{x=0,y=2}b=1}"},
      {"empty components are skipped", {"..a..b", "a.c."}, "bitmaps{a{b=0,c}}"},
      {"a repeated name makes no second item", {"a.x", "a.x", "a.y"}, "bitmaps{a{x=0,y=2}}"},
      {"unnamed entries are left out", {"", "a"}, "bitmaps{a=1}"},
      {"a new column before the 25th child", frames, "bitmaps{big{f{0=0" + labels(30).substr(1) + "}}}"},
      {"128 children become a note", many, "bitmaps{head=0,huge{0[l... >128 entries]}tail=129}"},
      {"127 children are listed", not_many, "bitmaps{head=0,wide{" + labels(127) + "}}"},
      {"delimiters in a name become underscores", {"combat.Oni, {big}=[1]"}, "bitmaps{combat{Oni_ _big___1_=0}}"},
  };
  for (const case_t& c : cases) {
    // The descriptions are built from string_views over c.names, which outlives them within each
    // loop pass.
    std::vector<std::string_view> views(c.names.begin(), c.names.end());
    EXPECT_EQ(navero_edit::bitmap_menu_description(views), c.expected) << c.what;
  }
}

TEST(bitmap_menu_description, a_catalogue_past_4096_bytes_of_text_is_written_whole) {
  // Ten groups of 60 names of about thirty characters each make a description that is expected to
  // exceed 8192 bytes.
  std::vector<std::string> names;
  for (int g = 0; g < 10; ++g)
    for (int i = 0; i < 60; ++i)
      names.push_back("group" + std::to_string(g) + ".a_long_picture_name_" + std::to_string(i));
  std::vector<std::string_view> views(names.begin(), names.end());
  const std::string d = navero_edit::bitmap_menu_description(views);
  EXPECT_GT(d.size(), 4096u * 2);
  EXPECT_NE(d.find("group9{a_long_picture_name_0,"), std::string::npos);
  // The text must end with the last leaf and the braces that close its group and the root, so
  // nothing was cut off at any buffer size.
  const std::string end = ",a_long_picture_name_59}}";
  ASSERT_GT(d.size(), end.size());
  EXPECT_EQ(d.substr(d.size() - end.size()), end);
}

TEST_F(bitmaps_page_test, the_menu_holds_the_catalogue_description) {
  EXPECT_EQ(page->menu->description, navero_edit::bitmap_menu_description(catalogue()));
  EXPECT_EQ(page->menu->description.rfind("bitmaps{text{kerned1{0=0,1,2,", 0), 0u);
  // The slider runs over 0 to count - 1, while the menu's maximum is count itself.
  EXPECT_EQ(page->index_slider->maximum, float(catalogue().count - 1));
  EXPECT_EQ(page->menu->maximum, float(catalogue().count));
}

// --- choosing entries ---------------------------------------------------------------------

// Opens a dropbox of the page and chooses the item by its dotted name as the popups name
// their items ("bitmaps.ts.background.3"), moving through the submenu headers.
bool choose(editor_harness::editor_t& editor, qo::gui::dropbox_t* box, const std::string& path) {
  // Clicking the box's centre opens its popup; if it does not open, the choice fails.
  editor.click(editor_harness::centre(box->rect));
  if (!box->is_open()) return false;
  std::string name;
  const std::vector<std::string> parts = navero_edit::split_path(path);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The name grows one part at a time, "bitmaps", then "bitmaps.ts", "bitmaps.ts.background" and
    // so on, matching the popups' dotted names for their items.
    name = i == 0 ? parts[0] : name + "." + parts[i];
    qo::gui::element_t* e = box->is_open() ? editor_harness::find(&box->popup->root(), name) : nullptr;
    if (!e) return false;
    // Hovering over a submenu header is expected to open it; the next pass looks for the next part
    // inside that submenu.
    editor.move(editor.in_popup(box, e));
    if (i + 1 == parts.size()) break;
    box = dynamic_cast<qo::gui::dropbox_t*>(e);
    if (!box || !box->is_open()) return false;
  }
  // Pressing and releasing the button over the last item hovered chooses the leaf.
  editor.down();
  editor.up();
  return true;
}

TEST_F(bitmaps_page_test, choosing_a_menu_leaf_shows_that_entry) {
  const struct {
    const char* path;
    const char* entry;
  } cases[] = {
      {"bitmaps.ts.background.3", "ts.background.3"},
      {"bitmaps.bingo.pattern.2", "bingo.pattern.2"},  // a leaf written with its number
      {"bitmaps.map", "map"},
      {"bitmaps.text.kerned2.60", "text.kerned2.60"},  // in the third column
  };
  for (const auto& c : cases) {
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    ASSERT_TRUE(choose(*editor, page->menu, c.path)) << c.path;
    const std::int32_t n = catalogue()[c.entry];
    // The page shows the catalogue's own bitmap (the same pointer), and the menu, the slider and
    // the label must all agree on the index.
    EXPECT_EQ(page->shown(), catalogue().at(n)) << c.path;
    EXPECT_EQ(page->menu->value, float(n)) << c.path;
    EXPECT_EQ(page->index_slider->value, float(n)) << c.path;
    EXPECT_EQ(text_of(page->menu_value), c.entry);
    EXPECT_FALSE(page->menu->is_open());
  }
}

TEST_F(bitmaps_page_test, the_index_slider_shows_the_chosen_entry_in_the_pane) {
  // magic.flame is 32 x 16: centred at (116, 124) in the 264-pixel pane, moved on to (120, 128).
  const std::int32_t n = catalogue()["magic.flame"];
  ASSERT_GE(n, 0);
  move(page->index_slider, float(n));
  EXPECT_EQ(page->shown(), catalogue().at(n));
  EXPECT_EQ(text_of(page->index_slider->label), "magic.flame");
  EXPECT_EQ(text_of(page->menu_value), "magic.flame");
  EXPECT_EQ(page->menu->value, float(n));
  const qo::rect_t<int> pane = page->pane->rect;
  // The 32 x 16 entry sits at pane offset (120, 128), so it ends at (152, 144).
  EXPECT_EQ(page->image->rect, (qo::rect_t<int>{pane.left + 120, pane.top + 128, pane.left + 152, pane.top + 144}));
  ASSERT_NE(page->image->managed, nullptr);
  const qo::bitmap_t& copy = page->image->managed->bitmap;
  const qo::bitmap_t& entry = *catalogue().at(n);
  ASSERT_EQ(copy.byte_count(), entry.byte_count());
  // The image element holds its own managed copy, compared here byte for byte with the entry.
  EXPECT_EQ(std::vector<std::uint8_t>(copy.pixels, copy.pixels + copy.byte_count()),
            std::vector<std::uint8_t>(entry.pixels, entry.pixels + entry.byte_count()));
  EXPECT_TRUE(page->image->blend);
  // What the window shows at an opaque pixel of the entry is its palette colour.
  frame();
  for (int y = 0; y < entry.height; ++y)
    for (int x = 0; x < entry.width; ++x) {
      // The lookup y * width + x assumes one byte per pixel; the alpha sits in the top byte.
      const std::uint32_t c = entry.palette[entry.pixels[y * entry.width + x]];
      if ((c >> 24) != 0xFF) continue;
      EXPECT_EQ(gui->root->painter().surface().at(page->image->rect.left + x, page->image->rect.top + y), c);
      // Only the first opaque pixel is checked; the failure below is reached only when no pixel is
      // opaque.
      return;
    }
  ADD_FAILURE() << "no opaque pixel in magic.flame";
}

// --- the raw view -------------------------------------------------------------------------

// The grid the raw view must show: W x H tiles of P planes from start, decoded directly.
std::vector<std::uint8_t> expected_grid(int planes, int w, int h, std::size_t start) {
  // Tile k lands at tile column k % w and tile row k / w, and its pixel p at (p % 8, p / 8). For w
  // = 3, tile 4 and p = 10 give x = 10, y = 9, so index 9 * 24 + 10 = 226.
  std::vector<std::uint8_t> px(std::size_t(w * 8 * h * 8));
  // A tile takes planes * 8 bytes, and tile k is read from start + k * t.
  const std::size_t t = qo::gfx::tile_bytes(planes);
  for (int k = 0; k < w * h; ++k) {
    const auto tile = qo::gfx::decode_tile(rom_image().data() + start + std::size_t(k) * t, planes);
    for (int p = 0; p < 64; ++p)
      px[std::size_t(((k / w) * 8 + p / 8) * w * 8 + (k % w) * 8 + p % 8)] = tile[std::size_t(p)];
  }
  return px;
}

std::vector<std::uint8_t> pixels_of(const qo::bitmap_t& b) { return {b.pixels, b.pixels + b.byte_count()}; }

TEST_F(bitmaps_page_test, the_raw_view_decodes_tiles_of_every_plane_count) {
  struct case_t {
    int planes, width, height, address, offset;
  };
  // Addresses just above the lowest the slider allows (0x64100 / tile size).
  const case_t cases[] = {
      {1, 1, 1, 51300, 5}, {2, 5, 7, 26000, -3}, {3, 4, 4, 17100, 7}, {4, 3, 12, 13000, 0}, {8, 32, 2, 6500, 31},
  };
  for (const case_t& c : cases) {
    move(page->tile_planes, float(c.planes));
    move(page->tile_width, float(c.width));
    move(page->tile_height, float(c.height));
    move(page->tile_address, float(c.address));
    move(page->tile_offset, float(c.offset));
    // The grid starts at tile number * tile size + offset: for 1 plane, 51300 * 8 + 5 = 410405;
    // for 4 planes, 13000 * 32 = 416000.
    const std::size_t start = std::size_t(c.address) * std::size_t(c.planes * 8) + std::size_t(c.offset);
    ASSERT_EQ(page->shown(), &page->raw) << c.planes;
    EXPECT_EQ(page->raw.width, c.width * 8);
    EXPECT_EQ(page->raw.height, c.height * 8);
    EXPECT_EQ(page->raw.palette.size(), 256u);
    EXPECT_EQ(pixels_of(page->raw), expected_grid(c.planes, c.width, c.height, start)) << c.planes << " planes";
    char hex[24];
    // The address field must show the start byte in lowercase hexadecimal without a prefix.
    std::snprintf(hex, sizeof hex, "%zx", start);
    EXPECT_EQ(text_of(page->tile_address_field.box), hex) << c.planes;
  }
}

TEST_F(bitmaps_page_test, the_first_grid_after_loading_starts_at_0x64100) {
  // 4 planes, 3 x 12 tiles, index 0: the address slider's value 12808 is 0x64100.
  EXPECT_EQ(page->tile_address->value, 12808);
  EXPECT_EQ(text_of(page->tile_address_field.box), "64100") << "shown before any change";
  EXPECT_EQ(text_of(page->frame_field.box), "0");
  // The first visit shows the grid the controls describe, under the grayscale palette.
  ASSERT_EQ(page->shown(), &page->raw);
  EXPECT_EQ(pixels_of(page->raw), expected_grid(4, 3, 12, 0x64100));
  EXPECT_EQ(text_of(page->palette_address_field.box), "grayscale");
  EXPECT_NE(page->swatches[15]->colour, page->swatches[0]->colour) << "the Content strip shows the palette";
  // The whole ROM is in reach: the range starts at its first byte.
  EXPECT_EQ(page->tile_address->minimum, 0);
  EXPECT_EQ(page->tile_address_field.region->minimum, 0);
  // Moving the offset away and back makes the page rebuild the grid, which must come out the same
  // as the first grid.
  move(page->tile_offset, 1);
  move(page->tile_offset, 0);
  EXPECT_EQ(pixels_of(page->raw), expected_grid(4, 3, 12, 0x64100));
  EXPECT_EQ(text_of(page->tile_address_field.box), "64100");
  // The slider's label shows the tile number in decimal, while the address field shows the byte in
  // hexadecimal.
  EXPECT_EQ(text_of(page->tile_address->label), "12808");
}

TEST_F(bitmaps_page_test, fewer_planes_keep_the_same_byte_in_view) {
  // At 4 planes, tile 13000 is byte 416000; at 2 planes (16 bytes per tile) that byte is tile
  // 26000, and at 8 planes (64 bytes) it is tile 6500.
  move(page->tile_address, 13000);
  move(page->tile_planes, 2);
  EXPECT_EQ(page->tile_address->value, 26000);
  EXPECT_EQ(text_of(page->tile_planes->label), "2");
  EXPECT_EQ(text_of(page->tile_address->label), "26000");
  move(page->tile_planes, 8);
  EXPECT_EQ(page->tile_address->value, 6500);
}

TEST_F(bitmaps_page_test, a_grid_past_the_end_is_pulled_back_inside_the_image) {
  move(page->tile_planes, 8);
  move(page->tile_width, 32);
  move(page->tile_height, 32);
  move(page->tile_index, 128);
  // The address asked for lies far past the image, so the grid of 32 x 32 tiles of 64 bytes (65536
  // bytes) is pulled back to start at size - 65536 and end on the ROM's last byte.
  move(page->tile_address, 1e9f);
  const std::size_t s = rom_image().size();
  EXPECT_EQ(pixels_of(page->raw), expected_grid(8, 32, 32, s - 32 * 32 * 64));
}

TEST_F(bitmaps_page_test, a_typed_tile_address_splits_into_tile_and_offset) {
  // 0x64100 + 167 splits into 5 more tiles of 32 bytes (160 bytes) and 7 left over for the offset.
  move(page->tile_address_field.region, float(0x64100 + 32 * 5 + 7));
  EXPECT_EQ(page->tile_address->value, 12808 + 5);
  EXPECT_EQ(page->tile_offset->value, 7);
  move(page->tile_planes, 8);
  // At 64 bytes per tile, 0x70000 + 63 is tile 7168 with 63 bytes over.
  move(page->tile_address_field.region, float(0x70000 + 63));
  EXPECT_EQ(page->tile_address->value, 0x70000 / 64);
  EXPECT_EQ(page->tile_offset->value, 31) << "the remainder 63 clamps to the slider's 31";
}

// --- the palette step ----------------------------------------------------------------------

TEST_F(bitmaps_page_test, every_palette_slider_moves_the_colour_address) {
  struct case_t {
    int address, index, offset, odd, endian, rgb;
    std::int64_t colours;  // -1: the grayscale ramp
  };
  // The colour address works out as (address - 1) * 32 + index * 32 + offset * 2 + odd. The last
  // case gives 12806 * 32 = 0x640C0, plus 256 * 32 = 0x2000, plus 15 * 2 = 0x1E, plus 1, which is
  // 0x660DF.
  const case_t cases[] = {
      {0, 5, 3, 1, 0, 0, -1},          // palette 0 is always the ramp
      {1, 0, 0, 0, 0, 0, 0},           // palette 1 starts at the image's first byte
      {3, 0, 0, 0, 0, 0, 0x40},        // 32 bytes per palette
      {3, 2, 0, 0, 0, 0, 0x80},        // the index adds palettes
      {3, 0, 5, 0, 0, 0, 0x4A},        // the offset adds colours
      {3, 0, -5, 1, 0, 0, 0x37},       // odd adds one byte
      {0x7EB, 0, 0, 0, 1, 0, 0xFD40},  // swapped bytes
      {0x7EB, 0, 0, 0, 0, 1, 0xFD40},  // red and blue exchanged
      {0x7EB, 0, 0, 0, 1, 1, 0xFD40},
      {1, 0, -15, 0, 0, 0, -1},  // before the image's start: the ramp, no read
      {12807, 256, 15, 1, 0, 0, 0x660DF},
  };
  for (const case_t& c : cases) {
    move(page->palette_address, float(c.address));
    move(page->palette_index, float(c.index));
    move(page->palette_offset, float(c.offset));
    move(page->palette_odd, float(c.odd));
    move(page->palette_endian, float(c.endian));
    move(page->palette_order, float(c.rgb));
    SCOPED_TRACE(testing::Message() << "address " << c.address << " index " << c.index << " offset " << c.offset);
    // The ramp is the default; it is replaced only for cases that read colours from the ROM.
    qo::gfx::palette256_t expected = qo::gfx::working_palette();
    if (c.colours >= 0) {
      expected = qo::gfx::working_palette(rom_image(), std::size_t(c.colours), {c.endian != 0, c.rgb != 0});
      char hex[24];
      std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(c.colours));
      EXPECT_EQ(text_of(page->palette_address_field.box), hex);
    } else {
      EXPECT_EQ(text_of(page->palette_address_field.box), "grayscale");
    }
    EXPECT_EQ(page->working_palette, expected);
    EXPECT_EQ(page->raw.palette, std::vector<std::uint32_t>(expected.begin(), expected.end()));
    for (int i = 0; i < 16; ++i) {
      const qo::gui::colour_t sw = page->swatches[std::size_t(i)]->colour;
      // Swatch channels are floats from 0 to 1, so they are scaled and rounded before being
      // compared with the red and alpha bytes of the first 16 colours.
      EXPECT_EQ(int(sw.r * 255 + 0.5f), int((expected[std::size_t(i)] >> 16) & 0xFF)) << i;
      EXPECT_EQ(int(sw.a * 255 + 0.5f), int(expected[std::size_t(i)] >> 24)) << i;
    }
    EXPECT_EQ(text_of(page->palette_order->label), c.rgb ? "RGB" : "BGR");
  }
}

TEST_F(bitmaps_page_test, the_grayscale_ramp_has_its_levels) {
  // Moving to palette 1 and back to 0 makes the page rebuild the ramp.
  move(page->palette_address, 1);
  move(page->palette_address, 0);
  const int levels[16] = {0, 16, 32, 48, 62, 75, 88, 99, 110, 119, 128, 136, 146, 161, 189, 255};
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t g = std::uint32_t(levels[i]);
    // Colour 0 has alpha 0, so it is transparent; the other fifteen are opaque grays.
    EXPECT_EQ(page->working_palette[std::size_t(i)], (i ? 0xFF000000u : 0u) | g << 16 | g << 8 | g) << i;
  }
}

TEST_F(bitmaps_page_test, a_typed_palette_address_keeps_index_and_odd) {
  move(page->palette_index, 2);
  move(page->palette_odd, 1);
  // Both 0x40 and 0x41 split into address 3 and offset 0; the odd byte of 0x41 is dropped, and the
  // index and odd sliders keep their values.
  for (int typed : {0x40, 0x41}) {
    move(page->palette_address_field.region, float(typed));
    EXPECT_EQ(page->palette_address->value, 3) << typed;
    EXPECT_EQ(page->palette_offset->value, 0) << typed;
    EXPECT_EQ(page->palette_index->value, 2) << typed;
    EXPECT_EQ(page->palette_odd->value, 1) << typed;
  }
  // 0x5E - 0x40 = 30 bytes, which is colour 15 of palette 3.
  move(page->palette_address_field.region, float(0x5E));
  EXPECT_EQ(page->palette_address->value, 3);
  EXPECT_EQ(page->palette_offset->value, 15);
}

TEST_F(bitmaps_page_test, the_palette_address_is_typed_in_hexadecimal) {
  editor->double_click(editor_harness::centre(page->palette_address_field.box->rect));
  // While a box is being typed into, the arrows and Home are its own.
  const float tile = page->tile_address->value;
  editor->tap(platform::vk_left);
  editor->tap(platform::vk_home);
  EXPECT_EQ(page->tile_address->value, tile);
  editor->tap(platform::vk_end);
  // Twelve backspaces are enough to empty a field that showed "grayscale".
  for (int i = 0; i < 12; ++i) editor->tap(platform::vk_back);
  // The newline commits the text. 0x6F is 111 bytes, which is (4 - 1) * 32 + 15, so 15 bytes past
  // the start give colour 7 with the odd byte left out.
  editor->type("6f\n");
  frame();
  // 0x6F, not 6: palette 4, colour 7.
  EXPECT_EQ(page->palette_address->value, 4);
  EXPECT_EQ(page->palette_offset->value, 7);
  // The field then shows the colour address the sliders give: the odd byte is not taken over.
  EXPECT_EQ(text_of(page->palette_address_field.box), "6e");
}

// --- background and frame ---------------------------------------------------------------------

TEST_F(bitmaps_page_test, the_tile_field_shows_a_background_tile) {
  const std::int32_t n = catalogue()["ts.background"];
  ASSERT_GE(n, 0);
  const struct {
    int tile;
    const qo::bitmap_t* shown;
  } cases[] = {{1, catalogue().at(n)}, {10, catalogue().at(n + 9)}, {16, catalogue().at(n + 15)}, {0, nullptr}};
  for (const auto& c : cases) {
    move(page->tile_field.region, float(c.tile));
    EXPECT_EQ(page->bg_image->bitmap, c.shown) << c.tile;
  }
  // The background bitmap is drawn as a repeated tile.
  EXPECT_TRUE(page->bg_image->tile);
}

TEST_F(bitmaps_page_test, the_frame_field_picks_the_frame_series_and_its_layout) {
  using box_t = navero_edit::tiled_box_t;
  box_t& box = *page->tiled_box;
  // The box is counted in 8-pixel cells, and the cases below are written for 34 columns.
  const int cols = box.rect.width() / 8, rows = box.rect.height() / 8;
  ASSERT_EQ(cols, 34);
  struct cell_t {
    int i, j, piece;  // position in the series, -1: nothing drawn
  };
  struct case_t {
    int style;
    const char* series;
    std::vector<cell_t> cells;
  };
  // clang-format off
  const std::vector<case_t> cases{
      {1, "bingo.frame.0",
       {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {20, 0, 2}, {cols - 2, 0, 3}, {cols - 1, 0, 4}, {0, 1, 5},
        {cols - 1, 1, 6}, {0, 9, 7}, {cols - 1, 9, 8}, {0, rows - 2, 9}, {cols - 1, rows - 2, 10},
        {0, rows - 1, 11}, {1, rows - 1, 12}, {9, rows - 1, 13}, {cols - 2, rows - 1, 14},
        {cols - 1, rows - 1, 15}, {9, 9, -1}}},
      // Eight pieces and no second pieces: the edges run from corner to corner.
      {2, "ts.frame2.0",
       {{0, 0, 0}, {1, 0, 1}, {cols - 2, 0, 1}, {cols - 1, 0, 2}, {0, 1, 3}, {0, rows - 2, 3},
        {cols - 1, 1, 4}, {0, rows - 1, 5}, {1, rows - 1, 6}, {cols - 1, rows - 1, 7}, {9, 9, -1}}},
      {3, "ts.frame1.0", {{0, 0, 0}, {1, 0, 1}, {cols - 1, rows - 1, 7}}},
      {4, nullptr, {{0, 0, -1}, {1, 0, -1}, {cols - 1, rows - 1, -1}}},
  };
  // clang-format on
  for (const case_t& c : cases) {
    move(page->frame_field.region, float(c.style));
    // Pieces are counted from the first entry of the series; a style without a series draws
    // nothing in any cell listed.
    const std::int32_t first = c.series ? catalogue()[c.series] : -1;
    for (const cell_t& cell : c.cells)
      EXPECT_EQ(box.piece_at(cell.i, cell.j), cell.piece < 0 ? nullptr : catalogue().at(first + cell.piece))
          << "style " << c.style << " cell " << cell.i << "," << cell.j;
  }
}

TEST_F(bitmaps_page_test, a_frame_is_drawn_around_the_pane) {
  move(page->frame_field.region, 2);
  frame();
  const qo::bitmap_t& corner = *catalogue().at(catalogue()["ts.frame2.0"]);
  const qo::rect_t<int> r = page->tiled_box->rect;
  int opaque = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Only the opaque pixels of the 8 x 8 corner piece are checked against the window surface;
      // at least one must exist.
      const std::uint32_t c = corner.palette[corner.pixels[y * 8 + x]];
      if ((c >> 24) != 0xFF) continue;
      ++opaque;
      EXPECT_EQ(gui->root->painter().surface().at(r.left + x, r.top + y), c) << x << "," << y;
    }
  EXPECT_GT(opaque, 0);
  // Style 4 draws no frame, so corner pixels that were opaque and not black must now differ;
  // opaque black is left out of this check.
  move(page->frame_field.region, 4);
  frame();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t c = corner.palette[corner.pixels[y * 8 + x]];
      if ((c >> 24) == 0xFF && c != 0xFF000000u) {
        EXPECT_NE(gui->root->painter().surface().at(r.left + x, r.top + y), c) << x << "," << y;
      }
    }
}

// --- keys -----------------------------------------------------------------------------------------

TEST_F(bitmaps_page_test, keys_move_the_first_tile) {
  move(page->tile_address, 20000);
  const float low = 0;  // Home goes to the ROM's first byte
  // clang-format off
  const struct {
    int vk;
    float expected;
  } steps[] = {
      {platform::vk_page_down, 20000 + 36}, {platform::vk_page_up, 20000}, {platform::vk_down, 20003},
      {platform::vk_up, 20000},             {platform::vk_right, 20001},  {platform::vk_left, 20000},
      {platform::vk_home, low},             {platform::vk_left, low},
  };
  // clang-format on
  for (const auto& s : steps) {
    key(s.vk);
    EXPECT_EQ(page->tile_address->value, s.expected) << s.vk;
  }
  // After Home the grid starts at byte 0 * 32 + 0.
  EXPECT_EQ(pixels_of(page->raw), expected_grid(4, 3, 12, std::size_t(low) * 32 + 0));
  // Another page's keys are its own.
  gui->on_tab(gui->pages[0].tab, 0);
  frame();
  key(platform::vk_page_down);
  EXPECT_EQ(page->tile_address->value, low);
}

TEST_F(bitmaps_page_test, keys_still_reach_the_window_once_the_page_is_gone) {
  // Once the page is destroyed, keys must not reach it; Ctrl+1 must still switch the window to the
  // first tab.
  gui->pages[3].page.reset();
  key(platform::vk_page_down);
  key('1', true);  // the main window's own key: the first tab
  EXPECT_TRUE(gui->pages[0].container->visible);
  EXPECT_FALSE(gui->pages[3].container->visible);
}

// --- saving the picture shown -------------------------------------------------------------------

// The picture as 8-bit RGBA rows, looked up in its palette.
std::string rgba_of(const qo::bitmap_t& b) {
  std::string out;
  for (std::size_t i = 0; i < b.byte_count(); ++i) {
    const std::uint32_t c = b.palette[b.pixels[i]];
    const std::uint8_t a = std::uint8_t(c >> 24);
    // A transparent pixel is written as 0,0,0,0 whatever colour its palette entry holds, matching
    // without_hidden_colours below.
    out += char(a ? (c >> 16) & 0xFF : 0);
    out += char(a ? (c >> 8) & 0xFF : 0);
    out += char(a ? c & 0xFF : 0);
    out += char(a);
  }
  return out;
}

// Transparent pixels compare by their alpha alone.
std::string without_hidden_colours(std::string rgba) {
  // Clearing the colour of each pixel whose alpha is 0 lets the tool's output match rgba_of, which
  // writes such pixels as zeros.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i + 3] == 0) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
  return rgba;
}

TEST_F(bitmaps_page_test, ctrl_e_saves_the_picture_shown) {
  // The file is read back with ImageMagick, so the test is skipped when convert cannot be found.
  if (magick::tool("convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  const std::int32_t n = catalogue()["boss.nicolai"];
  move(page->index_slider, float(n));
  const qo::bitmap_t entry_copy = *page->shown();
  hl->dialog_answers.push_back(folder + "entry.png");
  key('E', true);
  ASSERT_EQ(hl->dialog_calls.size(), 1u);
  EXPECT_TRUE(hl->dialog_calls[0].save);
  EXPECT_EQ(hl->dialog_calls[0].name, "boss.nicolai.png");
  EXPECT_EQ(without_hidden_colours(magick::rgba(folder + "entry.png")), rgba_of(entry_copy));
  // The saved PNG must be indexed: ImageMagick's type must start with "Palette".
  EXPECT_EQ(magick::identify("%[type]", {folder + "entry.png"}).find("Palette"), 0u);

  // The raw view with its working palette, as PNG and as BMP.
  move(page->palette_address, 3);
  move(page->tile_width, 5);
  const qo::bitmap_t raw_copy = page->raw;
  for (const char* file : {"raw.png", "raw.BMP"}) {
    hl->dialog_answers.push_back(folder + file);
    key('E', true);
    const std::string back = magick::rgba(folder + file);
    if (std::string(file) == "raw.png") EXPECT_EQ(without_hidden_colours(back), rgba_of(raw_copy)) << file;
    else  // the BMP keeps no transparency: colours only
      for (std::size_t i = 0; i + 3 < back.size(); i += 4) {
        const std::uint32_t c = raw_copy.palette[raw_copy.pixels[i / 4]];
        ASSERT_EQ(std::uint8_t(back[i]), std::uint8_t(c >> 16)) << file << " pixel " << i / 4;
      }
  }
  // In the folder the picture dialog chose last.
  EXPECT_EQ(hl->dialog_calls.back().name.rfind(folder + "raw_", 0), 0u);
}

TEST_F(bitmaps_page_test, a_picture_that_cannot_be_saved_says_why_and_writes_nothing) {
  move(page->index_slider, 3);
  const struct {
    std::optional<std::string> answer;
    const char* message;  // empty: nothing printed
  } cases[] = {
      {std::nullopt, ""},
      {folder + "picture.gif", "can't save picture"},
      {folder + "missing/picture.png", "can't save picture"},
  };
  for (const auto& c : cases) {
    hl->dialog_answers.push_back(c.answer);
    qo::output_capture_t console;
    key('E', true);
    if (*c.message) EXPECT_EQ(console.text().rfind(c.message, 0), 0u) << console.text();
    else EXPECT_EQ(console.text(), "");
    if (c.answer) {
      // No file may be left behind at the path chosen, even after a refusal.
      EXPECT_FALSE(qo::file_exists(*c.answer)) << *c.answer;
    }
  }
}

// --- without a ROM ------------------------------------------------------------------------------

TEST(bitmaps_page_without_rom, shows_nothing_and_keeps_its_ranges_empty) {
  editor_harness::editor_t editor;
  navero_edit::gui_t& gui = *editor.gui;
  platform::headless_t& hl = *editor.hl;
  editor.click(gui.pages[3].tab);
  auto* page = dynamic_cast<bitmaps*>(gui.pages[3].page.get());
  ASSERT_NE(page, nullptr);
  // Without a ROM, moving controls and pressing Page Down must neither crash nor produce a
  // picture.
  page->tile_width->input_value(7);
  page->palette_address->input_value(1);
  editor.tap(platform::vk_page_down);
  EXPECT_EQ(page->shown(), nullptr);
  EXPECT_EQ(page->raw.width, 0);
  EXPECT_EQ(page->index_slider->maximum, 0);
  EXPECT_EQ(page->menu->maximum, 0);
  EXPECT_EQ(page->menu->description, "");
  // With no ROM, the tile address range stays at a maximum of 1.
  EXPECT_EQ(page->tile_address->maximum, 1);
  hl.dialog_answers.push_back("/tmp/never.png");
  qo::output_capture_t console;
  // The save is refused before any dialog opens, so the queued path is never used.
  EXPECT_FALSE(page->save_picture_dialog());
  EXPECT_EQ(console.text(), "can't save picture: no picture shown\n\n");
  EXPECT_TRUE(hl.dialog_calls.empty());
}

}  // namespace
