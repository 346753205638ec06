// The X11 window id of an SDL window, showing one without taking the focus, and a dialog's
// owner, kept apart: Xlib's headers define macros that clash with ordinary names elsewhere.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace qo::platform {

unsigned long x11_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

// A user time of 0 tells the window manager that no user action asked for the window. Xlib
// is reached through the library SDL loaded, as the program does not link it.
void x11_no_focus_when_shown(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using intern_fn = unsigned long (*)(void*, const char*, int);
  using change_fn = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
  auto intern = reinterpret_cast<intern_fn>(::dlsym(x11, "XInternAtom"));
  auto change = reinterpret_cast<change_fn>(::dlsym(x11, "XChangeProperty"));
  if (intern && change) {
    void* display = info.info.x11.display;
    const unsigned long user_time = intern(display, "_NET_WM_USER_TIME", 0);
    const long zero = 0;
    constexpr unsigned long cardinal = 6;  // XA_CARDINAL
    constexpr int replace = 0;             // PropModeReplace
    if (user_time)
      change(display, static_cast<unsigned long>(info.info.x11.window), user_time, cardinal, 32, replace,
             reinterpret_cast<const unsigned char*>(&zero), 1);
  }
  ::dlclose(x11);  // SDL keeps its own reference
}

void set_modal_for(SDL_Window* dialog, SDL_Window* owner) { SDL_SetWindowModalFor(dialog, owner); }

}  // namespace qo::platform
