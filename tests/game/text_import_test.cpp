// Game texts through PO catalogues on the fixture cartridge: export, translations back in with
// room and pointers checked, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/text_po.h"
#include "tests/support/fixture.h"

namespace navero_edit {
namespace {

using bytes_t = std::vector<std::uint8_t>;

// Searches the entries in order by key. On a miss it records a failure and returns 0, so the test
// goes on with entry 0.
std::size_t entry_of(const text_scan_t& scan, const std::string& key) {
  for (std::size_t e = 0; e < scan.entries.size(); ++e)
    if (scan.entries[e].key == key) return e;
  ADD_FAILURE() << "no entry " << key;
  return 0;
}

// Finds a unit by name in the same way, returning 0 after a recorded failure.
std::size_t unit_of(const text_scan_t& scan, const std::string& name) {
  for (std::size_t u = 0; u < scan.units.size(); ++u)
    if (scan.units[u].name == name) return u;
  ADD_FAILURE() << "no unit " << name;
  return 0;
}

bytes_t bytes_of(std::string_view text) { return bytes_t(text.begin(), text.end()); }

qo::po_catalogue_t parse(const std::string& text) {
  // The bytes are parsed as a PO file named "t.po". A parse failure is recorded, but the catalogue
  // is still returned.
  auto po = qo::read_po({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "t.po");
  EXPECT_TRUE(po) << po.message;
  return po;
}

// The import worked, reads back as asked and left every other byte alone.
void expect_imported(const bytes_t& image, const text_scan_t& scan, const text_wants_t& wants,
                     const text_import_result_t& r) {
  ASSERT_TRUE(r) << (r.problems.empty() ? "" : r.problems[0]);
  // An empty string from verify_texts is the pass.
  EXPECT_EQ(verify_texts(image, r.image, scan, wants), "");
  auto again = scan_texts(r.image);
  // A fresh scan of the written image must read each valid entry as wanted. Invalid entries are
  // skipped because they hold no text.
  for (std::size_t e = 0; e < scan.entries.size(); ++e)
    if (scan.entries[e].valid()) {
      EXPECT_EQ(again.entries[e].bytes, wants[e]) << scan.entries[e].key;
    }
}

// Exporting, copying each msgid into msgstr and importing must change nothing and give identical
// bytes, for two fixture seeds.
TEST(text_import, identity_catalogue_gives_the_same_image) {
  for (std::uint32_t seed : {1u, 2u}) {
    auto image = fixture::build_rom(seed);
    auto scan = scan_texts(image);
    qo::text_table_t table;
    auto po = parse(export_po(image, scan, table));
    for (auto& e : po.entries) e.str = e.id;
    auto wants = wants_from_po(scan, po, table);
    ASSERT_TRUE(wants);
    auto r = import_texts(image, scan, wants.wants);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.changed, 0);
    EXPECT_TRUE(r.image == image) << seed;
  }
}

TEST(text_import, export_has_one_entry_per_place_with_room_and_offset) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  auto po = parse(export_po(image, scan, qo::text_table_t()));
  // The export header carries the CRC field, and it matches the image the catalogue came from.
  ASSERT_NE(po.field(po_crc_field), nullptr);
  EXPECT_EQ(po_rom_mismatch(po, image_crc32(image)), "");
  std::size_t valid = 0;
  for (const auto& e : scan.entries) valid += e.valid();
  // There is one catalogue entry for each valid scan entry; invalid places are not exported.
  EXPECT_EQ(po.entries.size(), valid);
  auto entries = text_po_entries(scan, qo::text_table_t());
  auto find = [&](const std::string& key) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const qo::po_entry_t& p) { return p.context == key; });
    return it == entries.end() ? qo::po_entry_t{} : *it;
  };
  struct {
    const char* key;
    const char* room;
    const char* reference;
  } cases[] = {
      {"names/characters#0", "field of 12 bytes: up to 11 bytes of text and a zero byte", "image:0x1400C"},
      {"names/items#17", "field of 12 bytes", "image:0x1DCE0"},
      {"names/spells#1", "field of 7 bytes", "image:0x14858"},
      {"root/character_classes#0", "table block of 636 bytes shared by 19 entries", "image:0x0BAAE"},
      {"msovl1/flee#0", "single string of 2 bytes, rewritten in place", "image:0x46FA8"},
  };
  for (const auto& c : cases) {
    auto p = find(c.key);
    EXPECT_EQ(p.extracted, c.room) << c.key;
    EXPECT_EQ(p.reference, c.reference) << c.key;
  }
  // Line feeds in a game text are kept in the msgid.
  EXPECT_EQ(find("covl7/game_flags#0").id, "Flag\nzero");
  EXPECT_NE(find("endovl/magic_game#0").extracted.find("shared by 73 entries of 4 tables"), std::string::npos);
}

TEST(text_import, a_text_held_by_several_places_has_an_entry_for_each) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  // Two names made equal, and a table entry pointing at another's text.
  std::copy_n(image.begin() + 0x1DBBE + 1, 12, image.begin() + 0x1DBBE + 17 + 1);
  const auto& s = scan.sources[std::size_t(scan.entries[entry_of(scan, "msovl1/train#0")].source)];
  // Table pointers are two bytes each. Entry 1's pointer is copied into entry 2's place, so both
  // point at one text.
  std::copy_n(image.begin() + s.table + 2, 2, image.begin() + s.table + 4);
  scan = scan_texts(image);
  auto entries = text_po_entries(scan, qo::text_table_t());
  auto id = [&](const std::string& key) {
    int n = 0;
    std::string text;
    for (const auto& p : entries)
      if (p.context == key) ++n, text = p.id;
    EXPECT_EQ(n, 1) << key;
    return text;
  };
  EXPECT_EQ(id("names/items#0"), id("names/items#1"));
  EXPECT_EQ(id("msovl1/train#1"), id("msovl1/train#2"));
  // Translated apart, the shared table text is stored twice.
  auto wants = current_texts(scan);
  // Giving #2 a text of its own means the import must split the shared text into two.
  wants[entry_of(scan, "msovl1/train#2")] = bytes_of("Other");
  expect_imported(image, scan, wants, import_texts(image, scan, wants));
}

// Edits applied to every text, each through the whole import.
TEST(text_import, round_trips_of_edited_texts) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  struct edit_case_t {
    const char* name;
    std::function<void(text_wants_t&)> edit;
  };
  auto shorter = [&](text_wants_t& w) {
    // Halves every text, and an empty text stays empty.
    for (auto& t : w) t.resize(t.size() / 2);
  };
  auto line_feeds = [&](text_wants_t& w) {
    for (auto& t : w) std::replace(t.begin(), t.end(), std::uint8_t(' '), std::uint8_t('\n'));
    // Besides turning spaces into line feeds, a line feed replaces the middle byte of any text of
    // two bytes or more.
    for (std::size_t e = 0; e < w.size(); ++e)
      if (w[e].size() >= 2) w[e][w[e].size() / 2] = '\n';
  };
  // Every text one byte longer while its unit has room; fields filled to their room.
  auto longer = [&](text_wants_t& w) {
    for (std::size_t e = 0; e < w.size(); ++e) {
      const auto& s = scan.sources[std::size_t(scan.entries[e].source)];
      // Singles are skipped because they are rewritten in place within their own room. Fields are
      // padded with 'W' up to field_room.
      if (!scan.entries[e].valid() || s.kind == text_kind_t::single) continue;
      if (s.kind == text_kind_t::field) {
        w[e].resize(std::size_t(field_room(s)), 'W');
        continue;
      }
      w[e].push_back('+');
      // text_room recomputes the unit's use with the longer text. The byte is taken back when it
      // no longer fits.
      auto room = text_room(scan, w)[std::size_t(s.unit)];
      if (room.used > room.available) w[e].pop_back();
    }
  };
  const edit_case_t cases[] = {{"shorter", shorter}, {"line feeds", line_feeds}, {"longer within room", longer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto wants = current_texts(scan);
    c.edit(wants);
    int changed = 0;
    for (std::size_t e = 0; e < wants.size(); ++e)
      changed += scan.entries[e].valid() && wants[e] != scan.entries[e].bytes;
    ASSERT_GT(changed, 500);
    auto r = import_texts(image, scan, wants);
    expect_imported(image, scan, wants, r);
    EXPECT_EQ(r.changed, changed);
  }
}

TEST(text_import, tables_with_no_longer_text_keep_their_pointers_and_places) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  auto wants = current_texts(scan);
  // Halving every text first leaves room everywhere, so only magic_game's table has to grow.
  for (auto& t : wants) t.resize(t.size() / 2);
  // One overlay table grows: the overlay's other tables still stay where they are.
  std::size_t grown = entry_of(scan, "endovl/magic_game#3");
  wants[grown].push_back('!');
  auto r = import_texts(image, scan, wants);
  expect_imported(image, scan, wants, r);
  auto again = scan_texts(r.image);
  for (const auto& s : scan.sources) {
    if (s.kind != text_kind_t::relative && s.kind != text_kind_t::overlay) continue;
    if (s.group == "endovl" && s.name == "magic_game") continue;
    // A table is count two-byte pointers, and outside the grown table those bytes must come out
    // unchanged.
    EXPECT_TRUE(std::equal(image.begin() + s.table, image.begin() + s.table + 2 * s.count, r.image.begin() + s.table))
        << s.group << "/" << s.name;
  }
  for (std::size_t e = 0; e < scan.entries.size(); ++e)
    if (scan.entries[e].key.rfind("endovl/magic_game#", 0) != 0) {
      // Every text outside the grown table keeps its address.
      EXPECT_EQ(again.entries[e].at, scan.entries[e].at) << scan.entries[e].key;
    }
}

// After repacking, pointer 0, the table's base, stays as it was. Pointers of invalid entries,
// below the base, also stay as they were. The other pointers are rewritten.
TEST(text_import, repacked_table_keeps_its_base_and_bad_offsets) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  const auto& unit = scan.units[unit_of(scan, "covl7/traits")];
  const auto& source = scan.sources[std::size_t(unit.sources[0])];
  auto wants = current_texts(scan);
  std::size_t first = entry_of(scan, "covl7/traits#0");
  // Room for a longer first text from a shorter other one.
  std::size_t donor = first + 1;
  while (!scan.entries[donor].valid() || scan.entries[donor].bytes.size() < 4) ++donor;
  wants[donor].resize(wants[donor].size() - 3);
  // The three bytes added equal the three the donor gives up, so the unit's total stays the same.
  wants[first].insert(wants[first].begin(), {'N', 'e', 'w'});
  auto r = import_texts(image, scan, wants);
  expect_imported(image, scan, wants, r);
  int bad = 0;
  for (int i = 0; i < source.count; ++i) {
    std::size_t e = first + std::size_t(i);
    std::int64_t at = source.table + 2 * i;
    if (i == 0 || !scan.entries[e].valid()) {
      EXPECT_EQ(image_u16(r.image, at), image_u16(image, at)) << "entry " << i;
      bad += !scan.entries[e].valid();
    }
  }
  EXPECT_GT(bad, 0) << "the fixture's traits table has an entry below its base";
  // The texts after the first moved, so at least one of their pointers differs.
  EXPECT_TRUE(std::equal(image.begin() + source.table + 2, image.begin() + source.table + 2 * source.count,
                         r.image.begin() + source.table + 2) == false)
      << "the texts after the first moved";
}

// Every game_flags entry is given a text of room - 1 bytes. Separate copies could not fit, so
// identical texts must be stored once and tails must reuse the longest text's bytes.
TEST(text_import, shared_texts_and_tails_fit_where_copies_would_not) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  const std::string name = "covl7/game_flags";
  const auto& unit = scan.units[unit_of(scan, name)];
  const auto& source = scan.sources[std::size_t(unit.sources[0])];
  std::size_t first = entry_of(scan, name + "#0");
  std::string longest(std::size_t(unit.room() - 1), 'a');
  // Cycling letters make every suffix distinct, so the "tails" case has one different text per
  // entry.
  for (std::size_t k = 0; k < longest.size(); ++k) longest[k] = char('a' + k % 26);
  struct {
    const char* name;
    std::function<std::string(int)> text;
  } cases[] = {
      {"identical", [&](int) { return longest; }},
      {"tails", [&](int i) { return longest.substr(std::size_t(i)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto wants = current_texts(scan);
    for (int i = 0; i < source.count; ++i) wants[first + std::size_t(i)] = bytes_of(c.text(i));
    auto r = import_texts(image, scan, wants);
    expect_imported(image, scan, wants, r);
    auto again = scan_texts(r.image);
    for (int i = 0; i < source.count; ++i) {
      const auto& e = again.entries[first + std::size_t(i)];
      if (e.valid()) {
        // Every valid text must start inside the unit's room, counted from source.texts.
        EXPECT_LT(e.at, source.texts + unit.room());
      }
    }
  }
}

TEST(text_import, one_byte_over_in_each_kind_of_storage_fails_and_names_it) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  // Grows entry `key` until its unit's texts need one byte more than the room.
  auto one_over = [&](const std::string& key) {
    auto wants = current_texts(scan);
    std::size_t e = entry_of(scan, key);
    const auto& s = scan.sources[std::size_t(scan.entries[e].source)];
    for (;;) {
      wants[e].push_back('x');
      auto room = text_room(scan, wants)[std::size_t(s.unit)];
      // The unit is over once used passes available or the room reports over.
      if (room.used > room.available || room.over) break;
    }
    return wants;
  };
  struct {
    const char* key;
    const char* message;
  } cases[] = {
      {"names/items#17", "names/items#17: 13 bytes, the field holds 12 (1 over)"},
      {"names/characters#4", "names/characters#4: 12 bytes, the field holds 11 (1 over)"},
      {"msovl0/dont_hurt_me#0", "msovl0/dont_hurt_me#0: 36 bytes, the string has room for 35 (1 over)"},
      {"covl7/locations#0", "covl7/locations: the texts need 84 bytes, 83 available (1 byte over)"},
      {"covl7/locations#5", "covl7/locations: the texts need 84 bytes, 83 available (1 byte over)"},
      {"endovl/shared_closing#2", "endovl: the texts need 2590 bytes, 2589 available (1 byte over)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto r = import_texts(image, scan, one_over(c.key));
    EXPECT_FALSE(r);
    // A failed import returns no image and exactly one problem, whose wording names the field,
    // string, table or overlay group.
    EXPECT_TRUE(r.image.empty());
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], c.message);
    // One byte less fits.
    auto wants = one_over(c.key);
    wants[entry_of(scan, c.key)].pop_back();
    // One byte less must fit, so the limit is exact.
    expect_imported(image, scan, wants, import_texts(image, scan, wants));
  }
}

TEST(text_import, table_file_maps_two_glyphs_both_ways) {
  auto image = fixture::build_rom(1);
  // Item 3 starts at 17 * 3 + 1 past the names table.
  const std::size_t item = 0x1DBBE + 17 * 3 + 1;  // names/items#3
  const std::uint8_t name[] = {'C', 0x80, 'f', 0x81, 0};
  std::copy(std::begin(name), std::end(name), image.begin() + item);
  auto scan = scan_texts(image);
  qo::text_table_t table;
  std::string why;
  // The table maps bytes 0x80 and 0x81 to two UTF-8 characters, and back again on import.
  ASSERT_TRUE(table.load("80=\xC3\xA9\n81=\xC3\x9F\n", why)) << why;
  auto po = parse(export_po(image, scan, table));
  auto plain = parse(export_po(image, scan, qo::text_table_t()));
  std::size_t e = entry_of(scan, "names/items#3");
  for (const auto& [catalogue, shown] : {std::pair{&po,
                                                   "C\xC3\xA9"
                                                   "f\xC3\x9F"},
                                         std::pair{&plain, "C[$80]f[$81]"}}) {
    auto it = std::find_if(catalogue->entries.begin(), catalogue->entries.end(),
                           [](const qo::po_entry_t& p) { return p.context == "names/items#3"; });
    ASSERT_NE(it, catalogue->entries.end());
    EXPECT_EQ(it->id, shown);
  }
  for (auto& p : po.entries)
    if (p.context == "names/items#3") p.str = "\xC3\x9F\xC3\xA9 \xC3\xA9";
  auto wants = wants_from_po(scan, po, table);
  ASSERT_TRUE(wants);
  // The translation maps back to 0x81, 0x80, a space and 0x80.
  EXPECT_EQ(wants.wants[e], (bytes_t{0x81, 0x80, ' ', 0x80}));
  expect_imported(image, scan, wants.wants, import_texts(image, scan, wants.wants));
}

TEST(text_import, pointers_past_the_end_of_a_short_image_are_no_texts) {
  auto image = fixture::build_rom(1);
  // 0x5FE10 - 0x5FE04 = 12 bytes, which is six two-byte pointers, so only entries 0 to 5 can be
  // read.
  image.resize(0x5FE10);  // ends inside the pointers of opening/text1 (0x5FE04, 20 entries)
  auto scan = scan_texts(image);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(scan.entries[entry_of(scan, "opening/text1#" + std::to_string(i))].valid(), i < 6) << i;
  // The overlay repacked: shorter texts give room to a longer one; nothing is written past the end.
  auto wants = current_texts(scan);
  // Cutting four texts to one byte gives room for one more byte in text1#2. The image must keep
  // its shortened size.
  for (int i = 0; i < 4; ++i) wants[entry_of(scan, "opening/text0#" + std::to_string(i))].resize(1);
  wants[entry_of(scan, "opening/text1#2")].push_back('+');
  auto r = import_texts(image, scan, wants);
  expect_imported(image, scan, wants, r);
  EXPECT_EQ(r.image.size(), image.size());
}

TEST(text_import, catalogue_problems_name_the_key) {
  auto image = fixture::build_rom(1);
  auto scan = scan_texts(image);
  std::string bad_key;
  for (const auto& e : scan.entries)
    if (!e.valid() && bad_key.empty()) bad_key = e.key;
  ASSERT_FALSE(bad_key.empty());
  struct {
    qo::po_entry_t entry;
    std::string problem;
  } cases[] = {
      {{"names/items#1", "x", "\xE2\x82\xAC", "", "", false},
       "names/items#1: no byte for the character \"\xE2\x82\xAC\" at position 1"},
      {{"names/items#999", "x", "y", "", "", false}, "names/items#999: no such text in the game"},
      {{"", "x", "y", "", "", false}, "msgid \"x\" has no msgctxt naming its place"},
      {{bad_key, "x", "y", "", "", false}, bad_key + ": this ROM has no text there"},
  };
  for (const auto& c : cases) {
    qo::po_catalogue_t po;
    po.ok = true;
    po.entries = {c.entry};
    auto r = wants_from_po(scan, po, qo::text_table_t());
    EXPECT_FALSE(r);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], c.problem);
  }
  // Fuzzy and empty translations are not translations.
  qo::po_catalogue_t po;
  // The true in the first entry marks it fuzzy, and the second entry's msgstr is empty. Neither
  // counts, and the texts stay as scanned.
  po.entries = {{"names/items#1", "x", "changed", "", "", true}, {"names/items#2", "x", "", "", "", false}};
  auto r = wants_from_po(scan, po, qo::text_table_t());
  ASSERT_TRUE(r);
  EXPECT_EQ(r.translated, 0);
  EXPECT_TRUE(r.wants == current_texts(scan));
}

TEST(text_import, catalogue_for_another_rom) {
  qo::po_catalogue_t po;
  // A catalogue without the CRC header field is not checked against the ROM.
  EXPECT_EQ(po_rom_mismatch(po, 0x1234), "") << "no header field: nothing to check";
  struct {
    const char* value;
    std::string message;
  } cases[] = {
      {"00001234", ""},
      {"1234", ""},
      {"DEADBEEF", "it was made from the ROM with CRC-32 DEADBEEF, not from this one (00001234)"},
      {"zz", "its X-Navero-ROM-CRC32 header \"zz\" is not a CRC-32"},
      {"1234 x", "its X-Navero-ROM-CRC32 header \"1234 x\" is not a CRC-32"},
  };
  for (const auto& c : cases) {
    po.header = {{po_crc_field, c.value}};
    EXPECT_EQ(po_rom_mismatch(po, 0x1234), c.message) << c.value;
  }
}

}  // namespace
}  // namespace navero_edit
