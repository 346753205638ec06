// The editor's menu and its own dialogs in a real window under Xvfb with a window manager:
// submenus reached with real pointer moves print their reports, and dialogs opened from the
// menu take a mouse click on OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editor/gui.h"
#include "gui/menu_language.h"
#include "tests/smoke/editor_session.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace smoke;
namespace gui = qo::gui;
namespace fs = std::filesystem;

class dialogs_smoke : public editor_session_t {
 public:
  dialogs_smoke() : editor_session_t("smoke-dialogs") {}

  // Started in the test's folder: the dialogs given no folder open there.
  unsigned long start(const std::vector<std::string>& files) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return 0;
    if (::chdir(folder.c_str()) != 0) return 0;
    const unsigned long w = start_editor(files, "game.srm - Navero Editor");
    if (::chdir(cwd) != 0) return 0;
    window = w;
    return w;
  }

  // The centres of the items along a menu path (headers by label, the leaf by its id), in
  // the window: the menu opens below (4, 34), a submenu right of its header.
  std::vector<point_t> centres(const std::vector<std::string>& headers, int leaf_id) {
    std::vector<point_t> out;
    gui::menu_style_t style;
    style.dropbox_width = 120;
    style.highlight_current = false;
    gui::menu_layout_t layout = gui::layout_menu(navero_edit::menu_description, style);
    point_t origin{4, 34};
    auto centre = [&](const gui::menu_entry_t& e) {
      return point_t{origin.x + (e.rect.left + e.rect.right) / 2, origin.y + (e.rect.top + e.rect.bottom) / 2};
    };
    for (const std::string& h : headers) {
      const gui::menu_entry_t* found = nullptr;
      for (const auto& e : layout.entries)
        if (e.kind == gui::menu_entry_t::kind_header && e.label == h) found = &e;
      if (!found) return {};
      out.push_back(centre(*found));
      const point_t next{origin.x + found->rect.right, origin.y + found->rect.top + found->offset_y};
      layout = gui::layout_menu(navero_edit::menu_description, found->sub, found->block);
      origin = next;
    }
    for (const auto& e : layout.entries)
      if (e.kind == gui::menu_entry_t::kind_item && e.id == leaf_id) out.push_back(centre(e));
    return out.size() == headers.size() + 1 ? out : std::vector<point_t>{};
  }

  // The pointer moved a few pixels at a time, across first, then down.
  void walk_to(point_t to) {
    auto step = [&](int& v, int target) {
      while (v != target) {
        v += std::clamp(target - v, -4, 4);
        move(window, pointer, std::chrono::milliseconds(15));
      }
    };
    step(pointer.x, to.x);
    step(pointer.y, to.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }

  // Opens the menu with a click and walks through the headers to the leaf, then clicks it.
  void choose(const std::vector<std::string>& headers, int leaf_id) {
    const std::vector<point_t> path = centres(headers, leaf_id);
    ASSERT_FALSE(path.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pointer = {64, 19};
    click(window, pointer);
    for (std::size_t i = 0; i < path.size(); ++i) {
      // Into a submenu along the header's row, then to the item.
      if (i > 0) walk_to({path[i].x - 10 > pointer.x ? path[i].x - 10 : pointer.x, pointer.y});
      walk_to(path[i]);
    }
    xdo({"click", "1"});
  }

  // Waits until the output grew past `from` and stayed for a moment; what came after from.
  std::string output_after(std::size_t from) {
    std::string now;
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::string again = printed();
      if (again.size() > from && again == now) break;
      now = again;
    }
    return now.size() > from ? now.substr(from) : std::string();
  }

  // Chooses the item and waits for the dialog it opens. A busy machine may let a click go
  // before a popup shows: the menu is closed and the choice made again, up to three times.
  bool open_dialog(const std::vector<std::string>& headers, int leaf_id, const std::string& title) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      choose(headers, leaf_id);
      if (find_window(session.xdotool, title, std::chrono::seconds(8))) return true;
      for (int i = 0; i < 3; ++i) xdo({"key", "Escape"});
    }
    return false;
  }

  // Clicks in the dialog window titled so (client coordinates); false when none shows.
  bool click_in_dialog(const std::string& title, point_t p, bool twice = false) {
    const unsigned long d = find_window(session.xdotool, title, std::chrono::seconds(10));
    if (!d) return false;
    move(d, p, std::chrono::milliseconds(300));
    xdo({"click", "--repeat", twice ? "2" : "1", "--delay", "80", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
  }

  unsigned long window = 0;
  point_t pointer{0, 0};
};

// The dialog's OK button, and its list's rows.
constexpr point_t ok_button{309, 281};
constexpr point_t row(int n) { return {60, 48 + 1 + n * 14 + 7}; }

TEST_F(dialogs_smoke, print_leaves_reached_through_submenus_print_their_reports) {
  ASSERT_NE(start({rom, sram}), 0u) << errors();
  struct case_t {
    std::vector<std::string> headers;
    int id;
    std::vector<std::string> report;  // the command line's report arguments
  };
  const case_t cases[] = {
      {{"Print", "Strings"}, 60, {"14"}},    {{"Print", "Strings"}, 61, {"65"}},
      {{"Print", "Characters"}, 153, {"3"}}, {{"Print", "Characters"}, 154, {"4"}},
      {{"Print", "Items"}, 158, {"9"}},      {{"Print", "Items", "By Type"}, 160, {"10", "type=helmet;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> args{"report", rom};
    args.insert(args.end(), c.report.begin(), c.report.end());
    args.insert(args.end(), {"--sram", sram});
    const fixture::run_result_t cli = fixture::run_navero(args);
    ASSERT_EQ(cli.status, 0) << cli.err;
    // The tool prints the load's lines on standard error, ending at the first empty line; the
    // editor printed them at its start (they reach the file with the first report).
    const std::size_t load_end = cli.err.find("\n\n");
    ASSERT_NE(load_end, std::string::npos) << cli.err;
    const std::size_t before = printed().size();
    std::string out;
    for (int attempt = 0; attempt < 3 && out.empty(); ++attempt) {
      if (attempt > 0)
        for (int i = 0; i < 3; ++i) xdo({"key", "Escape"});  // a click that went before its popup
      choose(c.headers, c.id);
      out = output_after(before);
    }
    EXPECT_EQ(out, before == 0 ? cli.err.substr(0, load_end + 2) + cli.out : cli.out);
  }
}

TEST_F(dialogs_smoke, dialogs_opened_from_the_menu_take_the_mouse) {
  ASSERT_NE(start({sram}), 0u) << errors();
  // ROM > Load: the ROM is the first file listed after "../".
  ASSERT_TRUE(open_dialog({}, 2, "Load ROM"));
  ASSERT_TRUE(click_in_dialog("Load ROM", row(1)));
  ASSERT_TRUE(click_in_dialog("Load ROM", ok_button));
  EXPECT_NE(output_after(0).find("loading bitmaps..."), std::string::npos) << printed();

  // Export > Bitmaps into the folder shown: OK.
  ASSERT_TRUE(open_dialog({"Export"}, 50, "Export Bitmaps"));
  ASSERT_TRUE(click_in_dialog("Export Bitmaps", ok_button));
  bool filled = false;
  for (int i = 0; i < 100 && !filled; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::error_code ec;
    filled = fs::is_directory(folder + "bitmaps", ec) && !fs::is_empty(folder + "bitmaps", ec);
  }
  EXPECT_TRUE(filled);

  // Export > Disassembly into a folder entered with a double click on it.
  fs::create_directories(folder + "listing");
  ASSERT_TRUE(open_dialog({"Export"}, 52, "Export Disassembly"));
  // Rows: "./", "../", "bitmaps/", "listing/".
  ASSERT_TRUE(click_in_dialog("Export Disassembly", row(3), true));
  ASSERT_TRUE(click_in_dialog("Export Disassembly", ok_button));
  bool listed = false;
  for (int i = 0; i < 200 && !listed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::error_code ec;
    listed = !fs::is_empty(folder + "listing", ec);
  }
  EXPECT_TRUE(listed);
}

}  // namespace
