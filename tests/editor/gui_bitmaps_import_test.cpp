// Importing a picture on the bitmaps page (Ctrl+I): the entry shows it at once, the modified
// ROM carries it, closing or loading another ROM asks first, a refused picture changes nothing;
// and the page's keys stay out of a text box being typed into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/bitmaps_page.h"
#include "editor/gui.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/bmp_writer.h"
#include "graphics/catalogue.h"
#include "graphics/png_file.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/fixture.h"

namespace {

using navero_edit::bitmaps;
namespace platform = qo::platform;
// The values are queued in hl->box_answers and line up with the positions of the buttons Save,
// Discard and Cancel that the question box is expected to offer, so 0 picks Save and 2 picks
// Cancel.
enum answer_t { save = 0, discard = 1, cancel = 2 };

// Every test here imports into this entry, and the open dialog is expected to suggest its name
// plus ".png", that is "magic.flame.png".
constexpr const char* entry_name = "magic.flame";

// Size and depth are compared before the bytes, and the palettes are never compared, so two
// pictures whose indices match but whose palettes differ count as the same.
bool same_pixels(const qo::bitmap_t& a, const qo::bitmap_t& b) {
  return a.width == b.width && a.height == b.height && a.bytes_per_pixel == b.bytes_per_pixel &&
         std::memcmp(a.pixels, b.pixels, a.byte_count()) == 0;
}

// Linear search by name that skips entries without a name; it returns nullptr when nothing
// matches, and the tests dereference the result, so the entry must be in the catalogue.
const qo::bitmap_t* entry_of(const navero_edit::bitmaps_t& c, const char* name) {
  for (std::int32_t i = 0; i < c.count; ++i)
    if (c.at(i)->name() && std::strcmp(c.at(i)->name(), name) == 0) return c.at(i);
  return nullptr;
}

// The editor with the fixture cartridge, showing entry_name on the bitmaps page.
class bitmaps_import_test : public ::testing::Test {
 public:
  void SetUp() override {
    // The ROM file must exist before open(), because files.initial hands its path to the editor
    // that open() builds.
    files.write_rom();
    open();
  }
  void open() {
    // Resetting first destroys any editor from an earlier case before the new one loads, so the
    // table-driven test can call open() again and start from a fresh ROM each time.
    editor.reset();
    qo::output_capture_t quiet;
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    editor = std::make_unique<editor_harness::editor_t>(files.initial(true, false));
    gui = editor->gui.get();
    hl = editor->hl;
    // The fourth tab (index 3) is the bitmaps page; both fixtures assume that order.
    editor->click(gui->pages[3].tab);
    page = dynamic_cast<bitmaps*>(gui->pages[3].page.get());
    ASSERT_NE(page, nullptr);
    // A negative index means the name is not in the catalogue, which the next assertion rejects.
    const std::int32_t n = (*gui->data().catalogue)[entry_name];
    ASSERT_GE(n, 0);
    // The slider is moved as a user would move it, so its notifier reaches the page; the frame
    // then lets the page show the entry.
    page->index_slider->input_value(float(n));
    frame();
    ASSERT_NE(page->shown(), nullptr);
    // Copies of the picture and of the ROM bytes are taken before any import, so later checks can
    // compare against the state from before the import even after the entry has changed.
    original = *page->shown();
    rom_before.assign(gui->data().image().begin(), gui->data().image().end());
    // Two pixels moved to the next colour of the palette.
    edited = original;
    // Each of the two pixels moves up by one, wrapping at 16: index 15 becomes 0 and index 4
    // becomes 5. The indices stay within the first 16 palette slots.
    for (auto [x, y] : {std::pair{13, 9}, std::pair{2, 3}}) {
      std::uint8_t& px = edited.row(y)[x];
      px = std::uint8_t((px + 1) % 16);
    }
  }
  void frame() {
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    editor->frame();
  }
  // The encoder's result is dereferenced without a check, and the returned string is the path that
  // files.write reports for the new file.
  std::string write_png(const qo::bitmap_t& b, const char* name) { return files.write(name, *qo::gfx::encode_png(b)); }
  // Ctrl+I answered with path; returns the console output.
  std::string import(const std::optional<std::string>& path) {
    // The answer must be queued before Ctrl+I, because the headless dialog uses the next queued
    // answer; std::nullopt plays a cancelled dialog.
    hl->dialog_answers.push_back(path);
    qo::output_capture_t console;
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    editor->ctrl('i');
    return console.text();
  }
  // This is a copy of the current ROM image, so comparing it with rom_before shows whether any
  // byte changed.
  std::vector<std::uint8_t> rom_now() const { return {gui->data().image().begin(), gui->data().image().end()}; }
  // What the picture area draws: the image element's copy of the picture.
  bool pane_shows(const qo::bitmap_t& b) {
    // Returns false when there is no "image" element or the element holds no managed copy, so a
    // missing picture fails the check instead of crashing.
    auto* image = editor->find_as<qo::gui::image_t>("image");
    if (!image || !image->managed) return false;
    return same_pixels(image->managed->bitmap, b);
  }
  // This is the file that "Export.ROM (modified)" writes and that the close question names.
  std::string modified_path() const { return files.folder + "modified_game.sfc"; }

  editor_harness::fixture_files_t files{"bitmaps-import"};
  std::unique_ptr<editor_harness::editor_t> editor;
  navero_edit::gui_t* gui = nullptr;
  platform::headless_t* hl = nullptr;
  bitmaps* page = nullptr;
  qo::bitmap_t original, edited;
  std::vector<std::uint8_t> rom_before;
};

TEST_F(bitmaps_import_test, an_import_shows_at_once_and_the_modified_rom_carries_it) {
  const std::string png = write_png(edited, "edited.png");
  const std::string out = import(png);
  ASSERT_EQ(hl->dialog_calls.size(), 1u);
  EXPECT_FALSE(hl->dialog_calls[0].save);
  EXPECT_EQ(hl->dialog_calls[0].name, std::string(entry_name) + ".png");
  // rfind with position 0 returns 0 only when the output starts with the prefix; the text after
  // the colon is left unchecked.
  EXPECT_EQ(out.rfind("imported " + png + " into magic.flame: ", 0), 0u) << out;
  EXPECT_TRUE(same_pixels(*page->shown(), edited));
  EXPECT_TRUE(same_pixels(*entry_of(*gui->data().catalogue, entry_name), edited));
  frame();
  EXPECT_TRUE(pane_shows(edited));
  // The import changes the ROM bytes in memory and marks the session as holding an unwritten
  // import; the export below clears that mark.
  EXPECT_NE(rom_now(), rom_before);
  EXPECT_TRUE(gui->session.imports().unwritten());

  ASSERT_TRUE(editor->choose("Export.ROM (modified)"));
  const std::vector<std::uint8_t> written = files.read(modified_path());
  EXPECT_EQ(written, rom_now());
  navero_edit::bitmaps_t reread;
  {
    qo::output_capture_t quiet;
    // Rebuilding a catalogue from the written bytes shows that the picture is encoded in the ROM
    // file itself, not just held by the editor.
    ASSERT_TRUE(reread.build(written));
  }
  EXPECT_TRUE(same_pixels(*entry_of(reread, entry_name), edited));
  // Written: closing asks nothing.
  editor->close();
  EXPECT_TRUE(hl->boxes.empty());
  EXPECT_FALSE(gui->window->running);
}

TEST_F(bitmaps_import_test, closing_or_loading_a_rom_over_an_unwritten_import_asks_first) {
  struct case_t {
    const char* what;
    std::function<void(bitmaps_import_test&)> act;
    int answer;
    bool window_running;  // afterwards
    bool import_kept;     // the image in memory and the entry still hold the import
    bool file_written;    // modified_game.sfc holds it
  };
  // The ROM path is queued for the file dialog that opens only after the question box is answered;
  // on Cancel that answer stays unused.
  const auto load_rom = [](bitmaps_import_test& t) {
    t.hl->dialog_answers.push_back(t.files.rom);
    qo::output_capture_t quiet;
    EXPECT_TRUE(t.editor->choose("ROM.Load"));
  };
  // The columns are the case name, the action, the answer, whether the window keeps running,
  // whether the import stays, and whether the file was written. Loading a ROM never closes the
  // window. After Discard or Save the load replaces the imported image with the fixture ROM, so
  // the import is gone either way.
  const std::vector<case_t> cases = {
      {"close, cancel", [](bitmaps_import_test& t) { t.editor->close(); }, cancel, true, true, false},
      {"close, discard", [](bitmaps_import_test& t) { t.editor->close(); }, discard, false, true, false},
      {"close, save", [](bitmaps_import_test& t) { t.editor->close(); }, save, false, true, true},
      {"ROM load, cancel", load_rom, cancel, true, true, false},
      {"ROM load, discard", load_rom, discard, true, false, false},
      {"ROM load, save", load_rom, save, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Deleting the file left by an earlier Save case makes file_exists report only what this case
    // wrote.
    std::remove(modified_path().c_str());
    // Each case starts over with a fresh editor and a new import.
    open();
    ASSERT_NE(import(write_png(edited, "edited.png")).find("imported"), std::string::npos);
    const std::vector<std::uint8_t> imported = rom_now();
    // The box and dialog records from the import itself are cleared, so the counts below cover
    // only the action.
    hl->boxes.clear();
    hl->dialog_calls.clear();
    hl->box_answers.push_back(c.answer);
    c.act(*this);
    ASSERT_EQ(hl->boxes.size(), 1u);
    EXPECT_EQ(hl->boxes[0].text, "Save the imported pictures to modified_game.sfc?");
    EXPECT_EQ(hl->boxes[0].buttons, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
    EXPECT_EQ(gui->window->running, c.window_running);
    EXPECT_EQ(rom_now() == imported, c.import_kept);
    EXPECT_EQ(same_pixels(*entry_of(*gui->data().catalogue, entry_name), edited), c.import_kept);
    // When the import is dropped, the ROM bytes and the shown picture must return exactly to what
    // open() recorded.
    if (!c.import_kept) {
      EXPECT_EQ(rom_now(), rom_before);
      EXPECT_TRUE(same_pixels(*page->shown(), original));
    }
    EXPECT_EQ(qo::file_exists(modified_path()), c.file_written);
    if (c.file_written) {
      // The file must hold the image with the import applied, byte for byte.
      EXPECT_EQ(files.read(modified_path()), imported);
    }
    // Cancelled: the ROM dialog never opened.
    if (c.answer == cancel) {
      EXPECT_TRUE(hl->dialog_calls.empty());
    }
  }
}

TEST_F(bitmaps_import_test, a_modified_rom_that_cannot_be_written_keeps_the_window_and_the_import) {
  ASSERT_NE(import(write_png(edited, "edited.png")).find("imported"), std::string::npos);
  // The file's name is taken by a folder: nothing can be written there.
  std::filesystem::create_directory(modified_path());
  hl->box_answers.push_back(save);
  // The failed export is expected to report on stderr, and the message must name the file.
  testing::internal::CaptureStderr();
  editor->close();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("modified_game.sfc"), std::string::npos) << errors;
  // The question, then the failure's reason.
  ASSERT_EQ(hl->boxes.size(), 2u);
  EXPECT_EQ(hl->boxes[1].text.rfind("can't export the modified ROM to " + modified_path() + ": ", 0), 0u)
      << hl->boxes[1].text;
  EXPECT_TRUE(gui->window->running);
  // After the failed save the close does not go through, and the import stays pending and on
  // screen.
  EXPECT_TRUE(gui->session.imports().unwritten());
  EXPECT_TRUE(same_pixels(*page->shown(), edited));
  // The folder is removed so it does not block later writes of modified_game.sfc in this fixture's
  // folder.
  std::filesystem::remove(modified_path());
}

TEST_F(bitmaps_import_test, a_refused_picture_changes_nothing_and_says_why) {
  qo::bitmap_t wrong_size;
  // The picture is 8 pixels wider than the entry, with one byte per pixel, all indices 0, and the
  // entry's palette: only its size is wrong.
  wrong_size.size(original.width + 8, original.height, 1);
  std::memset(wrong_size.pixels, 0, wrong_size.byte_count());
  wrong_size.palette = original.palette;
  qo::bitmap_t foreign;  // one colour the entry's palette lacks
  // A 32-bit copy of the entry with each pixel replaced by its palette colour, so every colour
  // matches the palette until one pixel is changed below.
  foreign.size(original.width, original.height, 4);
  for (std::int32_t y = 0; y < original.height; ++y)
    for (std::int32_t x = 0; x < original.width; ++x) foreign.row32(y)[x] = original.palette[original.row(y)[x]];
  std::uint32_t odd = 0xFF010203u;
  while (std::find(original.palette.begin(), original.palette.end(), odd) != original.palette.end()) ++odd;
  foreign.row32(5)[6] = odd;
  const struct {
    const char* what;
    std::optional<std::string> path;
    const char* message;  // begins the console output; empty: nothing printed
  } cases[] = {
      {"cancelled", std::nullopt, ""},
      {"wrong size", write_png(wrong_size, "wide.png"), "can't import picture "},
      {"foreign colour", files.write("foreign.bmp", *qo::gfx::encode_bmp(foreign)), "can't import picture "},
      {"not a picture", files.write("text.png", {'h', 'e', 'l', 'l', 'o'}), "can't import picture "},
      {"missing", files.folder + "missing.png", "can't import picture: cannot read "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hl->boxes.clear();
    const std::string out = import(c.path);
    // A non-empty message marks a case that must be refused with that text; the empty string marks
    // the cancelled dialog.
    if (*c.message) {
      EXPECT_EQ(out.rfind(c.message, 0), 0u) << out;
      // The same words in a box: the console may be out of sight.
      ASSERT_EQ(hl->boxes.size(), 1u);
      // The console output is the box text followed by two newlines.
      EXPECT_EQ(hl->boxes[0].text + "\n\n", out);
    } else {
      EXPECT_EQ(out, "");
      EXPECT_TRUE(hl->boxes.empty());
    }
    // Each refusal must leave the ROM bytes, the shown picture and the unwritten mark as open()
    // left them.
    EXPECT_EQ(rom_now(), rom_before);
    EXPECT_TRUE(same_pixels(*page->shown(), original));
    EXPECT_FALSE(gui->session.imports().unwritten());
  }
  // The refusal names the width it got: for the 32-pixel-wide magic.flame the message must contain
  // 40.
  EXPECT_NE(import(files.folder + "wide.png").find(std::to_string(original.width + 8)), std::string::npos);
  hl->boxes.clear();
  // Since nothing was imported, closing asks no question and the window stops.
  editor->close();
  EXPECT_TRUE(hl->boxes.empty());
  EXPECT_FALSE(gui->window->running);
}

TEST_F(bitmaps_import_test, the_raw_view_takes_no_import) {
  // Changing the tile width switches the page to its raw view, where page->shown() is &page->raw
  // and no catalogue entry is shown.
  page->tile_width->input_value(5);
  frame();
  ASSERT_EQ(page->shown(), &page->raw);
  // The refusal comes before any file dialog opens, so the queued answer stays unused and the ROM
  // is untouched.
  EXPECT_EQ(import(write_png(edited, "edited.png")), "can't import picture: no catalogue entry shown\n\n");
  EXPECT_TRUE(hl->dialog_calls.empty());
  EXPECT_EQ(rom_now(), rom_before);
}

TEST_F(bitmaps_import_test, a_text_box_being_typed_into_keeps_the_keys) {
  // Page Down would add 36 and Home would go to 0 if the page took these keys; 20000 makes both
  // visible.
  page->tile_address->input_value(20000);
  frame();
  // A double-click on the address box starts typing into it.
  editor->double_click(editor_harness::centre(page->tile_address_field.box->rect));
  ASSERT_TRUE(page->tile_address_field.box->editing());
  editor->tap(platform::vk_page_down);
  editor->tap(platform::vk_home);
  EXPECT_EQ(page->tile_address->value, 20000);
  // Done typing, the page takes them again.
  editor->click(page->pane);
  ASSERT_FALSE(page->tile_address_field.box->editing());
  editor->tap(platform::vk_right);
  EXPECT_EQ(page->tile_address->value, 20001);
}

}  // namespace
