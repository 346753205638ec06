// The X11 window id of an SDL window, properties SDL leaves unset (focus when shown, the UTF-8
// title) and a dialog's owner, kept apart: Xlib's headers define macros that clash with ordinary names elsewhere.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

namespace qo::platform {

unsigned long x11_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

namespace {

// Replaces one property of the window: type and format as XChangeProperty takes them. Xlib is
// reached through the library SDL loaded, as the program does not link it.
void x11_set_property(SDL_Window* window, const char* name, const char* type_name, int format, const void* data,
                      int count) {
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
    const unsigned long property = intern(display, name, 0);
    const unsigned long type = intern(display, type_name, 0);
    constexpr int replace = 0;  // PropModeReplace
    if (property && type)
      change(display, static_cast<unsigned long>(info.info.x11.window), property, type, format, replace,
             static_cast<const unsigned char*>(data), count);
  }
  ::dlclose(x11);  // SDL keeps its own reference
}

}  // namespace

// A user time of 0 tells the window manager that no user action asked for the window.
void x11_no_focus_when_shown(SDL_Window* window) {
  const long zero = 0;
  x11_set_property(window, "_NET_WM_USER_TIME", "CARDINAL", 32, &zero, 1);
}

// Window managers read _NET_WM_NAME as UTF-8; WM_NAME alone is Latin-1, and a title such as
// "Editor — Console" would show its dash as three odd characters.
void x11_utf8_title(SDL_Window* window, const char* title) {
  x11_set_property(window, "_NET_WM_NAME", "UTF8_STRING", 8, title, int(std::strlen(title)));
}

void set_modal_for(SDL_Window* dialog, SDL_Window* owner) { SDL_SetWindowModalFor(dialog, owner); }

}  // namespace qo::platform
