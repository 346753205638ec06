// navero db check on files whose reading stops early: where it stopped, and exit 1.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/run_program.h"

namespace {

TEST(cli_db_check, reports_where_reading_stopped) {
  struct case_t {
    const char* name;
    std::string text;
    int status;
    std::string says;  // on standard error, or "" for a clean file
  } cases[] = {
      {"clean", "navero {\n\ta = 1;\n\tb = \"x y\";\n}\n", 0, ""},
      {"repeated key", "navero {\n\n\ta = 1;\r\n\ta = 2;\n\tb = 3;\n}\n", 1,
       "line 4: a = 2; (\"a\" is already defined)"},
      {"unquoted =", "x = 1;\ny = a = b;\nz = 3;\n", 1, "line 2: y = a = b; (a second \"=\" in one statement)"},
      {"empty statement", "x = 1;\n\n\n  ;\nz = 3;\n", 1, "line 4: ; (\";\" without a statement)"},
      {"dotted repeat", "a.b = 1;\nc = 2;\na.b = 3;\n", 1, "line 3: a.b = 3;"},
      {"extra closing brace", "navero {\n\ta = 1;\n}\n}\nb = 2;\n", 1, "line 4: } (\"}\" closes no block)"},
  };
  const std::string scratch = fixture::temp_folder("dbcheck");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file.
    std::string path = scratch + "t.db.txt";
    ASSERT_TRUE(fixture::write_file(path, {reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()}));
    auto r = fixture::run_navero({"db", "check", path});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.says.empty()) {
      EXPECT_EQ(r.out, path + ": ok\n");
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(path + ": reading stopped at " + c.says), std::string::npos) << r.err;
    }
  }
  // A missing file gives status 1 and the system's error text.
  auto missing = fixture::run_navero({"db", "check", scratch + "none.db.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
}

}  // namespace
