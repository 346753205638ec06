// The X11 window id of an SDL window, kept apart: Xlib's headers define macros that clash
// with ordinary names elsewhere.
#include <SDL.h>
#include <SDL_syswm.h>

namespace qo::platform {

unsigned long x11_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

}  // namespace qo::platform
