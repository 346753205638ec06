// The console window on the headless backend: it opens with the first report when no
// terminal shows standard output, holds exactly what was printed, and its keys and mouse.

#include <cstdio>

#include "editor/console_window.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

using editor_harness::editor_t;
using editor_harness::fixture_files_t;
namespace platform = qo::platform;

using editor_harness::stdout_to_file_t;

class editor_console : public ::testing::Test {
 public:
  void start(bool terminal, bool with_files = false) {
    if (with_files) {
      files.write_rom();
      files.write_sram();
    }
    quietly([&] { ed = std::make_unique<editor_t>(files.initial(with_files, with_files)); });
    console().terminal = terminal;
  }
  void TearDown() override { ed.reset(); }
  // Runs a step with standard output going to the file stdout.txt.
  template <typename F>
  void quietly(F&& step) {
    stdout_to_file_t redirect(files.folder + "stdout.txt");
    step();
  }
  std::string printed() { return fixture::read_file(files.folder + "stdout.txt"); }
  navero_edit::console_window_t& console() { return *ed->gui->console; }
  platform::window_t& cw() { return *console().window; }
  qo::gui::console_view_t& view() { return *console().view; }
  // Keys and the mouse on the console window.
  void key(int vk, bool ctrl = false) {
    if (ctrl) ed->hl->modifiers(true, false, false);
    ed->hl->tap(cw(), vk);
    if (ctrl) ed->hl->modifiers(false, false, false);
    ed->frame();
  }
  // The window position of a visible row of the view.
  qo::point_t<int> row(int k) { return {40, view().rect.top + 4 + k * view().row_height() + 2}; }
  void print_lines(int from, int to) {
    quietly([&] {
      for (int i = from; i < to; ++i) qo::print("line %d\n", i);
    });
  }
  void print(const std::string& text) {
    quietly([&] { qo::print_text(text); });
  }

  fixture_files_t files{"editor-console"};
  std::unique_ptr<editor_t> ed;
};

TEST_F(editor_console, a_report_opens_the_console_with_what_the_report_command_prints) {
  start(false, true);
  EXPECT_FALSE(console().is_open()) << "nothing printed since the window showed";
  ed->hl->activate(ed->top(), true);
  bool chosen = false;
  quietly([&] { chosen = ed->choose("Print.Provinces"); });
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(console().is_open());
  const fixture::run_result_t cli = fixture::run_navero({"report", files.rom, "1"});
  ASSERT_EQ(cli.status, 0);
  // The console keeps the preload's ROM lines first; the command prints them on standard error.
  EXPECT_EQ(console().lines.text(), cli.err + cli.out);
  EXPECT_EQ(printed(), cli.err + cli.out) << "standard output gets the same bytes";
  EXPECT_TRUE(ed->hl->is_foreground(ed->top())) << "the console took the focus";
  EXPECT_EQ(platform::state().focus, &ed->top());
  // Keys typed now still reach the main window: F2 there raises the console.
  ed->tap(platform::vk_f1 + 1);
  EXPECT_TRUE(ed->hl->is_foreground(cw()));
}

TEST_F(editor_console, tabs_reach_the_next_eighth_column) {
  start(false);
  print("\tX\n        X\niiiiiii\tX\niiiiiii X\nMMMMMMMM\tX\nMMMMMMMM        X\n");
  ed->frame();
  ASSERT_TRUE(console().is_open());
  const auto& px = ed->hl->shown(cw());
  const int w = cw().rect.width(), h = view().row_height();
  auto row_pixels = [&](int k) {
    const int top = row(k).y - 2;
    return std::vector<std::uint32_t>(px.begin() + std::ptrdiff_t(top) * w, px.begin() + std::ptrdiff_t(top + h) * w);
  };
  for (int k : {0, 2, 4}) EXPECT_EQ(row_pixels(k), row_pixels(k + 1)) << "row " << k;
  EXPECT_NE(row_pixels(0), row_pixels(2)) << "nothing was drawn";
}

TEST_F(editor_console, scrolls_follows_the_end_selects_copies_saves_and_clears) {
  start(false);
  print_lines(0, 200);
  ed->frame();
  ASSERT_TRUE(console().is_open());
  const int rows = view().rows();
  EXPECT_EQ(view().top(), 200 - rows) << "the view follows the end";

  ed->hl->mouse_move(cw(), 40, 40);
  ed->hl->wheel(cw(), 2);
  ed->frame();
  EXPECT_EQ(view().top(), 200 - rows - 6);
  print_lines(200, 210);
  ed->frame();
  EXPECT_EQ(view().top(), 200 - rows - 6) << "scrolled back: new lines do not move the view";
  key(platform::vk_end);
  print_lines(210, 220);
  ed->frame();
  EXPECT_EQ(view().top(), 220 - rows) << "at the end again: the view follows";
  key(platform::vk_home);
  EXPECT_EQ(view().top(), 0);
  key(platform::vk_page_down);
  EXPECT_EQ(view().top(), rows - 1);
  key(platform::vk_page_up);
  EXPECT_EQ(view().top(), 0);

  // A drag from the third to the sixth visible row selects those lines.
  ed->hl->mouse_move(cw(), row(2).x, row(2).y);
  ed->hl->button(cw(), platform::button_left, true);
  for (int k = 3; k <= 5; ++k) ed->hl->mouse_move(cw(), row(k).x, row(k).y);
  ed->hl->button(cw(), platform::button_left, false);
  ed->frame();
  key('C', true);
  EXPECT_EQ(ed->hl->clipboard, "line 2\nline 3\nline 4\nline 5\n");
  key(platform::vk_escape);
  key('C', true);
  EXPECT_EQ(ed->hl->clipboard, console().lines.text());
  EXPECT_EQ(ed->hl->clipboard.substr(0, 14), "line 0\nline 1\n");

  const std::string saved = files.folder + "console.txt";
  ed->hl->dialog_answers.push_back(saved);
  const std::string before = console().lines.text();
  key('S', true);
  EXPECT_EQ(fixture::read_file(saved), before);
  EXPECT_EQ(console().lines.text(), before + "saved the console to " + saved + "\n");
  // A folder that does not exist: nothing is written and the failure is printed.
  ed->hl->dialog_answers.push_back(files.folder + "missing/console.txt");
  quietly([&] { key('S', true); });
  EXPECT_FALSE(std::filesystem::exists(files.folder + "missing"));
  EXPECT_NE(console().lines.text().find("can't save the console to " + files.folder + "missing/console.txt"),
            std::string::npos);

  key('L', true);
  EXPECT_TRUE(console().lines.empty());
  key('C', true);
  EXPECT_EQ(ed->hl->clipboard, "");
  print("after\n");
  ed->frame();
  EXPECT_EQ(console().lines.text(), "after\n");
}

TEST_F(editor_console, closing_hides_it_and_f2_brings_it_back) {
  start(false);
  print("kept\n");
  ed->frame();
  ASSERT_TRUE(console().is_open());
  ed->hl->close(cw());
  ed->frame();
  EXPECT_FALSE(console().is_open());
  EXPECT_TRUE(ed->top().running) << "the editor goes on";
  print("more\n");
  ed->frame();
  EXPECT_FALSE(console().is_open()) << "it opens by itself once";
  ed->tap(platform::vk_f1 + 1);
  EXPECT_TRUE(console().is_open());
  EXPECT_EQ(console().lines.text(), "kept\nmore\n");
}

TEST_F(editor_console, with_a_terminal_it_opens_only_with_f2) {
  start(true);
  print("report\n");
  {
    qo::output_capture_t taken;  // what a capture takes never reaches standard output
    qo::print("captured\n");
  }
  ed->frame(3);
  EXPECT_FALSE(console().is_open());
  ed->tap(platform::vk_f1 + 1);
  ASSERT_TRUE(console().is_open());
  EXPECT_EQ(console().lines.text(), "report\n");
  EXPECT_EQ(printed(), "report\n");
}

TEST_F(editor_console, keeps_the_last_lines_up_to_its_limit) {
  start(false);
  const int limit = int(qo::gui::console_lines_t::default_limit);
  print_lines(0, limit + 50);
  print("open");
  ed->frame();
  ASSERT_EQ(console().lines.count(), std::size_t(limit));
  EXPECT_EQ(console().lines.line(console().lines.first()), "line 51");
  EXPECT_EQ(console().lines.line(console().lines.end() - 1), "open");
  // Home reaches the oldest line kept; a selection there survives more lines only while they stay.
  key(platform::vk_home);
  EXPECT_EQ(view().top(), console().lines.first());
  ed->hl->mouse_move(cw(), row(0).x, row(0).y);
  ed->hl->button(cw(), platform::button_left, true);
  ed->hl->button(cw(), platform::button_left, false);
  ed->frame();
  ASSERT_TRUE(view().has_selection());
  print(" end\n");
  print_lines(0, 10);
  ed->frame();
  EXPECT_FALSE(view().has_selection()) << "its line was dropped";
  EXPECT_EQ(view().top(), console().lines.first());
  EXPECT_EQ(console().lines.line(console().lines.end() - 11), "open end");
}

TEST(console_lines, a_small_limit_keeps_the_newest_lines_whole) {
  struct case_t {
    std::size_t limit;
    std::vector<std::string> pieces;  // printed one after the other
    std::vector<std::string> kept;
    std::int64_t first;  // the number of the oldest line kept
  };
  const case_t cases[] = {
      {1, {"a\nb\nc\n"}, {"c"}, 2},
      {1, {"a\n", "b", "c"}, {"bc"}, 1},  // the open line counts once it holds text
      {2, {"one\ntw", "o\nthr", "ee\nfour"}, {"three", "four"}, 2},
      {3, {"x\n", "y\n"}, {"x", "y"}, 0},  // under the limit nothing goes
      {3, {"1\n2\n3\n4\n5\n6\n"}, {"4", "5", "6"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", first piece " + c.pieces.front());
    qo::gui::console_lines_t lines(c.limit);
    for (const auto& p : c.pieces) lines.append(p);
    ASSERT_EQ(lines.count(), c.kept.size());
    EXPECT_EQ(lines.first(), c.first);
    for (std::size_t k = 0; k < c.kept.size(); ++k) EXPECT_EQ(lines.line(c.first + std::int64_t(k)), c.kept[k]);
    EXPECT_EQ(lines.line(c.first - 1), "");  // a dropped line reads as empty
  }
}

}  // namespace
