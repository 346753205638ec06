// Windows has no X11 window ids and no X11 user time: those helpers do nothing. A dialog is
// an owned window: the system keeps it above its owner and minimizes it with it.
#include <windows.h>
// after windows.h
#include <SDL.h>
#include <SDL_syswm.h>

namespace qo::platform {

unsigned long x11_window_of(SDL_Window*) { return 0; }

void x11_no_focus_when_shown(SDL_Window*) {}

// Windows titles are UTF-16 already; SDL converts them.
void x11_utf8_title(SDL_Window*, const char*) {}

namespace {

HWND hwnd_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
  return info.info.win.window;
}

}  // namespace

void set_modal_for(SDL_Window* dialog, SDL_Window* owner) {
  HWND d = hwnd_of(dialog), o = hwnd_of(owner);
  if (d && o) ::SetWindowLongPtrW(d, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(o));
}

}  // namespace qo::platform
