// navero-editor: the editor window.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "editor/gui.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "gui/own_file_dialog.h"
#include "platform/timeline.h"
#include "platform/window.h"
#include "tests/support/fixture.h"

namespace {

struct options_t {
  std::string rom, sram;  // files to preload
  int scale = 0;          // 0: chosen from the screen size
  bool demo = false;      // the synthetic cartridge and save instead of files
};

constexpr int client_width = 700, client_height = 440;

bool parse_scale(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 1 || v > 16) return false;
  out = int(v);
  return true;
}

// 0 on success, 2 after a usage message.
int parse(int argc, char** argv, options_t& o) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--scale") == 0 && i + 1 < argc) {
      if (!parse_scale(argv[++i], o.scale)) return 2;
    } else if (std::strncmp(a, "--scale=", 8) == 0) {
      if (!parse_scale(a + 8, o.scale)) return 2;
    } else if (std::strcmp(a, "--demo") == 0) {
      o.demo = true;
    } else if (a[0] == '-' && a[1]) {
      return 2;
    } else if (files == 0) {
      o.rom = a;
      ++files;
    } else if (files == 1) {
      o.sram = a;
      ++files;
    } else {
      return 2;
    }
  }
  return o.demo && files > 0 ? 2 : 0;
}

// Folder (with its separator) and file name of a path, as the data owner takes them.
// A file named without a folder is in the working folder.
void split_path(const std::string& path, std::string& folder, std::string& file) {
  qo::path_parts_t parts = qo::path_parts(path);
  folder = parts.folder.empty() ? "./" : parts.folder;
  file = parts.file;
}

// --demo: the synthetic cartridge and save the tests are built on (no game data) in the user's
// cache folder, written afresh each time. False after a message.
bool write_demo(options_t& o) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  if (cache && cache[0] == '/') {
    folder = cache;
  } else if (home && home[0] == '/') {
    folder = std::string(home) + "/.cache";
  } else {
    std::fputs("navero-editor: no cache folder for the demo (set XDG_CACHE_HOME or HOME)\n", stderr);
    return false;
  }
  folder += "/navero/";
  if (std::string problem = qo::make_folders_problem(folder); !problem.empty()) {
    std::fprintf(stderr, "navero-editor: cannot create the folder %s\n", problem.c_str());
    return false;
  }
  o.rom = folder + "demo.sfc";
  o.sram = folder + "demo.srm";
  for (const auto& [path, bytes] :
       {std::pair{o.rom, fixture::build_rom(1)}, std::pair{o.sram, fixture::build_sram(1)}}) {
    qo::write_result_t written = qo::safe_write(path, bytes);
    if (!written) {
      std::fprintf(stderr, "navero-editor: cannot write the demo file %s: %s\n", path.c_str(), written.message.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qo::platform::mark_time("main");
  qo::utf8_arguments(argc, argv);
  qo::init_program_path(argv[0]);
  // A write past the file size limit then fails like a full disk, and its temporary file is
  // removed, instead of the signal ending the process with the file left behind.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  static const char usage[] =
      "usage: navero-editor [ROM [SRAM]] [--scale N]   (N from 1 to 16)\n"
      "       navero-editor --demo [--scale N]         (a synthetic cartridge and save, no game data)\n";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("navero-editor %s\n", NAVERO_VERSION);
      return 0;
    }
  }
  options_t options;
  if (parse(argc, argv, options) != 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (options.demo && !write_demo(options)) return 1;
  // A file manager opens a save alone as the only argument: a lone file of a save's size is one.
  if (options.sram.empty() && !options.rom.empty()) {
    std::uint64_t size = qo::file_size(options.rom);
    if (!navero_edit::rom_sized(size) && navero_edit::save_sized(size)) std::swap(options.rom, options.sram);
  }
  navero_edit::initial_files_t files;
  if (!options.rom.empty()) split_path(options.rom, files.rom_path, files.rom_file);
  if (!options.sram.empty()) split_path(options.sram, files.sram_path, files.sram_file);
  const int wanted = options.scale ? options.scale : qo::platform::default_scale(client_width, client_height);
  const int scale = qo::platform::fitting_scale(client_width, client_height, wanted);
  if (options.scale && scale < options.scale) {
    const qo::rect_t<int> area = qo::platform::physical_work_area();
    std::fprintf(stderr, "navero-editor: scale %d does not fit the screen's work area (%d x %d); using scale %d\n",
                 options.scale, area.width(), area.height(), scale);
  }
  qo::platform::set_scale(scale);
  qo::gui::install_own_file_dialog();
  {
    navero_edit::gui_t editor(files);
    if (options.demo) editor.demo_rom = options.rom;
    if (!editor.window || !editor.window->created) {
      std::fprintf(stderr, "navero-editor: the window could not be opened\n");
      return 1;
    }
    editor.run();
  }
  qo::platform::mark_time("exit");
  return 0;
}
