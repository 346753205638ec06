// Shared by the editor benchmarks: the editor window on the headless backend with the fixture
// cartridge and save in a temporary folder, shown and settled.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "editor/gui.h"
#include "foundation/system.h"
#include "platform/headless.h"
#include "tests/support/fixture.h"

namespace bench {

struct headless_editor_t {
  std::string folder;
  qo::platform::headless_t* hl = nullptr;
  std::unique_ptr<navero_edit::gui_t> gui;

  explicit headless_editor_t(const char* tag) : folder(fixture::temp_folder(tag)) {
    hl = &qo::platform::use_headless();
    fixture::write_file(folder + "game.sfc", fixture::build_rom(1));
    fixture::write_file(folder + "game.srm", fixture::build_sram(1));
    navero_edit::initial_files_t files{folder, "game.sfc", folder, "game.srm"};
    qo::output_capture_t quiet;  // the load's own lines
    gui = std::make_unique<navero_edit::gui_t>(files);
    gui->build_ui();
    gui->root->surface()->show();
    gui->window->show();
    for (int i = 0; i < 3; ++i) step();
  }
  ~headless_editor_t() {
    gui.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  headless_editor_t(const headless_editor_t&) = delete;
  headless_editor_t& operator=(const headless_editor_t&) = delete;

  // One frame, a frame period after the last.
  void step() {
    hl->advance(17);
    gui->tick();
  }
};

}  // namespace bench
