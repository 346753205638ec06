// The editor's file dialogs and dropped files: a FIFO or a file too large for its kind is
// refused at once with a message naming it, and nothing is loaded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/editor/editor_harness.h"

namespace {

TEST(editor_hostile_files, dialogs_and_drops_refuse_them_without_waiting) {
  editor_harness::fixture_files_t files("editor-hostile");
  const std::string fifo = files.folder + "fifo", huge = files.folder + "huge";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);  // sparse: nothing is stored
  ::close(fd);

  editor_harness::editor_t ed;
  const struct {
    const char* menu;
    std::string path, message;
  } cases[] = {
      {"ROM.Load", fifo, fifo + " is not a regular file"},
      {"ROM.Load", huge, huge + " is too large for a ROM image"},
      {"SRAM.Load", fifo, fifo + " is not a regular file"},
      {"SRAM.Load", huge, huge + " is too large for a save file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu + (" " + c.path));
    ed.hl->dialog_answers.push_back(c.path);
    const std::string printed = ed.console([&] { EXPECT_TRUE(ed.choose(c.menu)); });
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_FALSE(ed.data().rom_loaded());
    EXPECT_EQ(ed.data().sram, nullptr);
  }

  testing::internal::CaptureStderr();
  ed.drop(fifo);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(fifo + " is not a regular file"), std::string::npos) << err;
  EXPECT_FALSE(ed.data().rom_loaded());
  EXPECT_EQ(ed.data().sram, nullptr);
}

}  // namespace
