// Fixture builder: game tables, strings and the initial save block.
#include <algorithm>
#include <string>
#include <utility>

#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"
#include "tests/support/fixture_pages.h"

namespace fixture {

namespace {

// Writes exactly `width` bytes: the name's characters, cut to the field, then zeros. For example,
// "Kato" in a width of 8 gives four letters and four zero bytes, while a 12-letter name in 8 bytes
// keeps its first 8 letters and has no zero after them.
void put_field(std::vector<std::uint8_t>& image, std::size_t at, std::string_view name, std::size_t width) {
  for (std::size_t k = 0; k < width; ++k) put_u8(image, at + k, k < name.size() ? std::uint8_t(name[k]) : 0);
}

// Pronounceable words from a seed.
std::string word(rng_t& rng, std::size_t max_len) {
  static constexpr const char* syllables[] = {"ka", "to", "mi", "ra", "sen", "yo", "shi", "ku", "na",
                                              "ha", "ri", "zu", "ga", "mo",  "te", "an",  "e",  "o"};
  std::string w;
  // The target length is 2 plus a draw bounded by max(max_len, 3) - 1. Syllables are appended
  // until the word reaches that target, so it can overshoot by up to two letters before the resize
  // below.
  std::size_t want = 2 + rng.next(std::uint32_t(std::max<std::size_t>(max_len, 3) - 1));
  while (w.size() < want) w += syllables[rng.next(std::size(syllables))];
  // Cuts the word to the target or to max_len, whichever is smaller. With max_len 1 the target is
  // at least 2, so the word is cut to a single letter; with max_len 0 it becomes empty, which the
  // capital step checks for.
  w.resize(std::min(want, max_len));
  // Every syllable is lower case, so shifting by 'A' - 'a' always yields a capital letter.
  if (!w.empty() && rng.next(2)) w[0] = char(w[0] - 'a' + 'A');
  return w;
}

// A line of words up to max_len, sometimes with line feeds, sometimes empty.
std::string sentence(rng_t& rng, std::size_t max_len) {
  // Returns an empty string for a max_len of 0, and otherwise for one draw value out of twelve.
  if (max_len == 0 || rng.next(12) == 0) return {};
  std::string s = word(rng, max_len);
  // Another word is added only while there are more than 4 bytes to spare. The separator takes one
  // of them, and the next word is bounded by what is left after it.
  while (s.size() + 4 < max_len && rng.next(3)) {
    s += rng.next(5) == 0 ? "\n" : " ";
    s += word(rng, max_len - s.size());
  }
  // The size should never exceed max_len here; this resize keeps the cap in force regardless.
  if (s.size() > max_len) s.resize(max_len);
  return s;
}

// Describes one pointer table in the image. There are `count` 16-bit pointers at `table`, with
// strings packed from `texts`. For tables that are not single, `texts` sits right after the
// pointers, e.g. 0xBA88 + 2 * 19 = 0xBAAE. A `single` entry holds one string written at `table`
// itself, with no pointers.
struct relative_spec_t {
  std::size_t table;
  int count;
  std::size_t texts;
  std::size_t room;  // bytes free for the texts
  bool single;
};

// clang-format off
constexpr relative_spec_t relative_specs[] = {
  {0xBA88,  19, 0xBAAE,  0x400, false},
  {0x2891F, 18, 0x28943, 0x28AC6 - 0x28943, false},
  {0x28AC6,  8, 0x28AD6, 0x28B06 - 0x28AD6, false},
  {0x28B06, 18, 0x28B2A, 0x28BA2 - 0x28B2A, false},
  {0x28BA2,  3, 0x28BA8, 0x28BC3 - 0x28BA8, false},
  {0x28BC3, 14, 0x28BDF, 0x28D4F - 0x28BDF, false},
  {0x28D4F,  4, 0x28D57, 0x28D75 - 0x28D57, false},
  {0x28D75,  7, 0x28D83, 0x28EF5 - 0x28D83, false},
  {0x28EF5,  2, 0x28EF9, 0x40, false},
  {0x467B6,  4, 0x467BE, 0x46811 - 0x467BE, false},
  {0x46811,  4, 0x46819, 0x46886 - 0x46819, false},
  {0x46886,  1, 0x46886, 0x468AC - 0x46886, true},
  {0x468AC,  4, 0x468B4, 0x200, false},
  {0x46E8E,  3, 0x46E94, 0x46EF7 - 0x46E94, false},
  {0x46EF7,  3, 0x46EFD, 0x46F5B - 0x46EFD, false},
  {0x46F5B,  3, 0x46F61, 0x46FA8 - 0x46F61, false},
  {0x46FA8,  1, 0x46FA8, 0x46FC0 - 0x46FA8, true},
  {0x46FC0,  6, 0x46FCC, 0x470A4 - 0x46FCC, false},
  {0x470A4,  4, 0x470AC, 0x47158 - 0x470AC, false},
  {0x47158, 19, 0x4717E, 0x472CA - 0x4717E, false},
  {0x472CA, 10, 0x472DE, 0x47490 - 0x472DE, false},
  {0x47490, 11, 0x474A6, 0x47664 - 0x474A6, false},
  {0x47664, 15, 0x47682, 0x4791A - 0x47682, false},
  {0x4791A,  4, 0x47922, 0x200, false},
  {0x47E88,  6, 0x47E94, 0x47F48 - 0x47E94, false},
  {0x47F48, 10, 0x47F5C, 0x4805C - 0x47F5C, false},
  {0x4805C,  5, 0x48066, 0x200, false},
  {0x4A3C3,  5, 0x4A3CD, 0x200, false},
};

// Describes one table of an overlay image that is stored at image offset `base` and seen by the
// game at `address`. Its pointers are expressed in that address space.
struct overlay_spec_t {
  std::size_t table;
  int count;
  std::size_t base, address;
};
constexpr overlay_spec_t overlay_specs[] = {
  {0x425F0, 18, 0x41D68, 0xA400}, {0x426BE, 12, 0x41D68, 0xA400},
  {0x5FDA8,  4, 0x5E9E0, 0x6000}, {0x5FE04, 20, 0x5E9E0, 0x6000}, {0x5FE30, 18, 0x5E9E0, 0x6000},
  {0x5FE54,  4, 0x5E9E0, 0x6000}, {0x60131, 22, 0x5E9E0, 0x6000},
  {0x62A76,  8, 0x60D48, 0x6000}, {0x62AF8, 23, 0x60D48, 0x6000}, {0x62CB3, 25, 0x60D48, 0x6000},
  {0x62E7A, 17, 0x60D48, 0x6000},
};
// Where each overlay group's strings go: free room inside its overlay image.
constexpr std::pair<std::size_t, std::size_t> overlay_text_room[] = {
  {0x42700, 0x432A0}, {0x42700, 0x432A0},
  {0x5F000, 0x5FDA0}, {0x5F000, 0x5FDA0}, {0x5F000, 0x5FDA0}, {0x5F000, 0x5FDA0}, {0x5F000, 0x5FDA0},
  {0x61000, 0x62A70}, {0x61000, 0x62A70}, {0x61000, 0x62A70}, {0x61000, 0x62A70},
};
// clang-format on

constexpr std::uint8_t class_codes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11,
                                        0x12, 0x13, 0x20, 0x21, 0x22, 0x30, 0x31, 0x32, 0xFF};

void add_strings(std::vector<std::uint8_t>& image, rng_t& rng) {
  for (std::size_t t = 0; t < std::size(relative_specs); ++t) {
    const auto& s = relative_specs[t];
    // Each string is capped so that all `count` strings, plus one terminator byte each, fit the
    // room. For example, the third table has room 0x28B06 - 0x28AD6 = 48 bytes for 8 strings,
    // giving 48 / 8 - 1 = 5 letters. The cap is also held to 40 below.
    std::size_t per = s.room / std::size_t(s.count) - 1;
    std::vector<std::string> strings;
    for (int i = 0; i < s.count; ++i) strings.push_back(sentence(rng, std::min<std::size_t>(per, 40)));
    if (s.single) {
      put_text(image, s.table, strings[0]);
      continue;
    }
    std::vector<int> bad;
    // "traits" always, and some other tables, get an entry that points below the first.
    if (t == 5 || (s.count > 4 && rng.next(4) == 0)) bad.push_back(1 + int(rng.next(std::uint32_t(s.count - 1))));
    if (t == 1) {  // game_flags: a line feed and an empty string for sure
      strings[0] = "Flag\nzero";
      strings[2].clear();
    }
    // The first pointer is drawn from 0x8000 to 0xBFFF.
    put_relative_table(image, s.table, s.texts, strings, std::uint16_t(0x8000 + rng.next(0x4000)), bad);
  }
  // Records where each overlay table's strings ended, so that later tables sharing the same room
  // continue after them.
  std::size_t next_at[std::size(overlay_specs)] = {};
  for (std::size_t t = 0; t < std::size(overlay_specs); ++t) {
    const auto& s = overlay_specs[t];
    std::size_t at = overlay_text_room[t].first;
    // Tables that share a text room start after the furthest end of earlier tables in that room.
    // For example, tables 0 and 1 both begin at 0x42700, so table 1 starts at next_at[0].
    for (std::size_t u = 0; u < t; ++u)
      if (overlay_text_room[u].first == overlay_text_room[t].first) at = std::max(at, next_at[u]);
    std::vector<std::string> strings;
    // The two tables in the 0x42700 room get strings of at most 14 letters; the others allow 48.
    for (int i = 0; i < s.count; ++i) strings.push_back(sentence(rng, t < 2 ? 14 : 48));
    next_at[t] = put_overlay_table(image, s.table, s.base, s.address, at, strings);
  }
}

void add_records(std::vector<std::uint8_t>& image, rng_t& rng) {
  // Writes between 40 and 80 segment records. Three draws in four leave the last word zero.
  int segments = 40 + int(rng.next(41));
  for (int i = 0; i < segments; ++i) {
    std::uint16_t bank = std::uint16_t(rng.next(0x20));
    std::uint16_t address = std::uint16_t(0x8000 + rng.next(0x8000));
    put_segment(image, i, word(rng, 8), bank, address, std::uint16_t(rng.next(0x8000)),
                std::uint16_t(rng.next(4) ? 0 : rng.next(0x10000)));
  }
  for (int i = 0; i < 105; ++i) {
    std::uint8_t skills = rng.next(3) ? 0 : rng.byte();
    // Roughly one character in ten gets 255 as its home instead of a value below 48.
    std::uint8_t home = rng.next(10) ? std::uint8_t(rng.next(48)) : 255;
    put_character(image, i, word(rng, 11), skills, class_codes[rng.next(std::size(class_codes))], home);
    // Fills byte 13 of the 16-byte character record, which put_character leaves untouched.
    put_u8(image, characters_at + 16 * std::size_t(i) + 13, rng.byte());
  }
  for (int i = 0; i < 30; ++i) put_province_name(image, i, word(rng, 10));
  for (int i = 0; i < 42; ++i) put_spell(image, i, word(rng, 7), rng.byte(), rng.byte(), rng.byte());
  for (int i = 0; i < 103; ++i) put_general(image, i, word(rng, 19), rng.byte(), rng.byte());
  for (int i = 0; i < 14; ++i) put_skill(image, i, word(rng, 13), rng.byte(), rng.byte());
  for (int i = 0; i < 136; ++i) {
    monster_rec_t m;
    m.name = word(rng, 15);
    m.health = std::uint16_t(rng.next(2000));
    m.energy = std::uint16_t(rng.next(500));
    m.skills = rng.next(2) ? 0 : rng.byte();
    static constexpr std::uint8_t calls[] = {0, 0, 0, 1, 32, 2, 5, 200};
    m.calls = calls[rng.next(std::size(calls))];
    m.item_used = rng.next(3) ? 255 : std::uint8_t(rng.next(138));
    m.item_dropped = rng.next(3) ? 255 : std::uint8_t(rng.next(138));
    m.experience = std::uint16_t(rng.next(0x10000));
    m.value = std::uint16_t(rng.next(0x10000));
    m.sprite = std::uint16_t(rng.next(300));
    put_monster(image, i, m);
    // These are the bytes of the 39-byte monster record that put_monster does not write (20 and 23
    // to 30), so they are filled with random bytes.
    for (int k : {20, 23, 24, 25, 26, 27, 28, 29, 30}) put_u8(image, monsters_at + 39 * std::size_t(i) + k, rng.byte());
  }
  for (int i = 0; i < 138; ++i) {
    // About one item in five gets a negative code, from -1 to -128.
    std::int8_t code = rng.next(5) ? std::int8_t(rng.next(128)) : std::int8_t(-1 - int(rng.next(128)));
    put_item(image, i, code, word(rng, 12), std::uint16_t(rng.next(0x10000)), std::uint16_t(rng.next(0x10000)));
  }
  for (int i = 0; i < 95; ++i) {
    auto stat = [&] { return rng.next(4) ? std::uint8_t(rng.next(100)) : std::uint8_t(0); };
    // Equipment types 0 to 4 are common; types 5 to 7 turn up about one draw in twelve.
    int type = int(rng.next(12) ? rng.next(5) : 5 + rng.next(3));
    put_equipment(image, i, stat(), stat(), stat(), equipment_flags(type, int(rng.next(32)), rng.byte()));
  }
  // Each of the two shop groups has 14 lists of up to 8 items. Their entries are laid end to end,
  // so each list's start is the sum of the earlier counts, at most 104, which fits the byte.
  for (bool arms : {false, true}) {
    std::uint8_t start = 0;
    for (int list = 0; list < 14; ++list) {
      std::vector<std::uint8_t> items(rng.next(9));
      for (auto& it : items) it = std::uint8_t(rng.next(138));
      put_shop_list(image, arms, list, start, items);
      start = std::uint8_t(start + items.size());
    }
  }
  // Five medic entries, each with a value from 95 to 137.
  for (int k = 0; k < 5; ++k) put_u8(image, medic_list_at + std::size_t(k), std::uint8_t(95 + rng.next(43)));
}

}  // namespace

// Pointer i is base plus the string's distance from `texts`, and each string takes its size plus
// one terminator byte. Bad entries get base - 1 - i and write no text, so the texts stay packed.
// For example, with base 0x9000, strings "ab", "x", "cd" and bad {1}, the pointers are 0x9000,
// 0x8FFE and 0x9003, and the function returns texts + 6.
std::size_t put_relative_table(std::vector<std::uint8_t>& image, std::size_t table, std::size_t texts,
                               const std::vector<std::string>& strings, std::uint16_t base,
                               const std::vector<int>& bad) {
  std::size_t at = texts;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    bool below = std::find(bad.begin(), bad.end(), int(i)) != bad.end();
    std::uint16_t p = below ? std::uint16_t(base - 1 - i) : std::uint16_t(base + (at - texts));
    put_u16(image, table + 2 * i, p);
    if (below) continue;
    put_text(image, at, strings[i]);
    at += strings[i].size() + 1;
  }
  return at;
}

// Each pointer is the string's image offset moved into the overlay's address space. For example,
// with base 0x41D68, address 0xA400 and at 0x42700, the pointer is 0xA400 + 0x998 = 0xAD98.
std::size_t put_overlay_table(std::vector<std::uint8_t>& image, std::size_t table, std::size_t base,
                              std::size_t address, std::size_t at, const std::vector<std::string>& strings) {
  for (std::size_t i = 0; i < strings.size(); ++i) {
    put_u16(image, table + 2 * i, std::uint16_t(address + (at - base)));
    put_text(image, at, strings[i]);
    at += strings[i].size() + 1;
  }
  return at;
}

void put_segment(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint16_t bank,
                 std::uint16_t address, std::uint16_t bytes, std::uint16_t unk) {
  // A segment record is 16 bytes: an 8-byte name, then four 16-bit words.
  std::size_t at = segment_index_at + 16 * std::size_t(i);
  put_field(image, at, name, 8);
  put_u16(image, at + 8, bank);
  put_u16(image, at + 10, address);
  put_u16(image, at + 12, bytes);
  put_u16(image, at + 14, unk);
}

void put_character(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t skills,
                   std::uint8_t class_code, std::uint8_t home) {
  // A character record is 16 bytes: a 12-byte name, skills at byte 12, class at byte 14 and home
  // at byte 15. Byte 13 is not written here.
  std::size_t at = characters_at + 16 * std::size_t(i);
  put_field(image, at, name, 12);
  put_u8(image, at + 12, skills);
  put_u8(image, at + 14, class_code);
  put_u8(image, at + 15, home);
}

void put_province_name(std::vector<std::uint8_t>& image, int i, std::string_view name) {
  put_field(image, province_names_at + 11 * std::size_t(i), name, 11);
}

void put_spell(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t energy, std::uint8_t fx1,
               std::uint8_t fx2) {
  // A spell record is 10 bytes: a 7-byte name, then three bytes.
  std::size_t at = spells_at + 10 * std::size_t(i);
  put_field(image, at, name, 7);
  put_u8(image, at + 7, energy);
  put_u8(image, at + 8, fx1);
  put_u8(image, at + 9, fx2);
}

void put_general(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t a, std::uint8_t b) {
  // A general record is 22 bytes: a 20-byte name, then two bytes.
  std::size_t at = generals_at + 22 * std::size_t(i);
  put_field(image, at, name, 20);
  put_u8(image, at + 20, a);
  put_u8(image, at + 21, b);
}

void put_skill(std::vector<std::uint8_t>& image, int i, std::string_view name, std::uint8_t fx1, std::uint8_t fx2) {
  // A skill record is 15 bytes: a 13-byte name, then two bytes.
  std::size_t at = skills_at + 15 * std::size_t(i);
  put_field(image, at, name, 13);
  put_u8(image, at + 13, fx1);
  put_u8(image, at + 14, fx2);
}

void put_monster(std::vector<std::uint8_t>& image, int i, const monster_rec_t& m) {
  // A monster record is 39 bytes. Bytes 20 and 23 to 30 are left as they were.
  std::size_t at = monsters_at + 39 * std::size_t(i);
  put_field(image, at, m.name, 16);
  put_u16(image, at + 16, m.health);
  put_u16(image, at + 18, m.energy);
  put_u8(image, at + 21, m.skills);
  put_u8(image, at + 22, m.calls);
  put_u8(image, at + 31, m.item_used);
  put_u8(image, at + 32, m.item_dropped);
  put_u16(image, at + 33, m.experience);
  put_u16(image, at + 35, m.value);
  put_u16(image, at + 37, m.sprite);
}

void put_item(std::vector<std::uint8_t>& image, int i, std::int8_t index_code, std::string_view name,
              std::uint16_t value, std::uint16_t flags) {
  // An item record is 17 bytes. The signed code is stored as its two's-complement byte, so -1 is
  // written as 0xFF.
  std::size_t at = items_at + 17 * std::size_t(i);
  put_u8(image, at, std::uint8_t(index_code));
  put_field(image, at + 1, name, 12);
  put_u16(image, at + 13, value);
  put_u16(image, at + 15, flags);
}

void put_equipment(std::vector<std::uint8_t>& image, int i, std::uint8_t attack, std::uint8_t defence,
                   std::uint8_t resistance, std::uint16_t flags) {
  std::size_t at = equipment_at + 5 * std::size_t(i);
  put_u8(image, at, attack);
  put_u8(image, at + 1, defence);
  put_u8(image, at + 2, resistance);
  put_u16(image, at + 3, flags);
}

void put_shop_list(std::vector<std::uint8_t>& image, bool arms, int list, std::uint8_t start,
                   const std::vector<std::uint8_t>& items) {
  // Each list header is 2 bytes (start, count). The items are written at entries + start, so
  // callers must give lists starts that do not overlap.
  std::size_t headers = arms ? arms_lists_at : guild_lists_at;
  std::size_t entries = arms ? arms_entries_at : guild_entries_at;
  put_u8(image, headers + 2 * std::size_t(list), start);
  put_u8(image, headers + 2 * std::size_t(list) + 1, std::uint8_t(items.size()));
  put_bytes(image, entries + start, items);
}

// All of these draw from one rng in turn, so changing this order or any draw count changes every
// value written after it for the same seed.
void add_game_tables(std::vector<std::uint8_t>& image, rng_t& rng) {
  add_records(image, rng);
  add_strings(image, rng);
  put_bytes(image, init_save_at, build_slot(rng));
  add_magic_groups(image);
}

std::vector<std::uint8_t> build_game_rom(std::uint32_t seed) {
  std::vector<std::uint8_t> image(rom_bytes, 0);
  rng_t rng(seed);
  add_game_tables(image, rng);
  // The header is written after the tables, so no table writer can overwrite it.
  write_header(image);
  return image;
}

std::vector<std::uint8_t> blank_rom() {
  std::vector<std::uint8_t> image(rom_bytes, 0);
  write_header(image);
  return image;
}

// An empty input returns a default filedata. Otherwise the bytes are copied and a zero byte is
// appended to the storage, while `size` counts only the original bytes.
qo::filedata_t as_file(std::span<const std::uint8_t> bytes, const std::string& name) {
  qo::filedata_t f;
  if (bytes.empty()) return f;
  f.storage.assign(bytes.begin(), bytes.end());
  f.storage.push_back(0);
  f.size = std::uint32_t(bytes.size());
  f.name = name;
  return f;
}

}  // namespace fixture
