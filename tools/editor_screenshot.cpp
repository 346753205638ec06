// navero-screenshot OUT.bmp [TAB]: the editor drawn from a synthetic cartridge and save (no
// game data), on the headless backend, with the tab chosen by its label (default "Status").
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/gui.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/bitmap.h"
#include "graphics/bmp_writer.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: navero-screenshot OUT.bmp [TAB]\n");
    return 2;
  }
  qo::init_program_path(argv[0]);
  const std::string out = argv[1], tab = argc == 3 ? argv[2] : "Status";
  const std::string folder = fixture::temp_folder("screenshot");
  if (folder.empty() || !fixture::write_file(folder + "game.sfc", fixture::build_rom(1)) ||
      !fixture::write_file(folder + "game.srm", fixture::build_sram(1))) {
    std::fprintf(stderr, "navero-screenshot: cannot write the fixture files\n");
    return 1;
  }
  auto& hl = qo::platform::use_headless();
  int status = 0;
  {
    qo::output_capture_t quiet;
    navero_edit::gui_t gui(navero_edit::initial_files_t{folder, "game.sfc", folder, "game.srm"});
    gui.build_ui();
    gui.root->surface()->show();
    gui.window->show();
    bool found = false;
    for (auto& p : gui.pages)
      if (strcasecmp(p.tab->name.c_str(), tab.c_str()) == 0) {
        gui.on_tab(p.tab, 0);
        found = true;
      }
    for (int i = 0; i < 4; ++i) {
      hl.advance(17);
      gui.tick();
    }
    gui.root->full_redraw();
    gui.root->render();
    if (!found) {
      std::fprintf(stderr, "navero-screenshot: no tab named %s\n", tab.c_str());
      status = 2;
    } else {
      std::vector<std::uint32_t> pixels(gui.window->buffer.size());
      const auto& surface = gui.root->surface()->buffer;
      pixels.assign(surface.begin(), surface.end());
      for (auto& p : pixels) p |= 0xFF000000u;  // opaque in the file
      qo::bitmap_t picture;
      picture.attach(reinterpret_cast<std::uint8_t*>(pixels.data()), gui.root->surface()->rect.width(),
                     gui.root->surface()->rect.height(), 4);
      auto bytes = qo::gfx::encode_bmp(picture);
      qo::write_result_t written;
      if (bytes) written = qo::safe_write(out, *bytes, {});
      if (!bytes || !written.ok) {
        std::fprintf(stderr, "navero-screenshot: cannot write %s\n", out.c_str());
        status = 1;
      }
      picture.release();
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
