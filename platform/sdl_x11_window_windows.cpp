// Windows has no X11 window ids and no X11 user time: the window layer's X11 helpers do nothing.
#include <SDL.h>

namespace qo::platform {

unsigned long x11_window_of(SDL_Window*) { return 0; }

void x11_no_focus_when_shown(SDL_Window*) {}

}  // namespace qo::platform
