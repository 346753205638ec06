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

namespace {

struct options_t {
  std::string rom, sram;  // files to preload
  int scale = 0;          // 0: chosen from the screen size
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
  return 0;
}

// Folder (with its separator) and file name of a path, as the data owner takes them.
// A file named without a folder is in the working folder.
void split_path(const std::string& path, std::string& folder, std::string& file) {
  qo::path_parts_t parts = qo::path_parts(path);
  folder = parts.folder.empty() ? "./" : parts.folder;
  file = parts.file;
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
  static const char usage[] = "usage: navero-editor [ROM [SRAM]] [--scale N]   (N from 1 to 16)\n";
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
  // A file manager opens a save alone as the only argument: a lone file of a save's size is one.
  if (options.sram.empty() && !options.rom.empty()) {
    std::uint64_t size = qo::file_size(options.rom);
    if (!navero_edit::rom_sized(size) && navero_edit::save_sized(size)) std::swap(options.rom, options.sram);
  }
  navero_edit::initial_files_t files;
  if (!options.rom.empty()) split_path(options.rom, files.rom_path, files.rom_file);
  if (!options.sram.empty()) split_path(options.sram, files.sram_path, files.sram_file);
  qo::platform::set_scale(options.scale ? options.scale : qo::platform::default_scale(client_width, client_height));
  qo::gui::install_own_file_dialog();
  {
    navero_edit::gui_t editor(files);
    if (!editor.window || !editor.window->created) {
      std::fprintf(stderr, "navero-editor: the window could not be opened\n");
      return 1;
    }
    editor.run();
  }
  qo::platform::mark_time("exit");
  return 0;
}
