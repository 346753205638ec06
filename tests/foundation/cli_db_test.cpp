// navero db check|print and the tool's general contract.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/db.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

void write_text(const std::string& path, const std::string& text) {
  fixture::write_file(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// game.db.txt pulls in more.txt through #include, so print must show both files as one tree.
TEST(cli_db, check_and_print) {
  std::string dir = fixture::temp_folder("clidb");
  write_text(dir + "game.db.txt", "a = 1;\ng { b = \"x y\"; }\n#include \"more.txt\"\n");
  write_text(dir + "more.txt", "c=\"semi;colon\";\n");

  auto check = fixture::run_navero({"db", "check", dir + "game.db.txt"});
  EXPECT_EQ(check.status, 0) << check.err;

  auto print = fixture::run_navero({"db", "print", dir + "game.db.txt"});
  EXPECT_EQ(print.status, 0) << print.err;
  // The output wraps everything in a "navero" block with tab indents and quoted strings; the
  // semicolon inside quotes survives.
  EXPECT_EQ(print.out, "navero {\n\ta = 1;\n\tg {\n\t\tb = \"x y\";\n\t}\n\tc = \"semi;colon\";\n}\n");

  // What print writes loads back to the same tree.
  write_text(dir + "printed.txt", print.out);
  // Printing the printed text wraps it in a second "navero" block, so the inner block is compared
  // with the first print's top block.
  auto again = fixture::run_navero({"db", "print", dir + "printed.txt"});
  qo::db_t outer("navero");
  outer.load_text(again.out);
  EXPECT_EQ(outer.child("navero").child("navero").to_text(), [&] {
    qo::db_t r("navero");
    r.load_text(print.out);
    return r.child("navero").to_text();
  }());
  std::filesystem::remove_all(dir);
}

TEST(cli_db, failures_and_usage) {
  std::string dir = fixture::temp_folder("clidb");
  write_text(dir + "empty.txt", "");
  struct case_t {
    std::vector<std::string> args;
    int status;
    bool message;
  };
  // Status 1 is for a file that cannot be used and 2 is for bad usage; both kinds of help exit 0
  // and write nothing to standard error.
  const case_t cases[] = {
      {{"db", "check", dir + "missing.txt"}, 1, true},
      {{"db", "print", dir + "empty.txt"}, 1, true},
      {{"db", "check", dir}, 1, true},
      {{"db", "check"}, 2, true},
      {{"db", "frobnicate", "x"}, 2, true},
      {{"no-such-command"}, 2, true},
      {{}, 2, true},
      {{"help"}, 0, false},
      {{"--help"}, 0, false},
  };
  for (const auto& c : cases) {
    auto r = fixture::run_navero(c.args);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(!r.err.empty(), c.message) << shown << ": " << r.err;
    if (c.status != 0) {
      // A failing run writes nothing to standard output.
      EXPECT_TRUE(r.out.empty()) << shown;
    }
  }
  auto help = fixture::run_navero({"help"});
  // The help text lists the print form.
  EXPECT_NE(help.out.find("navero db print FILE"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
