// SDL2 backend: one SDL window with a streaming ARGB8888 texture per top-level window,
// integer presentation scale with nearest-neighbour filtering.
#include <SDL.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "foundation/system.h"
#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/file_dialog.h"
#include "platform/keys.h"
#include "platform/timeline.h"

namespace qo::platform {

unsigned long x11_window_of(SDL_Window* window);             // 0 when not on X11
void x11_no_focus_when_shown(SDL_Window* window);            // nothing when not on X11
void set_modal_for(SDL_Window* dialog, SDL_Window* owner);   // kept above its owner
void x11_utf8_title(SDL_Window* window, const char* title);  // nothing when not on X11

struct backend_window_t {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0, texture_h = 0;
};

namespace {

// SDL scancodes to platform key numbers (the key table's numbering).
int scancode_to_vk(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk_a + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk_f1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F16) return vk_f1 + 12 + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk_numpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    // clang-format off
    case SDL_SCANCODE_BACKSPACE: return vk_back;
    case SDL_SCANCODE_TAB: return vk_tab;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return vk_return;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return vk_shift;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return vk_control;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return vk_alt;
    case SDL_SCANCODE_PAUSE: return vk_pause;
    case SDL_SCANCODE_CAPSLOCK: return vk_caps_lock;
    // clang-format on
    case SDL_SCANCODE_ESCAPE: return vk_escape;
    case SDL_SCANCODE_SPACE: return vk_space;
    case SDL_SCANCODE_PAGEUP: return vk_page_up;
    case SDL_SCANCODE_PAGEDOWN: return vk_page_down;
    case SDL_SCANCODE_END: return vk_end;
    case SDL_SCANCODE_HOME: return vk_home;
    case SDL_SCANCODE_LEFT: return vk_left;
    case SDL_SCANCODE_UP: return vk_up;
    case SDL_SCANCODE_RIGHT: return vk_right;
    case SDL_SCANCODE_DOWN: return vk_down;
    case SDL_SCANCODE_SELECT: return vk_select;
    case SDL_SCANCODE_INSERT: return vk_insert;
    case SDL_SCANCODE_DELETE: return vk_delete;
    case SDL_SCANCODE_HELP: return vk_help;
    case SDL_SCANCODE_KP_0: return vk_numpad0;
    case SDL_SCANCODE_KP_MULTIPLY: return vk_multiply;
    case SDL_SCANCODE_KP_PLUS: return vk_add;
    case SDL_SCANCODE_KP_COMMA: return vk_separator;
    case SDL_SCANCODE_KP_MINUS: return vk_subtract;
    case SDL_SCANCODE_KP_PERIOD: return vk_decimal;
    case SDL_SCANCODE_KP_DIVIDE: return vk_divide;
    case SDL_SCANCODE_SEMICOLON: return vk_semicolon;
    case SDL_SCANCODE_EQUALS: return vk_equals;
    case SDL_SCANCODE_COMMA: return vk_comma;
    case SDL_SCANCODE_MINUS: return vk_minus;
    case SDL_SCANCODE_PERIOD: return vk_period;
    case SDL_SCANCODE_SLASH: return vk_slash;
    case SDL_SCANCODE_GRAVE: return vk_grave;
    case SDL_SCANCODE_LEFTBRACKET: return vk_left_bracket;
    case SDL_SCANCODE_BACKSLASH: return vk_backslash;
    case SDL_SCANCODE_RIGHTBRACKET: return vk_right_bracket;
    case SDL_SCANCODE_APOSTROPHE: return vk_apostrophe;
    default: return 0;
  }
}

#ifndef _WIN32
// Xlib's default error handler ends the process. An error of ours (a request to a window
// that is already gone) is reported and survived instead; libX11 is the one SDL loaded.
struct x_error_event_t {
  int type;
  void* display;
  unsigned long resourceid, serial;
  unsigned char error_code, request_code, minor_code;
};

int x_error_count = 0;

int on_x_error(void*, x_error_event_t* e) {
  if (++x_error_count <= 10)
    std::fprintf(stderr, "wnd::ms32: X error %d on request %d.%d (resource 0x%lx), ignored\n", int(e->error_code),
                 int(e->request_code), int(e->minor_code), e->resourceid);
  return 0;
}

// A lost connection cannot be survived (Xlib ends the process if this handler returns), but
// the program gets to keep its unsaved work first.
using io_handler_fn = int (*)(void*);

int on_x_io_error(void*) {
  std::fprintf(stderr, "wnd::ms32: the connection to the display was lost\n");
  display_lost();
  // Not Xlib's own end (exit): the destructors would take SDL's windows down over the dead
  // connection, where SDL waits for an answer that never comes, at full speed.
  std::fflush(nullptr);
  std::_Exit(1);
}

void survive_x_errors() {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using handler_fn = int (*)(void*, x_error_event_t*);
  auto set = reinterpret_cast<handler_fn (*)(handler_fn)>(::dlsym(x11, "XSetErrorHandler"));
  if (set) set(&on_x_error);
  auto set_io = reinterpret_cast<io_handler_fn (*)(io_handler_fn)>(::dlsym(x11, "XSetIOErrorHandler"));
  if (set_io) set_io(&on_x_io_error);
  ::dlclose(x11);  // SDL keeps its own reference
}
#endif

// A driver that draws nowhere is only taken when asked for by name: a display that refused
// the connection for a moment (an X server resetting) must not leave an invisible editor.
bool usable_driver(const char* name) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  return name && std::string_view(name) != "offscreen" && std::string_view(name) != "dummy";
}

constexpr std::size_t popup_pool_size = 4;

class sdl_backend_t final : public backend_t {
 public:
  ~sdl_backend_t() override {
    for (backend_window_t* n : pool_) release(n);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool create(window_t& w) override {
    if (w.kind == kind_surface || w.kind == kind_text_entry) return true;
    if (!init()) return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w.kind == kind_popup)
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    if (w.kind == kind_resizable) flags |= SDL_WINDOW_RESIZABLE;
    int s = scale();
    if (w.kind == kind_popup && !pool_.empty()) {
      // A popup takes a hidden native window of an earlier one: no X window is made or
      // destroyed per opening.
      w.native = pool_.back();
      pool_.pop_back();
      by_id_[SDL_GetWindowID(w.native->window)] = &w;
      SDL_SetWindowTitle(w.native->window, w.title.c_str());
      x11_utf8_title(w.native->window, w.title.c_str());
      apply_rect(w);
      return true;
    }
    auto* n = new backend_window_t;
    n->window = SDL_CreateWindow(w.title.c_str(), w.rect.left * s, w.rect.top * s, w.rect.width() * s,
                                 w.rect.height() * s, flags);
    if (!n->window) {
      delete n;
      fail("wnd::ms32");
      return false;
    }
    n->renderer = SDL_CreateRenderer(n->window, -1, 0);
    if (!n->renderer) n->renderer = SDL_CreateRenderer(n->window, -1, SDL_RENDERER_SOFTWARE);
    if (!n->renderer) {
      SDL_DestroyWindow(n->window);
      delete n;
      fail("gfx::gdi");
      return false;
    }
    w.native = n;
    by_id_[SDL_GetWindowID(n->window)] = &w;
    x11_utf8_title(n->window, w.title.c_str());
    if (w.kind == kind_popup) place_popup(w);
    if (w.kind == kind_dialog) {
      // Modal to its owner and kept above it by the window manager.
      window_t* owner = modal_owner();
      if (owner && owner != &w && owner->native) set_modal_for(n->window, owner->native->window);
    }
    make_texture(w);
    return true;
  }

  void destroy(window_t& w) override {
    backend_window_t* n = w.native;
    if (!n) return;
    by_id_.erase(SDL_GetWindowID(n->window));
    w.native = nullptr;
    if (w.kind == kind_popup && pool_.size() < popup_pool_size) {
      SDL_HideWindow(n->window);
      pool_.push_back(n);
      return;
    }
    release(n);
  }

  void pump() override {
    if (!video_) return;
    if (pump_depth_++ == 0) close_answered_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (focus_lost_) {
      // Focus that moved between our own windows (a popup) is no deactivation.
      focus_lost_ = false;
      SDL_Window* now = SDL_GetKeyboardFocus();
      if (!now || !find(SDL_GetWindowID(now))) deactivate_main_windows();
    }
    --pump_depth_;
  }

  void wait(int ms) override {
    if (video_ && ms > 0) SDL_WaitEventTimeout(nullptr, ms);
  }

  std::int64_t now_ms() override { return qo::now_us() / 1000; }

  void apply_rect(window_t& w) override {
    if (!w.native) {
      if (w.kind == kind_surface || w.kind == kind_text_entry) return;
      return;
    }
    int s = scale();
    if (w.kind == kind_popup) place_popup(w);
    else SDL_SetWindowPosition(w.native->window, w.rect.left * s, w.rect.top * s);
    SDL_SetWindowSize(w.native->window, w.rect.width() * s, w.rect.height() * s);
    make_texture(w);
  }

  void show(window_t& w, bool on) override {
    window_t* top = w.top_level();
    if (!top->native || (top != &w && !top->visible && on)) return;
    if (top != &w) return;  // a child shows with its top-level window
    if (on) {
      if (top->kind == kind_tool) x11_no_focus_when_shown(top->native->window);
      SDL_ShowWindow(top->native->window);
      redraw(*top);
    } else {
      SDL_HideWindow(top->native->window);
    }
  }

  void minimise(window_t& w) override {
    if (w.top_level()->native) SDL_MinimizeWindow(w.top_level()->native->window);
  }

  void raise(window_t& w) override {
    if (w.native) SDL_RaiseWindow(w.native->window);
  }

  void present(window_t& w, const rect_t<int>* rects, int count) override {
    window_t* top = w.top_level();
    backend_window_t* n = top->native;
    if (!n || !n->texture) return;
    point_t<int> at{0, 0};
    if (top != &w) at = {w.rect.left, w.rect.top};
    rect_t<int> whole{0, 0, w.rect.width(), w.rect.height()};
    rect_t<int> target{0, 0, n->texture_w, n->texture_h};
    for (int i = 0; i < count; ++i) {
      rect_t<int> r = rects[i].intersect(whole);
      rect_t<int> d = r.moved(at.x, at.y).intersect(target);
      if (d.empty()) continue;
      r = d.moved(-at.x, -at.y);
      SDL_Rect sr{d.left, d.top, d.width(), d.height()};
      const std::uint32_t* from = w.pixels() + std::size_t(r.top) * std::size_t(w.pitch()) + std::size_t(r.left);
      SDL_UpdateTexture(n->texture, &sr, from, w.pitch() * 4);
    }
    redraw(*top);
  }

  void set_title(window_t& w) override {
    if (!w.native) return;
    SDL_SetWindowTitle(w.native->window, w.title.c_str());
    x11_utf8_title(w.native->window, w.title.c_str());
  }

  // An X11 pointer grab while merely hovering would lock other programs out, so the
  // grab is held only while a button is down; leaving the window ends hovering instead.
  void capture(bool on) override {
    capture_wanted_ = on;
    update_grab();
  }

  void clip_cursor(window_t* w, bool on) override {
    if (w && w->top_level()->native) SDL_SetWindowMouseGrab(w->top_level()->native->window, on ? SDL_TRUE : SDL_FALSE);
  }

  point_t<int> cursor() override {
    int x = 0, y = 0;
    if (video_) SDL_GetGlobalMouseState(&x, &y);
    return {x / scale(), y / scale()};
  }

  rect_t<int> physical_screen() override {
    if (!init()) return {};
    SDL_Rect b;
    if (SDL_GetDisplayBounds(screen_index(), &b) != 0) return {};
    return {b.x, b.y, b.x + b.w, b.y + b.h};
  }

  rect_t<int> physical_work_area() override {
    if (!init()) return {};
    SDL_Rect b;
    if (SDL_GetDisplayUsableBounds(screen_index(), &b) != 0) return physical_screen();
    return {b.x, b.y, b.x + b.w, b.y + b.h};
  }

  int display_scale() override {
    if (!init()) return 0;
    float dpi = 0;
    if (SDL_GetDisplayDPI(screen_index(), nullptr, &dpi, nullptr) != 0) dpi = 0;
    // Below 1.5 times the reference density of 96 the desktop asks for no scaling.
    return dpi >= 144 ? int(dpi / 96 + 0.5f) : 0;
  }

  bool key_down(int vk) override {
    if (!video_) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; ++sc)
      if (keys[sc] && scancode_to_vk(SDL_Scancode(sc)) == vk) return true;
    return false;
  }

  bool is_foreground(const window_t& top) override {
    return top.native && video_ && SDL_GetKeyboardFocus() == top.native->window;
  }

  void* native_handle(const window_t& w) override {
    window_t* top = const_cast<window_t&>(w).top_level();
    return top->native ? top->native->window : nullptr;
  }

  dialog_result_t file_dialog(bool save, const std::string& title, const std::string& filter, std::string& name,
                              bool folder) override {
    std::string tool = find_dialog_tool();
    if (tool.empty() && fallback_dialog()) return fallback_dialog()(save, title, filter, name, folder);
    if (tool.empty()) {
      // No desktop dialog program: say so rather than pretend the user cancelled.
      message_box("Navero Editor", "No file dialog program was found. Install zenity or kdialog to choose files.",
                  {"OK"});
      return {dialog_result_t::cancelled, 0};
    }
    // Modal to the main window and above it: a dialog behind the editor looks like a freeze.
    unsigned long parent = dialog_parent();
    return run_dialog_tool(tool, save, title, filter, name, keep_windows_painted, parent);
  }

  unsigned long dialog_parent() override {
    window_t* owner = modal_owner();
    return owner && owner->native ? x11_window_of(owner->native->window) : 0;
  }

  bool set_clipboard(const std::string& text) override { return init() && SDL_SetClipboardText(text.c_str()) == 0; }

  int message_box(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) override {
    if (fallback_message_box() && modal_owner()) return fallback_message_box()(title, text, buttons);
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      Uint32 flags = 0;
      if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      data.push_back({flags, int(i), buttons[i].c_str()});
    }
    window_t* owner = modal_owner();
    SDL_Window* parent = owner && owner->native ? owner->native->window : nullptr;
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, parent,      title.c_str(), text.c_str(),
                           int(data.size()),           data.data(), nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
      // Nobody saw the question: the answer is the one that changes nothing.
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
      return int(buttons.size()) - 1;
    }
    return chosen < 0 ? int(buttons.size()) - 1 : chosen;
  }

 private:
  bool init() {
    if (video_) return true;
    if (init_failed_) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A window-close is answered by its handler; no quit event follows it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#ifdef _WIN32
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "windows");
#else
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // Before SDL opens the display: SDL puts the handlers it found back when it closes the
    // display, so an error answered during the close still reaches ours, not Xlib's (which
    // ends the process with status 1).
    survive_x_errors();
#endif
    // A server that is resetting refuses connections for a moment: try a few times.
    for (int attempt = 0; attempt < 5 && !video_; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
      if (usable_driver(SDL_GetCurrentVideoDriver())) {
        video_ = true;
      } else {
        SDL_SetError("no display to open a window on");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
      }
    }
    if (!video_) {
      init_failed_ = true;
      std::fprintf(stderr, "wnd::ms32: %s\n", SDL_GetError());
      return false;
    }
    // Files dropped on a window load like a chosen file.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
      // Our pixels are drawn in software: the X server's shared-memory images take them
      // straight. An OpenGL renderer (also the one SDL puts behind a window surface) costs
      // tens of milliseconds of driver loading before the first frame, for no gain here.
      // The environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) still decides.
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_EnableScreenSaver();
    SDL_StartTextInput();
    mark_time("video");
    clicks_ = click_tracker_t(desktop_double_click_ms(), desktop_double_click_distance());
    return true;
  }

  // The display holding the main window, or before it shows the display holding the mouse
  // (where the user is looking when a program starts); 0 when neither is found.
  int screen_index() {
    int index = -1;
    for (window_t* w : windows())
      if (w->native && w->visible && (w->kind == kind_main || w->kind == kind_resizable))
        index = SDL_GetWindowDisplayIndex(w->native->window);
    if (index < 0) {
      SDL_Point mouse{0, 0};
      SDL_GetGlobalMouseState(&mouse.x, &mouse.y);
      for (int i = 0; i < SDL_GetNumVideoDisplays() && index < 0; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&mouse, &b)) index = i;
      }
    }
    return index < 0 ? 0 : index;
  }

  void release(backend_window_t* n) {
    if (n->texture) SDL_DestroyTexture(n->texture);
    if (n->renderer) SDL_DestroyRenderer(n->renderer);
    SDL_DestroyWindow(n->window);
    delete n;
  }

  // A popup's physical position counts from the main window's real one, so that a main
  // window at a position that is no multiple of the scale does not shift its popups.
  void place_popup(window_t& w) {
    int s = scale();
    int x = w.rect.left * s, y = w.rect.top * s;
    for (window_t* m : windows()) {
      if (!m->native || (m->kind != kind_main && m->kind != kind_resizable)) continue;
      int mx = 0, my = 0;
      SDL_GetWindowPosition(m->native->window, &mx, &my);
      x = mx + (w.rect.left - m->rect.left) * s;
      y = my + (w.rect.top - m->rect.top) * s;
      break;
    }
    SDL_SetWindowPosition(w.native->window, x, y);
  }

  void fail(const char* title) {
    std::string text = SDL_GetError();
    std::fprintf(stderr, "%s: %s\n", title, text.c_str());
    if (video_) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr);
  }

  void make_texture(window_t& w) {
    backend_window_t* n = w.native;
    int tw = w.rect.width(), th = w.rect.height();
    if (n->texture && n->texture_w == tw && n->texture_h == th) return;
    if (n->texture) SDL_DestroyTexture(n->texture);
    n->texture = SDL_CreateTexture(n->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    n->texture_w = tw;
    n->texture_h = th;
    if (!n->texture) {
      fail("gfx::gdi");
      return;
    }
    std::vector<std::uint32_t> black(std::size_t(tw) * std::size_t(th), 0xFF000000u);
    SDL_UpdateTexture(n->texture, nullptr, black.data(), tw * 4);
  }

  void redraw(window_t& top) {
    backend_window_t* n = top.native;
    if (!n || !n->texture) return;
    SDL_RenderClear(n->renderer);
    SDL_RenderCopy(n->renderer, n->texture, nullptr, nullptr);
    SDL_RenderPresent(n->renderer);
  }

  window_t* find(Uint32 id) {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }

  void set_modifiers(Uint16 mod) {
    layer_state_t& s = state();
    s.ctrl = (mod & KMOD_CTRL) != 0;
    s.shift = (mod & KMOD_SHIFT) != 0;
    s.alt = (mod & KMOD_ALT) != 0;
  }

  void update_grab() {
    if (!video_) return;
    const layer_state_t& st = state();
    bool grab = capture_wanted_ && (st.left || st.middle || st.right);
    if (grab != grabbed_) {
      grabbed_ = grab;
      SDL_CaptureMouse(grab ? SDL_TRUE : SDL_FALSE);
    }
  }

  void set_buttons(Uint32 mask) {
    layer_state_t& s = state();
    s.left = (mask & SDL_BUTTON_LMASK) != 0;
    s.middle = (mask & SDL_BUTTON_MMASK) != 0;
    s.right = (mask & SDL_BUTTON_RMASK) != 0;
  }

  void handle(const SDL_Event& e) {
    int s = scale();
    switch (e.type) {
      case SDL_QUIT:
        // A quit that follows a window-close the handler already answered, or that arrives
        // while the handler is still asking, is not asked again.
        if (close_answered_ || closing_) break;
        for (window_t* w : std::vector<window_t*>(windows()))
          if (is_alive(w) && w->native && (w->kind == kind_main || w->kind == kind_resizable)) close(*w);
        break;
      case SDL_WINDOWEVENT: {
        window_t* w = find(e.window.windowID);
        if (!w) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (!closing_) close(*w);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            redraw(*w);
            dispatch_paint(*w, {});
            break;
          case SDL_WINDOWEVENT_LEAVE: {
            dispatch_leave(*w);
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_GAINED: dispatch_activate(*w, true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: focus_lost_ = true; break;
          case SDL_WINDOWEVENT_MINIMIZED: deactivate_main_windows(); break;
          case SDL_WINDOWEVENT_MOVED:
            w->rect = w->rect.moved(e.window.data1 / s - w->rect.left, e.window.data2 / s - w->rect.top);
            break;
          default: break;
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        window_t* w = find(e.motion.windowID);
        if (!w) break;
        set_buttons(e.motion.state);
        set_modifiers(Uint16(SDL_GetModState()));
        dispatch_mouse(*w, event_mouse_move, floor_div(e.motion.x, s), floor_div(e.motion.y, s));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        window_t* w = find(e.button.windowID);
        int b = e.button.button == SDL_BUTTON_LEFT     ? button_left
                : e.button.button == SDL_BUTTON_MIDDLE ? button_middle
                : e.button.button == SDL_BUTTON_RIGHT  ? button_right
                                                       : -1;
        if (!w || b < 0) break;
        set_buttons(SDL_GetMouseState(nullptr, nullptr));
        layer_state_t& st = state();
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        (b == button_left ? st.left : b == button_middle ? st.middle : st.right) = down;
        set_modifiers(Uint16(SDL_GetModState()));
        bool twice = false;
        if (down) {
          point_t<int> origin = window_origin(*w);
          twice = clicks_.press(b, {e.button.x + origin.x, e.button.y + origin.y}, e.button.timestamp);
        }
        int event = event_left_down + 3 * b + (down ? (twice ? 2 : 0) : 1);
        update_grab();
        dispatch_mouse(*w, event, floor_div(e.button.x, s), floor_div(e.button.y, s));
        update_grab();
        break;
      }
      case SDL_MOUSEWHEEL: {
        window_t* w = find(e.wheel.windowID);
        if (!w) break;
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        set_modifiers(Uint16(SDL_GetModState()));
        dispatch_wheel(*w, floor_div(e.wheel.mouseX, s), floor_div(e.wheel.mouseY, s), notches);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        window_t* w = find(e.key.windowID);
        if (!w) break;
        set_modifiers(e.key.keysym.mod);
        int c = 0;
        if (!SDL_IsTextInputActive()) {
          SDL_Keycode plain = SDL_GetKeyFromScancode(e.key.keysym.scancode);
          c = plain >= 32 && plain < 127 ? int(plain) : 0;  // DEL is no character
        }
        // With text input on, the characters come as text events after the key; a key a
        // handler took must not type as well.
        bool taken =
            dispatch_key(*w, scancode_to_vk(e.key.keysym.scancode), e.type == SDL_KEYDOWN, e.key.repeat != 0, c);
        swallow_text_ = e.type == SDL_KEYDOWN && taken;
        break;
      }
      case SDL_TEXTINPUT: {
        window_t* w = find(e.text.windowID);
        bool swallow = swallow_text_;
        swallow_text_ = false;
        if (!w || swallow) break;
        set_modifiers(Uint16(SDL_GetModState()));
        dispatch_text(*w, e.text.text);
        break;
      }
      case SDL_DROPFILE: {
        std::string path = e.drop.file ? e.drop.file : "";
        SDL_free(e.drop.file);
        window_t* w = find(e.drop.windowID);
        if (!w) {
          for (window_t* m : windows())
            if (m->native && m->kind == kind_main) w = m;
        }
        if (!w || path.empty()) break;
        w->input.dropped_path = path;
        w->report(event_drop_file);
        break;
      }
      default: break;
    }
  }

  static int floor_div(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

  void deactivate_main_windows() {
    for (window_t* w : std::vector<window_t*>(windows()))
      if (is_alive(w) && w->native && (w->kind == kind_main || w->kind == kind_resizable)) dispatch_activate(*w, false);
  }

  void close(window_t& w) {
    closing_ = true;
    dispatch_close(w);
    closing_ = false;
    close_answered_ = true;
  }

  // The screen position of a window's client origin, in physical pixels.
  static point_t<int> window_origin(window_t& w) {
    point_t<int> at{};
    if (w.native) SDL_GetWindowPosition(w.native->window, &at.x, &at.y);
    return at;
  }

  bool video_ = false, init_failed_ = false;
  bool closing_ = false, close_answered_ = false, swallow_text_ = false, focus_lost_ = false;
  int pump_depth_ = 0;
  click_tracker_t clicks_;
  std::vector<backend_window_t*> pool_;
  bool capture_wanted_ = false, grabbed_ = false;
  std::unordered_map<Uint32, window_t*> by_id_;
};

}  // namespace

std::unique_ptr<backend_t> make_sdl_backend() { return std::make_unique<sdl_backend_t>(); }

}  // namespace qo::platform
