// navero-screenshot OUT.bmp [TAB [SETTING ...]]: the editor drawn from a synthetic cartridge and
// save (no game data), on the headless backend, with the tab chosen by its label (default
// "Status") and the page put in a state by NAME=VALUE settings, moved as a user would.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/bitmaps_page.h"
#include "editor/gui.h"
#include "editor/province_page.h"
#include "foundation/bitmap.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/bmp_writer.h"
#include "graphics/catalogue.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"

namespace {

constexpr const char* usage =
    "usage: navero-screenshot OUT.bmp [TAB [SETTING ...]]\n"
    "  Bitmaps:   entry=NAME (the first picture whose name begins so), tile=N (raw view: first\n"
    "             tile), width=N, height=N, planes=N, palette=N (palette number), frame=N, bg=N;\n"
    "             in order, as a user would: any but entry= shows the raw view\n"
    "  Provinces: province=N (0 to 29)\n";

// strtol with base 0 also reads hex and octal: "0x20" gives 32, "010" gives 8. Empty text or
// trailing characters fail; the value is cast to int without a range check.
bool number(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end) return false;
  out = int(v);
  return true;
}

// Applies one NAME=VALUE setting to the shown page; false when the page has no such setting.
bool apply(navero_edit::gui_page_t* page, const navero_edit::data_t& data, const std::string& setting) {
  const std::size_t eq = setting.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = setting.substr(0, eq), value = setting.substr(eq + 1);
  int n = 0;
  if (auto* b = dynamic_cast<navero_edit::bitmaps*>(page)) {
    if (name == "entry") {
      // A missing catalogue or a negative index refuses the setting.
      const std::int32_t i = data.catalogue ? (*data.catalogue)[value] : -1;
      if (i < 0) return false;
      b->index_slider->input_value(float(i));
      return true;
    }
    // Every name other than entry needs a number.
    if (!number(value, n)) return false;
    struct row_t {
      const char* name;
      qo::gui::control_t* control;
    };
    const row_t rows[] = {{"tile", b->tile_address},       {"width", b->tile_width},
                          {"height", b->tile_height},      {"planes", b->tile_planes},
                          {"palette", b->palette_address}, {"frame", b->frame_field.region},
                          {"bg", b->tile_field.region}};
    // A row whose control is null is passed over, so its name counts as unknown.
    for (const row_t& r : rows)
      if (name == r.name && r.control) {
        r.control->input_value(float(n));
        return true;
      }
    return false;
  }
  if (auto* p = dynamic_cast<navero_edit::province*>(page)) {
    // The province must lie in 0 .. province_count - 1.
    if (name != "province" || !number(value, n) || n < 0 || n >= navero_edit::province::province_count) return false;
    p->select_province(n);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Without an output path: usage and status 2.
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  qo::init_program_path(argv[0]);
  const std::string out = argv[1], tab = argc >= 3 ? argv[2] : "Status";
  // Settings start at argv[3]; std::min keeps the start inside argv, so argc 2 gives the empty
  // range argv+2 .. argv+2.
  const std::vector<std::string> settings(argv + std::min(argc, 3), argv + argc);
  const std::string folder = fixture::temp_folder("screenshot");
  if (folder.empty() || !fixture::write_file(folder + "game.sfc", fixture::build_rom(1)) ||
      !fixture::write_file(folder + "game.srm", fixture::build_sram(1))) {
    std::fprintf(stderr, "navero-screenshot: cannot write the fixture files\n");
    return 1;
  }
  // The headless backend is chosen before any GUI object is built.
  auto& hl = qo::platform::use_headless();
  int status = 0;
  {
    qo::output_capture_t quiet;
    navero_edit::gui_t gui(navero_edit::initial_files_t{folder, "game.sfc", folder, "game.srm"});
    gui.build_ui();
    gui.root->surface()->show();
    gui.window->show();
    navero_edit::gui_page_t* shown = nullptr;
    bool found = false;
    // Names match case-insensitively; the loop does not stop, so if several tabs match, the last
    // one is shown.
    for (auto& p : gui.pages)
      if (strcasecmp(p.tab->name.c_str(), tab.c_str()) == 0) {
        gui.on_tab(p.tab, 0);
        shown = p.page.get();
        found = true;
      }
    // Four steps of 17 on the headless clock, each followed by a GUI tick.
    auto frames = [&] {
      for (int i = 0; i < 4; ++i) {
        hl.advance(17);
        gui.tick();
      }
    };
    // Runs before the settings so the page is laid out, and again after them so their effects
    // settle.
    frames();
    for (const std::string& s : settings)
      if (found && !apply(shown, gui.data(), s)) {
        std::fprintf(stderr, "navero-screenshot: the %s page has no setting %s\n%s", tab.c_str(), s.c_str(), usage);
        status = 2;
      }
    frames();
    // A full redraw before render, so the whole surface is painted.
    gui.root->full_redraw();
    gui.root->render();
    if (!found) {
      std::fprintf(stderr, "navero-screenshot: no tab named %s\n", tab.c_str());
      status = 2;
    } else if (status == 0) {
      std::vector<std::uint32_t> pixels(gui.window->buffer.size());
      const auto& surface = gui.root->surface()->buffer;
      // assign replaces the contents and resizes to the surface buffer's size, whatever the window
      // buffer's size was.
      pixels.assign(surface.begin(), surface.end());
      for (auto& p : pixels) p |= 0xFF000000u;  // opaque in the file
      qo::bitmap_t picture;
      // 4 bytes per pixel; width and height come from the surface rectangle.
      picture.attach(reinterpret_cast<std::uint8_t*>(pixels.data()), gui.root->surface()->rect.width(),
                     gui.root->surface()->rect.height(), 4);
      auto bytes = qo::gfx::encode_bmp(picture);
      qo::write_result_t written;
      // safe_write runs only if encoding succeeded; either failure gives status 1.
      if (bytes) written = qo::safe_write(out, *bytes, {});
      if (!bytes || !written.ok) {
        std::fprintf(stderr, "navero-screenshot: cannot write %s\n", out.c_str());
        status = 1;
      }
      picture.release();
    }
  }
  // Runs after the block has ended, so the GUI is destroyed before its fixture files are removed;
  // the error_code form keeps a failure from throwing.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // 0 once the picture is written, 1 for file failures, 2 for usage errors.
  return status;
}
