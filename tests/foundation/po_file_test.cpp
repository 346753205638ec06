// PO catalogues: our writer read back by gettext's parser, and its errors as our messages.
#include "foundation/po_file.h"

#include <gtest/gtest.h>

namespace {

// Wraps the text as a byte span and names it "in.po", which is why the expected error messages
// further down begin with "in.po" or "in.po:<line>: ".
qo::po_catalogue_t parse(std::string_view text) {
  return qo::read_po({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "in.po");
}

TEST(po_file, written_entries_read_back_unchanged) {
  std::vector<qo::po_entry_t> entries = {
      {"a/b#0", "plain", "", "field of 12 bytes", "image:0x1400C", false},
      {"a/b#1", "quote \" and backslash \\ and\nline feed", "Zitat \" und \\\n", "", "", false},
      {"a/b#2", "", "", "room\nwith a line feed", "", false},
      {"a/b#3", "tab\there\r", "\xC3\xA9t\xC3\xA9", "", "", true},
      {"a/b#4", "trailing\n", "fin\n", "", "", false},
  };
  std::string text = qo::write_po({{"Content-Type", "text/plain; charset=UTF-8"}, {"X-Test", "1"}}, entries);
  EXPECT_NE(text.find("#. room with a line feed\n"), std::string::npos) << "comments stay on one line";
  // The whole id must sit on one msgid line with its quote, backslash and line feed escaped, so
  // the writer neither wraps long strings nor splits them after a "\n".
  EXPECT_NE(text.find("msgid \"quote \\\" and backslash \\\\ and\\nline feed\"\n"), std::string::npos) << "no wrapping";
  auto po = parse(text);
  ASSERT_TRUE(po) << po.message;
  // The header written from the field pairs is not counted among the entries.
  ASSERT_EQ(po.entries.size(), entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(po.entries[k].context, entries[k].context);
    EXPECT_EQ(po.entries[k].id, entries[k].id);
    EXPECT_EQ(po.entries[k].str, entries[k].str);
    EXPECT_EQ(po.entries[k].fuzzy, entries[k].fuzzy);
  }
  // Header fields are looked up by name; a field that is not present gives nullptr, so the check
  // comes before the dereference.
  ASSERT_NE(po.field("X-Test"), nullptr);
  EXPECT_EQ(*po.field("X-Test"), "1");
}

TEST(po_file, parser_errors_become_messages) {
  const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  struct {
    std::string text, message;
  } cases[] = {
      {header + "msgctxt \"k\"\nmsgid \"a\"\nmsgstr \"b\n", "in.po:7: end-of-line within string"},
      {header + "msgctxt \"k\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"k\"\nmsgid \"a\"\nmsgstr \"c\"\n",
       "duplicate message definition"},
      {header + "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n", "plural forms are not used here"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", "not in UTF-8"},
      {header + "msgctxt \"k\"\nmsgid \"\xFF\"\nmsgstr \"\"\n", "in.po"},
      {header + "garbage\n", "in.po:4: "},
      {std::string("msgid \"\0\"\n", 10), "in.po"},
  };
  for (const auto& c : cases) {
    auto po = parse(c.text);
    EXPECT_FALSE(po) << c.text;
    EXPECT_NE(po.message.find(c.message), std::string::npos) << po.message;
    // A failed parse returns no partial entries, even when the error comes after valid ones.
    EXPECT_TRUE(po.entries.empty());
  }
}

TEST(po_file, obsolete_entries_and_the_header_are_not_entries) {
  // The "#~" block is an obsolete entry with the same id "x" as the live one. It is skipped rather
  // than reported as a duplicate, and the header's "X-A" value keeps its inner space.
  auto po = parse(
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\nX-A: b c\\n\"\n\n"
      "#~ msgctxt \"old\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n\n"
      "msgctxt \"k\"\nmsgid \"x\"\nmsgstr \"\"\n");
  ASSERT_TRUE(po) << po.message;
  ASSERT_EQ(po.entries.size(), 1u);
  EXPECT_EQ(po.entries[0].context, "k");
  ASSERT_NE(po.field("X-A"), nullptr);
  EXPECT_EQ(*po.field("X-A"), "b c");
}

}  // namespace
