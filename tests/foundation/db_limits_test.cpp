// Database includes over the size limit are refused by their size, before any byte is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "foundation/db.h"
#include "foundation/file_syscalls.h"
#include "tests/support/fixture.h"

namespace {

std::size_t bytes_read = 0;
ssize_t counting_read(int fd, void* buf, size_t n) {
  ssize_t got = ::read(fd, buf, n);
  if (got > 0) bytes_read += std::size_t(got);
  return got;
}

TEST(db_limits, an_include_over_the_limit_is_not_read) {
  const std::string dir = fixture::temp_folder("dbhuge");
  // Sparse: large on paper, nothing on the disk.
  ASSERT_TRUE(fixture::write_file(dir + "huge.db.txt", {}));
  std::filesystem::resize_file(dir + "huge.db.txt", std::uintmax_t(1) << 31);
  const std::string main = "a = 1;\n#include \"huge.db.txt\"\n";
  ASSERT_TRUE(
      fixture::write_file(dir + "main.db.txt", {reinterpret_cast<const std::uint8_t*>(main.data()), main.size()}));
  bytes_read = 0;
  qo::file_syscalls().read = counting_read;
  qo::db_t root("navero");
  bool loaded = root.load_file(dir + "main.db.txt");
  qo::file_syscalls() = qo::default_file_syscalls();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(bytes_read, main.size()) << "only the including file is read";
  EXPECT_EQ(root.child("a").text(), "1");
}

}  // namespace
