// The safe-write path over links (symbolic, chained, dangling, looping, hard), long names,
// and injected faults: reads that fail or end early, backups that cannot be made, ownership.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "foundation/file_syscalls.h"
#include "foundation/filedata.h"
#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;

// The old content is longer than the new, so a leftover tail or a partial write would show up in
// the file's bytes.
const std::string old_bytes = "old bytes of the save";
const std::string new_bytes = "NEW";

std::span<const std::uint8_t> span_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The default mode 0640 is the value the later checks expect on both the rewritten file and its
// backup.
void put(const std::string& path, const std::string& text, mode_t mode = 0640) {
  ASSERT_TRUE(fixture::write_file(path, span_of(text)));
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Every name below root (folders end in "/"), links shown as "name -> text".
std::set<std::string> listing(const std::string& root) {
  std::set<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    // Root is joined to names with plain "+", so it already ends in a separator and each relative
    // name starts without one.
    std::string rel = e.path().string().substr(root.size());
    // Checked before is_directory so a link is listed with its text and not as what it points to;
    // a link whose text changed would then differ in the set comparison.
    if (e.is_symlink()) rel += " -> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) rel += "/";
    out.insert(rel);
  }
  return out;
}

struct link_case_t {
  const char* name;
  // Relative link texts are resolved against the link's own folder, so "../b/real.srm" from a/
  // reaches b/real.srm.
  std::function<void(const std::string& root)> setup;  // makes a/ and b/ and the files
  const char* write;                                   // the path handed to the writer
  // Whether safe_write must report success; when false, real is nullptr and names is empty.
  bool ok;
  const char* real;                // the file that gets the bytes
  std::vector<const char*> names;  // every name that must show the new bytes afterwards
};

// Each case runs twice, with and without a backup, each time in a fresh temporary folder with
// empty a/ and b/.
TEST(safe_write, writes_the_file_the_path_really_names) {
  auto plain = [](const std::string& r) { put(r + "a/save.srm", old_bytes); };
  auto real_in_b = [](const std::string& r) { put(r + "b/real.srm", old_bytes); };
  const link_case_t cases[] = {
      {"plain file", plain, "a/save.srm", true, "a/save.srm", {"a/save.srm"}},
      {"symbolic link",
       [&](const std::string& r) {
         real_in_b(r);
         fs::create_symlink(r + "b/real.srm", r + "a/save.srm");
       },
       "a/save.srm",
       true,
       "b/real.srm",
       {"a/save.srm", "b/real.srm"}},
      {"relative link into another folder",
       [&](const std::string& r) {
         real_in_b(r);
         fs::create_symlink("../b/real.srm", r + "a/save.srm");
       },
       "a/save.srm",
       true,
       "b/real.srm",
       {"a/save.srm", "b/real.srm"}},
      {"link chain",
       [&](const std::string& r) {
         real_in_b(r);
         // Two hops: a/save.srm names a/mid.srm, which names ../b/real.srm; every name in the
         // chain must show the new bytes.
         fs::create_symlink("mid.srm", r + "a/save.srm");
         fs::create_symlink("../b/real.srm", r + "a/mid.srm");
       },
       "a/save.srm",
       true,
       "b/real.srm",
       {"a/save.srm", "a/mid.srm", "b/real.srm"}},
      {"dangling link",
       [](const std::string& r) { fs::create_symlink("../b/gone.srm", r + "a/save.srm"); },
       "a/save.srm",
       false,
       nullptr,
       {}},
      {"link loop",
       [](const std::string& r) {
         fs::create_symlink("other.srm", r + "a/save.srm");
         fs::create_symlink("save.srm", r + "a/other.srm");
       },
       "a/save.srm",
       false,
       nullptr,
       {}},
      {"hard-linked file",
       [&](const std::string& r) {
         real_in_b(r);
         // Both names share one inode, so real is the path handed over, and the backup is made
         // next to a/save.srm.
         fs::create_hard_link(r + "b/real.srm", r + "a/save.srm");
       },
       "a/save.srm",
       true,
       "a/save.srm",
       {"a/save.srm", "b/real.srm"}},
  };
  for (const auto& c : cases) {
    for (bool backup : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (backup ? ", with backup" : ", without backup"));
      const std::string r = fixture::temp_folder("links");
      fs::create_directory(r + "a");
      fs::create_directory(r + "b");
      c.setup(r);
      std::set<std::string> before = listing(r);
      // Zero-filled so that the fields have a value even when a failing case skips the stat.
      struct stat real_before {};
      if (c.real) {
        ASSERT_EQ(::stat((r + c.real).c_str(), &real_before), 0);
      }

      qo::write_options_t options;
      options.keep_backup = backup;
      qo::write_result_t result = qo::safe_write(r + c.write, span_of(new_bytes), options);
      ASSERT_EQ(result.ok, c.ok) << result.message;

      std::set<std::string> after = listing(r);
      if (!c.ok) {
        // A refused write names the path it was given, not the resolved target.
        EXPECT_NE(result.message.find(r + c.write), std::string::npos) << result.message;
        EXPECT_EQ(after, before) << "nothing is written";
        continue;
      }
      // Links stay links with their text; the only new name is the backup.
      std::set<std::string> expected = before;
      // The backup sits beside the resolved file: for the link cases that is b/real.srm.bak, not
      // a/save.srm.bak.
      if (backup) expected.insert(std::string(c.real) + ".bak");
      EXPECT_EQ(after, expected);
      for (const char* n : c.names) EXPECT_EQ(fixture::read_file(r + n), new_bytes) << n;
      struct stat st;
      ASSERT_EQ(::lstat((r + c.real).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      // The mode 0640 set by put must carry over to the rewritten file.
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      // A file with one name gets a new inode through replacement. With two names (nlink 2) the
      // same inode must be kept, or the other name would still show the old bytes. Example: plain
      // file, nlink 1, so the inodes must differ; hard-linked file, nlink 2, so they must match.
      EXPECT_EQ(st.st_ino == real_before.st_ino, real_before.st_nlink > 1) << "hard links are rewritten in place";
      EXPECT_EQ(st.st_nlink, real_before.st_nlink);
      if (backup) {
        std::string bak = r + c.real + ".bak";
        ASSERT_EQ(::lstat(bak.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the backup is a file, not a link";
        // A link count of 1 shows the backup is a copy of the old bytes and not another name for
        // the rewritten inode.
        EXPECT_EQ(st.st_nlink, 1u) << "the backup shares no inode";
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(fixture::read_file(bak), old_bytes);
      }
    }
  }
}

// A ".bak" that already exists as a link to an unrelated file must be swapped for a regular file
// holding the old bytes. Writing through it would overwrite "other".
TEST(safe_write, a_stale_backup_link_is_replaced_not_followed) {
  const std::string scratch = fixture::temp_folder("baklink");
  std::string p = scratch + "save.srm";
  put(p, old_bytes);
  put(scratch + "other", "someone else's file");
  fs::create_symlink("other", p + ".bak");
  qo::write_options_t options;
  options.keep_backup = true;
  ASSERT_TRUE(qo::safe_write(p, span_of(new_bytes), options));
  EXPECT_EQ(fixture::read_file(scratch + "other"), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(p + ".bak"));
  EXPECT_EQ(fixture::read_file(p + ".bak"), old_bytes);
}

TEST(safe_write, names_up_to_the_file_name_limit) {
  for (std::size_t length : {240u, 244u, 250u, 251u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const std::string scratch = fixture::temp_folder("longname");
    std::string name(length - 4, 'n');
    name += ".srm";
    std::string p = scratch + name;
    put(p, old_bytes);
    qo::write_options_t options;
    options.keep_backup = true;
    auto r = qo::safe_write(p, span_of(new_bytes), options);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(fixture::read_file(p), new_bytes);
    std::string bak = qo::backup_path(p);
    EXPECT_LE(bak.size() - scratch.size(), 255u);
    EXPECT_EQ(fixture::read_file(bak), old_bytes);
    // Two names only, the file and its backup; any temporary name used during the write must be
    // gone.
    EXPECT_EQ(listing(scratch).size(), 2u) << "no temporary file left";
  }
}

// ---- injected faults -------------------------------------------------------------------

// Restores the real system calls when a test ends.
struct syscalls_guard_t {
  // file_syscalls() hands out the table of calls by reference. Resetting it in a destructor
  // restores it even when an ASSERT leaves the test early.
  ~syscalls_guard_t() { qo::file_syscalls() = qo::default_file_syscalls(); }
};

std::string fd_path(int fd) {
  std::error_code ec;
  // On Linux each /proc/self/fd entry is a link to the file an open descriptor refers to; on
  // failure the error code is set and the path comes back empty.
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

// Shared by the read fakes; each test resets it before injecting, so the first call behaves
// differently from later ones.
int read_calls = 0;
ssize_t read_then_fail(int fd, void* buf, size_t n) {
  // The first call hands back at most 4 bytes, a short read, so the loader has to call again and
  // meet the injected fault.
  if (read_calls++ == 0) return ::read(fd, buf, std::min<size_t>(n, 4));
  errno = EIO;
  return -1;
}
ssize_t read_then_end(int fd, void* buf, size_t n) {
  if (read_calls++ == 0) return ::read(fd, buf, std::min<size_t>(n, 4));
  // Returning 0 reports end of file after only 4 bytes, although the file's size promised more.
  return 0;
}
ssize_t write_full_for_backup(int fd, const void* buf, size_t n) {
  // Backup writes are recognised by their descriptor's path containing ".bak"; only those fail
  // with "no space", and every other write goes through.
  if (fd_path(fd).find(".bak") != std::string::npos) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, buf, n);
}
int rename_fails_onto_backup(const char* from, const char* to) {
  std::string t = to;
  // Only a rename whose target ends in ".bak" fails; the size check keeps compare within the
  // string.
  if (t.size() > 4 && t.compare(t.size() - 4, 4, ".bak") == 0) {
    errno = EIO;
    return -1;
  }
  return ::rename(from, to);
}
std::vector<std::pair<uid_t, gid_t>> chowns;
// Records each request and reports success without changing anything, so the test runs without
// root.
int record_fchown(int, uid_t u, gid_t g) {
  chowns.emplace_back(u, g);
  return 0;
}

TEST(file_faults, a_read_that_fails_or_ends_early_fails_the_load) {
  struct case_t {
    const char* name;
    ssize_t (*read)(int, void*, size_t);
    const char* says;
  } cases[] = {{"read error", read_then_fail, "Input/output error"}, {"file ended early", read_then_end, "ended"}};
  const std::string scratch = fixture::temp_folder("shortread");
  std::string p = scratch + "game.srm";
  // 8192 bytes, far more than the 4 returned by the first faked read, so the load cannot finish in
  // one call.
  put(p, std::string(8192, 'x'));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    syscalls_guard_t guard;
    read_calls = 0;
    qo::file_syscalls().read = c.read;
    qo::filedata_t f;
    qo::load_result_t r = qo::file_load_checked(f, p);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, qo::load_error_t::read_failed);
    EXPECT_NE(r.message.find(p), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    // A failed load leaves the file data empty, with size 0 and no buffer.
    EXPECT_EQ(f.size, 0u);
    EXPECT_EQ(f.data(), nullptr);
    // Reset so that the plain file_load also gets one short read before the fault.
    read_calls = 0;
    EXPECT_FALSE(qo::file_load(f, p));
  }
}

TEST(file_faults, a_backup_that_cannot_be_made_refuses_the_save) {
  struct case_t {
    const char* name;
    std::function<void()> inject;
  } cases[] = {
      {"no space for the copy", [] { qo::file_syscalls().write = write_full_for_backup; }},
      {"backup rename fails", [] { qo::file_syscalls().rename = rename_fails_onto_backup; }},
      {"old bytes unreadable",
       [] {
         read_calls = 0;
         qo::file_syscalls().read = read_then_fail;
       }},
  };
  for (const auto& c : cases) {
    // Hard-linked files take the rewrite-in-place route, so the backup failure is checked on both
    // routes.
    for (bool hard_linked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hard_linked ? ", hard-linked file" : ""));
      const std::string scratch = fixture::temp_folder("bakfail");
      std::string p = scratch + "game.srm";
      put(p, old_bytes);
      if (hard_linked) fs::create_hard_link(p, scratch + "twin.srm");
      std::set<std::string> before = listing(scratch);
      syscalls_guard_t guard;
      c.inject();
      qo::write_options_t options;
      options.keep_backup = true;
      options.durable = true;
      auto r = qo::safe_write(p, span_of(new_bytes), options);
      // Puts the real calls back before the checks below; the guard does the same again at the end
      // of the iteration.
      qo::file_syscalls() = qo::default_file_syscalls();
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.message.find("backup"), std::string::npos) << r.message;
      EXPECT_EQ(fixture::read_file(p), old_bytes);
      // The failed save leaves the folder exactly as it was: no backup and no temporary name.
      EXPECT_EQ(listing(scratch), before) << "no backup, no temporary file";
    }
  }
}

TEST(file_faults, owner_and_group_are_handed_to_the_new_file_and_the_backup) {
  const std::string scratch = fixture::temp_folder("owner");
  std::string p = scratch + "game.srm";
  put(p, old_bytes, 0660);
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  syscalls_guard_t guard;
  chowns.clear();
  qo::file_syscalls().fchown = record_fchown;
  qo::write_options_t options;
  options.keep_backup = true;
  ASSERT_TRUE(qo::safe_write(p, span_of(new_bytes), options));
  // One fchown for the backup and one for the new file, each with the original file's owner and
  // group.
  ASSERT_EQ(chowns.size(), 2u);  // the backup and the new file
  for (auto [u, g] : chowns) {
    EXPECT_EQ(u, st.st_uid);
    EXPECT_EQ(g, st.st_gid);
  }
}

TEST(file_faults, owner_and_group_survive_a_save_by_root) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
  const std::string scratch = fixture::temp_folder("rootowner");
  std::string p = scratch + "game.srm";
  put(p, old_bytes, 0640);
  // Ids other than root's own, so a new file or backup left owned by the saving process would fail
  // the checks below.
  ASSERT_EQ(::chown(p.c_str(), 4242, 4343), 0);
  qo::write_options_t options;
  options.keep_backup = true;
  ASSERT_TRUE(qo::safe_write(p, span_of(new_bytes), options));
  for (const std::string& n : {p, p + ".bak"}) {
    struct stat st;
    ASSERT_EQ(::stat(n.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u) << n;
    EXPECT_EQ(st.st_gid, 4343u) << n;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << n;
  }
}

TEST(file_faults, size_limit_is_checked_before_reading) {
  const std::string scratch = fixture::temp_folder("limit");
  std::string p = scratch + "big";
  put(p, std::string(1000, 'b'));
  syscalls_guard_t guard;
  read_calls = 0;
  // Any read would bump read_calls. Its staying at 0 shows the 1000-byte size was judged against
  // the 999 limit from the file's metadata alone.
  qo::file_syscalls().read = read_then_fail;  // any read would be seen
  qo::filedata_t f;
  qo::load_result_t r = qo::file_load_checked(f, p, 999);
  EXPECT_EQ(r.error, qo::load_error_t::too_large);
  EXPECT_NE(r.message.find("at most 999 bytes"), std::string::npos) << r.message;
  EXPECT_EQ(read_calls, 0);
}

}  // namespace
