// Text database: parse stop rules, cleaning, writing, includes and enumerations.
#include <gtest/gtest.h>

#include "foundation/db.h"
#include "foundation/system.h"
#include "tests/support/fixture.h"

namespace {

std::string load_and_print(std::string_view text) {
  qo::db_t root("navero");
  root.load_text(text);
  return root.to_text();
}

TEST(db, writer_example) {
  qo::db_t root("navero");
  root.add("a", "1");
  root.add("g")->add("b", "x y");
  EXPECT_EQ(root.to_text(), "navero {\n\ta = 1;\n\tg {\n\t\tb = \"x y\";\n\t}\n}\n");
}

TEST(db, stop_rules_and_shapes) {
  struct case_t {
    const char* text;
    const char* printed;
  };
  const case_t cases[] = {
      {"a=1;a=2;", "navero {\n\ta = 1;\n}\n"},
      {"a.b=1;a.c=2;", "navero {\n\ta {\n\t\tb = 1;\n\t\tc = 2;\n\t}\n}\n"},
      {"g{x=1;}g{y=2;}", "navero {\n\tg {\n\t\tx = 1;\n\t\ty = 2;\n\t}\n}\n"},
      {"k = \"a b\";", "navero {\n\tk = \"a b\";\n}\n"},
      {"k = a b;", "navero {\n\tk = ab;\n}\n"},
      {"a=1;;b=2;", "navero {\n\ta = 1;\n}\n"},
      {"=top;a=1;", "navero = top {\n\ta = 1;\n}\n"},
      {"n={x=1;}", "navero {\n\tn =  {\n\t\tx = 1;\n\t}\n}\n"},
      {"a=1;b", "navero {\n\ta = 1;\n\tb {\n\t}\n}\n"},
      {"}a=1;", "navero {\n}\n"},
      {"k=\"q\\\"uote\";", "navero {\n\tk = \"q\\\"uote\";\n}\n"},
      {"k=\"tab\\there\";", "navero {\n\tk = \"tab\\there\";\n}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(load_and_print(c.text), c.printed) << c.text;
}

TEST(db, printed_text_loads_back_to_the_same_tree) {
  const char* texts[] = {
      "a=1;b{c=\"x;y\";d=\"{\";}e=\"\\a\\b\\e??\\\\\";f.g.h=\"\";",
      "\"sp ace\"=1;blk{}z=2;",
      "w=v{inner=1;}",
  };
  for (const char* t : texts) {
    std::string once = load_and_print(t);
    qo::db_t outer("outer");
    outer.load_text(once);
    EXPECT_EQ(outer.child("navero").to_text(), once) << t;
  }
}

TEST(db, cut_rule_in_cleaning) {
  EXPECT_EQ(qo::db_clean("a = 1 ;\n b = 2;"), "a=1;b=2;");
  EXPECT_EQ(qo::db_clean("a=1;;b=2;"), "a=1;");
  EXPECT_EQ(qo::db_clean("a=b=c;"), "a=b");
  EXPECT_EQ(qo::db_clean("k=\"a\\x\";"), "k=\"a\\\\x\";");
}

TEST(db, find_child_and_full_name) {
  qo::db_t root("navero");
  root.load_text("a.b.c=1;");
  const qo::db_t& c = root.child("a").child("b").child("c");
  EXPECT_EQ(c.full_name(), "navero.a.b.c");
  EXPECT_EQ(c.text(), "1");
  EXPECT_EQ(root.find("missing"), nullptr);
  EXPECT_EQ(&root.child("missing"), &qo::db_t::empty_node());
  EXPECT_TRUE(root.child("missing").name.empty());
  root.set("a", "v");
  EXPECT_EQ(root.child("a").text(), "v");
  root.child("a").find("b")->set_node_value(std::nullopt);
  EXPECT_FALSE(root.child("a").child("b").has_value());
}

std::string numbered(const char* prefix, int k) {
  std::string s = prefix;
  s += std::to_string(k);
  return s;
}

// Nodes with many children (here 40) are looked up another way: the same answers as with few.
TEST(db, lookups_on_a_node_with_many_children) {
  qo::db_t root("navero");
  root.add("dup", "first");  // two equal names before the node grows large
  root.add("dup", "second");
  for (int k = 0; k < 40; ++k) root.add(numbered("k", k), std::to_string(k));
  root.add("k7", "late");  // and two after
  root.add("dup", "third");
  ASSERT_EQ(root.children().size(), 44u);
  for (int k = 0; k < 40; ++k) {
    const std::string name = numbered("k", k);
    const qo::db_t* c = root.find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c, root.children()[std::size_t(k) + 2].get()) << name;  // the first of equal names
    EXPECT_EQ(root.child(name).text(), std::to_string(k)) << name;
  }
  EXPECT_EQ(root.child("dup").text(), "first");
  EXPECT_EQ(root.find("k40"), nullptr);
  EXPECT_EQ(root.find("k"), nullptr);
  EXPECT_EQ(root.find(""), nullptr);
  EXPECT_EQ(&root.child("K7"), &qo::db_t::empty_node());  // names are case-sensitive
  root.set("k7", "changed");
  EXPECT_EQ(root.children()[9]->text(), "changed");
  EXPECT_EQ(root.children()[42]->text(), "late");
  root.set("k40", "new");
  EXPECT_EQ(root.children().back()->name, "k40");
  EXPECT_EQ(root.child("k40").text(), "new");

  // The parse's stop rule sees names beyond the sixteenth child too.
  std::string text;
  for (int k = 0; k < 40; ++k) text += numbered("n", k) + "=" + std::to_string(k) + ";";
  qo::db_t parsed("navero");
  parsed.load_text(text + "n33=again;after=1;");
  EXPECT_EQ(parsed.children().size(), 40u);
  EXPECT_EQ(parsed.child("n33").text(), "33");
  EXPECT_EQ(parsed.find("after"), nullptr);
}

TEST(db, get_enum) {
  qo::error_list_t errors;
  const char* e = "helmet=1,armor,weapon,ranged,charm";
  struct case_t {
    const char* value;
    const char* enumeration;
    bool result;
    int out;
  };
  const case_t cases[] = {
      {"helm", e, false, 1},
      {"armor", e, false, 2},
      {"charm", e, false, 5},
      {"mage", "ninja=1,sohei,mage=4,warrior=8", false, 4},
      {"warrior", "ninja=1,sohei,mage=4,warrior=8", false, 8},
      {"x", ",,a,,=7", false, 7},
      {"boots", e, true, -1},
  };
  for (const auto& c : cases) {
    qo::db_t root("navero");
    qo::db_t* node = root.add("type", c.value);
    int out = -1;
    EXPECT_EQ(node->get_enum(out, c.enumeration, errors), c.result) << c.value;
    EXPECT_EQ(out, c.out) << c.value;
  }
  ASSERT_EQ(errors.items().size(), 1u);
  EXPECT_EQ(errors.items()[0], "navero.type Not a known key: \"boots\"");
  qo::db_t again("navero");
  int out = -1;
  EXPECT_TRUE(again.add("type", "boots")->get_enum(out, e, errors));
  EXPECT_EQ(errors.items().size(), 1u);
  EXPECT_FALSE(qo::db_t::empty_node().get_enum(out, e, errors));
}

TEST(db, includes_relative_to_first_file) {
  std::string dir = fixture::temp_folder("db");
  ASSERT_FALSE(dir.empty());
  qo::make_folders(dir + "sub/");
  auto write = [&](const std::string& name, const std::string& text) {
    fixture::write_file(dir + name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  write("main.db.txt", "a=1;\n#include \"sub/one.txt\"\n#include \"missing.txt\"\n");
  write("sub/one.txt", "b=2;\n#include \"sub/two.txt\"\n");  // relative to main's folder
  write("sub/two.txt", "c=3;\n");
  qo::db_t root("navero");
  ASSERT_TRUE(root.load_file(dir + "main.db.txt"));
  EXPECT_EQ(root.child("a").text(), "1");
  EXPECT_EQ(root.child("b").text(), "2");
  EXPECT_EQ(root.child("c").text(), "3");

  write("self.txt", "#include \"self.txt\"\nx=1;\n");
  std::string text = fixture::read_file(dir + "self.txt");
  EXPECT_EQ(qo::db_expand_includes(text, dir), 30);
  EXPECT_NE(text.find("#include \"self.txt\""), std::string::npos);
  qo::db_t self("navero");
  EXPECT_TRUE(self.load_file(dir + "self.txt"));
  EXPECT_EQ(self.child("x").text(), "1");

  write("empty.txt", "");
  qo::db_t untouched("navero");
  untouched.add("keep", "1");
  EXPECT_FALSE(untouched.load_file(dir + "empty.txt"));
  EXPECT_FALSE(untouched.load_file(dir + "nothing-here.txt"));
  EXPECT_EQ(untouched.children().size(), 1u);
}

TEST(db, hostile_input_ends_cleanly) {
  // A million open blocks: "a", then unnamed blocks inside it down to the depth limit;
  // what was read stays.
  std::string deep(1000000, '{');
  qo::db_t root("navero");
  root.load_text("a" + deep);
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_EQ(root.children()[0]->name, "a");
  int depth = 0;
  for (const qo::db_t* n = root.children()[0].get(); !n->children().empty(); n = n->children()[0].get()) {
    ASSERT_EQ(n->children().size(), 1u);
    EXPECT_EQ(n->children()[0]->name, "");
    ++depth;
  }
  EXPECT_GT(depth, 100);
  EXPECT_LE(depth, qo::db_t::max_depth);

  std::string dotted;
  for (int i = 0; i < 200000; ++i) dotted += "a.";
  qo::db_t chain("navero");
  chain.load_text(dotted + "b=1;");
  EXPECT_TRUE(chain.children().empty());  // deeper than the limit: the parse stops

  // The first "}" ends the outermost level: nothing is read, the parse ends after it.
  std::string closing(1000000, '}');
  qo::db_t root2("navero");
  root2.load_text(closing);
  EXPECT_TRUE(root2.children().empty());
  EXPECT_FALSE(root2.has_value());
  EXPECT_EQ(root2.parse(closing), closing.data() + 1);

  // Random bytes give some tree: whole (every child knows its parent) and within the depth limit.
  std::string garbage;
  fixture::rng_t rng(7);
  for (int i = 0; i < 100000; ++i) garbage += char(rng.byte());
  qo::db_t root3("navero");
  EXPECT_TRUE(root3.load_text(garbage));
  std::vector<std::pair<const qo::db_t*, int>> work{{&root3, 0}};
  std::size_t nodes = 0;
  while (!work.empty()) {
    auto [n, depth] = work.back();
    work.pop_back();
    ++nodes;
    ASSERT_LE(depth, qo::db_t::max_depth);
    for (const auto& c : n->children()) {
      ASSERT_EQ(c->parent, n);
      work.push_back({c.get(), depth + 1});
    }
  }
  EXPECT_GT(nodes, 1u);
}

}  // namespace
