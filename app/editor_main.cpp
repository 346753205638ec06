// navero-editor: the editor window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/system.h"
#include "game/data.h"
#include "gui/own_file_dialog.h"
#include "gui/window.h"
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
void split_path(const std::string& path, std::string& folder, std::string& file) {
  std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  file = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The window's backdrop until the editor's own layout takes its place.
class backdrop_t : public qo::gui::element_t {
 public:
  explicit backdrop_t(const qo::rect_t<int>& r) : element_t(r) {
    type_name = "box";
    transparent = false;
    colour = qo::gui::from_hls(0.5833333f, 0.2f, 0.2f, 1.0f);
  }
  void draw(qo::gui::gui_context_t& ctx) override { ctx.painter->fill(rect, qo::gui::pack(colour)); }
};

}  // namespace

int main(int argc, char** argv) {
  qo::init_program_path(argv[0]);
  options_t options;
  if (parse(argc, argv, options) != 0) {
    std::fprintf(stderr, "usage: navero-editor [ROM [SRAM]] [--scale N]   (N from 1 to 16)\n");
    return 2;
  }
  navero_edit::initial_files_t files;
  if (!options.rom.empty()) split_path(options.rom, files.rom_path, files.rom_file);
  if (!options.sram.empty()) split_path(options.sram, files.sram_path, files.sram_file);
  navero_edit::data_t data(files);

  namespace platform = qo::platform;
  platform::set_scale(options.scale ? options.scale : platform::default_scale(client_width, client_height));
  qo::gui::install_own_file_dialog();

  std::unique_ptr<qo::gui::window_t> root;
  platform::window_t main_window(platform::kind_main, "Navero Editor r4", {0, 0, client_width, client_height}, nullptr,
                                 [&root](platform::window_t& w, int event) {
                                   // Keys and the wheel reach the top-level window; the root routes them.
                                   if (!root) return -1;
                                   if (event == platform::event_key_down) {
                                     root->surface()->input = w.input;
                                     return root->route(event);
                                   }
                                   if (event == platform::event_wheel) {
                                     root->context().shift = w.input.shift;
                                     root->route_wheel(w.input.wheel);
                                     return 0;
                                   }
                                   return -1;
                                 });
  if (!main_window.create()) {
    std::fprintf(stderr, "navero-editor: the window could not be opened\n");
    return 1;
  }
  qo::rect_t<int> outer = main_window.window_rect(), screen = main_window.parent_rect();
  main_window.move({screen.left + (screen.width() - outer.width()) / 2 - outer.left,
                    screen.top + (screen.height() - outer.height()) / 2 - outer.top});

  root = std::make_unique<qo::gui::window_t>(&main_window, qo::rect_t<int>{0, 0, client_width, client_height},
                                             nullptr, "navero edit");
  root->root().add_child(new backdrop_t({0, 0, client_width, client_height}));

  root->surface()->show();
  main_window.show();
  main_window.bring_to_foreground();
  while (main_window.running) {
    root->render();
    main_window.pump();
    platform::wait_frame();
  }
  root.reset();
  return 0;
}
