// The Windows build of the editor under Wine on a real X display: it opens its window on the
// fixture ROM and save, shows the same pixels as the Linux build in the same state, and ends
// with status 0 when the window manager closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/smoke/editor_session.h"
#include "tests/windows/windows_program.h"

namespace {

using namespace std::chrono_literals;

const std::string title = "game.srm - Navero Editor";

class windows_editor_t : public smoke::editor_session_t {
 public:
  windows_editor_t() : editor_session_t("wineditor") {}

  // The window's picture once drawing has settled: two grabs in a row that agree.
  std::optional<smoke::frame_t> settled_frame(unsigned long window) {
    std::optional<smoke::frame_t> last;
    auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(500ms);
      std::optional<smoke::frame_t> now = smoke::grab(import_, window);
      if (now && last && now->width == last->width && now->height == last->height && now->rgb == last->rgb) return now;
      last = now;
    }
    return std::nullopt;
  }

  // Keeps both pictures for a look (PPM files below the build folder); the folder's name.
  static std::string keep_frames(const smoke::frame_t& linux_frame, const smoke::frame_t& windows_frame) {
    const std::string folder = std::string(NAVERO_BIN_DIR) + "/../windows-smoke/";
    std::filesystem::create_directories(folder);
    for (const auto& [name, f] : {std::pair{"linux.ppm", &linux_frame}, std::pair{"windows.ppm", &windows_frame}}) {
      std::string ppm = "P6\n" + std::to_string(f->width) + " " + std::to_string(f->height) + "\n255\n";
      ppm.append(f->rgb.begin(), f->rgb.end());
      fixture::write_file(folder + name, std::vector<std::uint8_t>(ppm.begin(), ppm.end()));
    }
    return folder;
  }

  // Closes the window through the window manager and waits for the program's status.
  std::optional<int> close_and_wait(smoke::child_t& program, unsigned long window) {
    EXPECT_TRUE(session.close(window));
    return program.wait_for(60s);
  }

  std::string import_ = fixture::find_program("import");
};

TEST_F(windows_editor_t, shows_the_rom_and_save_as_the_linux_build_does) {
  NAVERO_NEED_WINDOWS_BUILD(wine);
  ASSERT_FALSE(import_.empty()) << "ImageMagick's import is not installed";
  const std::string exe = fixture::windows_bin() + "navero-editor.exe";
  ASSERT_EQ(::access(exe.c_str(), R_OK), 0) << exe << " is missing";

  // The pointer rests outside both windows, so neither shows a hovered cell.
  ASSERT_TRUE(xdo({"mousemove", "1279", "1023"}));
  unsigned long linux_window = start_editor({rom, sram}, title);
  ASSERT_NE(linux_window, 0u) << errors();
  std::optional<smoke::frame_t> linux_frame = settled_frame(linux_window);
  ASSERT_TRUE(linux_frame) << "the Linux editor's window did not settle";
  std::optional<int> status = close_and_wait(editor, linux_window);
  ASSERT_TRUE(status) << "the Linux editor kept running after its window was closed";
  EXPECT_EQ(*status, 0);

  ASSERT_TRUE(xdo({"mousemove", "1279", "1023"}));
  smoke::child_t windows_editor;
  windows_editor.pid =
      smoke::spawn({wine, exe, rom, sram, "--scale", "1"}, -1, folder + "wine-out.txt", folder + "wine-err.txt");
  unsigned long windows_window = smoke::find_window(session.xdotool, title, 90s);
  ASSERT_NE(windows_window, 0u) << fixture::read_file(folder + "wine-err.txt");
  std::optional<smoke::frame_t> windows_frame = settled_frame(windows_window);
  ASSERT_TRUE(windows_frame) << "the Windows editor's window did not settle";
  EXPECT_EQ(windows_frame->width, linux_frame->width);
  EXPECT_EQ(windows_frame->height, linux_frame->height);
  if (windows_frame->rgb.size() == linux_frame->rgb.size()) {
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < linux_frame->rgb.size(); ++i)
      if (windows_frame->rgb[i] != linux_frame->rgb[i] && differ++ == 0) first = i / 3;
    EXPECT_EQ(differ, 0u) << "first differing pixel at (" << first % std::size_t(linux_frame->width) << ", "
                          << first / std::size_t(linux_frame->width) << "); both pictures are in "
                          << keep_frames(*linux_frame, *windows_frame);
  }
  status = close_and_wait(windows_editor, windows_window);
  ASSERT_TRUE(status) << "the Windows editor kept running after its window was closed";
  EXPECT_EQ(*status, 0);
}

}  // namespace
