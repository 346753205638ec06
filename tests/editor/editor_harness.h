// A headless editor for tests: fixture ROM and SRAM files in a temporary folder, the real
// gui_t on the headless backend, frames, clicks, keys, typing, menu choices by dotted path,
// and captured console output.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/gui.h"
#include "foundation/system.h"
#include "gui/dropbox.h"
#include "gui/element.h"
#include "gui/text.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "tests/support/fixture.h"

namespace editor_harness {

namespace platform = qo::platform;
namespace gui = qo::gui;
using qo::point_t;
using qo::rect_t;

// Standard output goes to a file while alive, as when the editor is started from a desktop:
// what is printed reaches the console window and not the test's log.
class stdout_to_file_t {
 public:
  explicit stdout_to_file_t(const std::string& path) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~stdout_to_file_t() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  stdout_to_file_t(const stdout_to_file_t&) = delete;
  stdout_to_file_t& operator=(const stdout_to_file_t&) = delete;

 private:
  int saved_ = -1;
};

// The fixture files of one test, in a fresh folder that is removed afterwards.
struct fixture_files_t {
  std::string folder;
  std::string rom, sram;  // full paths (empty when not written)

  explicit fixture_files_t(const std::string& tag) : folder(fixture::temp_folder(tag)) {}
  ~fixture_files_t() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  fixture_files_t(const fixture_files_t&) = delete;
  fixture_files_t& operator=(const fixture_files_t&) = delete;

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder + name;
    EXPECT_TRUE(fixture::write_file(path, bytes)) << path;
    return path;
  }
  // The whole cartridge image (tables, graphics, code) and a two-slot save.
  void write_rom(std::uint32_t seed = 1) { rom = write("game.sfc", fixture::build_rom(seed)); }
  void write_sram(std::uint32_t seed = 1) { sram = write("game.srm", fixture::build_sram(seed)); }
  std::vector<std::uint8_t> read(const std::string& path) const {
    const std::string s = fixture::read_file(path);
    return {s.begin(), s.end()};
  }

  navero_edit::initial_files_t initial(bool with_rom, bool with_sram) const {
    navero_edit::initial_files_t f;
    if (with_rom && !rom.empty()) {
      f.rom_path = folder;
      f.rom_file = rom.substr(folder.size());
    }
    if (with_sram && !sram.empty()) {
      f.sram_path = folder;
      f.sram_file = sram.substr(folder.size());
    }
    return f;
  }
};

// The first element named `name` below e (depth first), or null.
inline gui::element_t* find(gui::element_t* e, const std::string& name) {
  if (!e) return nullptr;
  if (e->name == name) return e;
  for (auto* c : e->children)
    if (auto* f = find(c, name)) return f;
  return nullptr;
}

template <typename T>
T* find_as(gui::element_t* e, const std::string& name) {
  return dynamic_cast<T*>(find(e, name));
}

inline point_t<int> centre(const rect_t<int>& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// An editor on the headless backend, built and shown.
class editor_t {
 public:
  // answers: the message-box answers queued before the editor starts (questions at its start).
  explicit editor_t(const navero_edit::initial_files_t& files = {}, std::deque<int> answers = {})
      : hl(&platform::use_headless()) {
    hl->box_answers = std::move(answers);
    gui = std::make_unique<navero_edit::gui_t>(files);
    gui->build_ui();
    gui->root->surface()->show();
    gui->window->show();
    gui->window->bring_to_foreground();
    frame();
  }
  ~editor_t() {
    gui.reset();
    // Buttons or modifiers held by a failed test must not leak into the next one.
    platform::state() = {};
  }

  platform::window_t& top() { return *gui->window; }
  gui::element_t* root() { return &gui->root->root(); }
  gui::element_t* find(const std::string& name) { return editor_harness::find(root(), name); }
  template <typename T>
  T* find_as(const std::string& name) {
    return editor_harness::find_as<T>(root(), name);
  }
  navero_edit::data_t& data() { return gui->data(); }
  // The page object of a tab (by its label), as its own type; null when it has none.
  template <typename T>
  T* page(const std::string& label) {
    for (auto& p : gui->pages)
      if (p.container->name == label) return dynamic_cast<T*>(p.page.get());
    return nullptr;
  }
  // Shows a tab as a click on it would.
  void show_tab(const std::string& label) {
    for (auto& p : gui->pages)
      if (p.container->name == label) click(p.tab);
  }

  // One frame step of the editor, with the clock moved on by a frame.
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      hl->advance(17);
      gui->tick();
    }
  }
  void move(int x, int y) {
    hl->mouse_move(top(), x, y);
    frame();
  }
  void move(point_t<int> p) { move(p.x, p.y); }
  void down(int button = platform::button_left, bool double_click = false) {
    hl->button(top(), button, true, double_click);
    frame();
  }
  void up(int button = platform::button_left) {
    hl->button(top(), button, false);
    frame();
  }
  void click(int x, int y, int button = platform::button_left) {
    move(x, y);
    down(button);
    up(button);
  }
  void click(point_t<int> p, int button = platform::button_left) { click(p.x, p.y, button); }
  void click(gui::element_t* e, int button = platform::button_left) {
    ASSERT_NE(e, nullptr);
    click(centre(e->rect), button);
  }
  void double_click(point_t<int> p) {
    move(p);
    down(platform::button_left);
    up(platform::button_left);
    down(platform::button_left, true);
    up(platform::button_left);
  }
  // Press at from, move to `to` in steps, release.
  void drag(point_t<int> from, point_t<int> to, int button = platform::button_left, int steps = 4) {
    move(from);
    down(button);
    for (int i = 1; i <= steps; ++i) move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    up(button);
  }
  void wheel(point_t<int> at, float notches) {
    move(at);
    hl->wheel(top(), notches);
    frame();
  }
  void tap(int vk) {
    hl->tap(top(), vk);
    frame();
  }
  // A key with the control key (and shift) held.
  void ctrl(int vk, bool shift = false) {
    hl->modifiers(true, shift, false);
    hl->key(top(), platform::vk_control, true);
    hl->tap(top(), vk);
    hl->key(top(), platform::vk_control, false);
    hl->modifiers(false, false, false);
    frame();
  }
  void ctrl(char c, bool shift = false) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    ctrl(int(c), shift);
  }
  // Types letters, digits, spaces, '-' and Enter ('\n') through key taps.
  void type(const std::string& text) {
    for (char c : text) {
      if (c >= 'a' && c <= 'z') tap(platform::vk_a + (c - 'a'));
      else if (c >= 'A' && c <= 'Z') tap(platform::vk_a + (c - 'A'));
      else if (c >= '0' && c <= '9') tap(platform::vk_0 + (c - '0'));
      else if (c == ' ') tap(platform::vk_space);
      else if (c == '-') tap(platform::vk_minus);
      else if (c == '\n') tap(platform::vk_return);
    }
  }
  void close() {
    hl->close(top());
    frame();
  }
  void drop(const std::string& path) {
    hl->drop_file(top(), path);
    frame();
  }

  // --- the menu ---------------------------------------------------------------------------

  gui::dropbox_t* menu() { return find_as<gui::dropbox_t>("menu"); }

  // The centre of an element of an open popup, in the main window's client coordinates.
  point_t<int> in_popup(gui::dropbox_t* box, gui::element_t* e) {
    rect_t<int> p = box->popup->surface()->screen_window_rect();
    rect_t<int> own = gui->root->surface()->screen_window_rect();
    point_t<int> c = centre(e->rect);
    return {c.x + p.left - own.left, c.y + p.top - own.top};
  }

  // An item of the top popup under a column label ("Quick.Load": the "Load" below "Quick").
  gui::element_t* labelled_item(gui::dropbox_t* box, const std::string& label, const std::string& item) {
    gui::element_t* heading = nullptr;
    for (auto* e : box->popup->root().children.front()->children)
      if (e->name == "label")
        if (auto* t = dynamic_cast<gui::text_t*>(e); t && t->plain_text == label) heading = e;
    if (!heading) return nullptr;
    gui::element_t* best = nullptr;
    for (auto* e : box->popup->root().children.front()->children)
      if (e->name == item && e->rect.left == heading->rect.left && e->rect.top >= heading->rect.bottom &&
          (!best || e->rect.top < best->rect.top))
        best = e;
    return best;
  }

  // Opens the menu and chooses the item by its dotted path: submenu headers by their labels
  // ("Print.Items.By Type.Helmets"), top items under their column label ("SRAM.Load").
  // False when an item is not found (the menu is then closed again).
  bool choose(const std::string& path) {
    gui::dropbox_t* top_box = menu();
    if (!top_box) return false;
    click(centre(top_box->rect));
    if (!top_box->is_open()) return false;
    const std::vector<std::string> parts = navero_edit::split_path(path);
    gui::dropbox_t* box = top_box;
    gui::element_t* target = nullptr;
    std::string name;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      name = i == 0 ? parts[0] : name + "." + parts[i];
      gui::element_t* e = box->is_open() ? editor_harness::find(&box->popup->root(), name) : nullptr;
      if (!e && i == 0 && parts.size() == 2) {
        e = labelled_item(box, parts[0], parts[1]);
        if (e) {
          target = e;
          break;
        }
      }
      if (!e) break;
      if (i + 1 == parts.size()) {
        target = e;
        break;
      }
      move(in_popup(box, e));
      box = dynamic_cast<gui::dropbox_t*>(e);
      if (!box || !box->is_open()) break;
    }
    if (!target) {
      click(690, 430);  // a press elsewhere closes it
      return false;
    }
    move(in_popup(box, target));
    down();
    up();
    return true;
  }

  // Runs a step with console output captured; returns what it printed.
  template <typename F>
  std::string console(F&& step) {
    return console_of(step);
  }
  template <typename F>
  static std::string console_of(F&& step) {
    qo::output_capture_t capture;
    step();
    return capture.text();
  }
  // F12: the inspector's lines.
  std::string inspect() {
    testing::internal::CaptureStderr();
    tap(platform::vk_f1 + 11);
    return testing::internal::GetCapturedStderr();
  }

  platform::headless_t* hl;
  std::unique_ptr<navero_edit::gui_t> gui;
};

}  // namespace editor_harness
