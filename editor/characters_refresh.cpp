// The characters page: copying the selected record and the game's names into the form.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/characters_page.h"
#include "editor/province_map.h"
#include "editor/slot_name.h"
#include "foundation/system.h"
#include "game/game_tables.h"
#include "game/game_text.h"
#include "graphics/catalogue.h"

namespace navero_edit {

namespace {

namespace gui = qo::gui;

// White marks full health in the list and the spells the character knows.
constexpr gui::colour_t white{1, 1, 1, 1};

int get(const std::uint8_t* record, const save_field_t& f) { return int(get_field(record, f)); }

// "(n)": a number shown in place of a name without a ROM.
std::string bracketed(int v) {
  // Example: 12 becomes "(12)".
  std::string s = "(";
  s += std::to_string(v);
  s += ')';
  return s;
}

// Magic group names: a relative table whose entry 4 x group names the group.
const relative_table_t magic_groups{"", "magic_groups", 0x26464, 12, 0x2647C};

// Searched by name on each call; null when no table has the name, and table_entry then gives an
// empty text.
const relative_table_t* ai_command_table() {
  for (const auto& t : relative_tables()) {
    if (std::string_view(t.name) == "character_ai_command") return &t;
  }
  return nullptr;
}

// Empty for a null table, an index outside the table, or an entry relative_entry cannot read.
std::string table_entry(image_t image, const relative_table_t* table, int i) {
  if (!table || i < 0 || i >= table->count) return {};
  return relative_entry(image, *table, i).value_or(std::string());
}

std::string item_text(image_t image, int item) {
  // 0xFF is an empty equipment slot.
  if (item == 0xFF) return "-";
  // Past the table there is no name to read.
  if (image.empty() || item >= tables::items.count) return "item #" + std::to_string(item);
  return item_name(image, item);
}

// The box of a number field shows a text of the page's own; its region keeps the value.
void show_number(numeric_t& n, int value, const std::string& text) {
  // The region keeps the raw number so dragging starts from the stored value, while the box shows
  // the page's text.
  if (n.region) n.region->set_value(float(value));
  show(n.box, text);
}

// set is shown when the personality bit is 1 and clear when it is 0; set_is_a says whether the set
// text gets colour a or colour b in refresh_rom_texts.
struct personality_text_t {
  const char* set;
  bool set_is_a;
  const char* clear;
};
constexpr personality_text_t personality_texts[5] = {{"Stubborn", true, "Flexible"},
                                                     {"Responsible", false, "Careless"},
                                                     {"Serious", false, "Carefree"},
                                                     {"Pro-Varu", true, "Anti-Varu"},
                                                     {"Warlike", true, "Peaceful"}};

}  // namespace

void characters::refresh() {
  std::uint8_t* slot = data ? data->current_slot() : nullptr;
  // Nothing is shown before build has made the portrait or while no slot is loaded.
  if (!portrait || !slot) return;
  const image_t image = data->image();
  const std::uint8_t* r = save::characters.at(slot, selected);
  if (!r) return;
  const int index = get(r, save::character_index);
  // A character index of 105 or more falls back to character 0 for reading the ROM, e.g. an index
  // of 0xFF.
  const int c = index < 105 ? index : 0;
  int type = -1;
  std::uint8_t skills = 0, personality = 0, home = 0;
  if (!image.empty()) {
    // Bytes 12 to 15 of the ROM character record hold skills, personality, type and home; without
    // a ROM type stays -1.
    const std::int64_t at = record_at(tables::characters, c);
    skills = image[std::size_t(at + 12)];
    personality = image[std::size_t(at + 13)];
    type = image[std::size_t(at + 14)];
    home = image[std::size_t(at + 15)];
  }

  // The list is refreshed first, whichever field changed.
  refresh_list(slot);

  // Name.
  if (selected == 0) {
    show(form.name, slot_name(slot));
  } else {
    show(form.name, image.empty() ? "no ROM data" : read_character(image, c).name);
  }
  refresh_location(slot, r);
  refresh_ai(r);

  // Congeniality and the AI command.
  static constexpr const char* congeniality[4] = {"Bad", "Fair", "Good", "Great"};
  const int mood = get(r, save::congeniality);
  // The mood, 0 to 3, picks a word from Bad to Great.
  show_number(form.congeniality, mood, congeniality[mood]);
  const int command = get(r, save::ai_command);
  std::string command_text = std::to_string(command);
  // With a ROM, commands 0 to 7 are named from the command table and 8 or more read "Halted";
  // without one the number is shown.
  if (!image.empty()) command_text = command < 8 ? table_entry(image, ai_command_table(), command) : "Halted";
  show_number(form.ai_command, command, command_text);

  set_number(form.index, float(index));
  set_number(form.health, float(get(r, save::health)), float(get(r, save::max_health)));
  set_number(form.energy, float(get(r, save::energy)), float(get(r, save::max_energy)));
  set_number(form.exp_needed, float(get(r, save::exp_needed)));
  set_number(form.level, float(get(r, save::level)));
  set_number(form.familiarity, float(get(r, save::familiarity)));
  set_number(form.intelligence, float(get(r, save::intelligence)));
  set_number(form.speed, float(get(r, save::speed)));
  set_number(form.luck, float(get(r, save::luck)));
  set_number(form.defense, float(get(r, save::defense)));
  set_number(form.resist, float(get(r, save::resist)));
  set_number(form.power, float(get(r, save::power)));
  // The location's unknown part is the lo to hi bits of the stay_high byte, as text.
  show(form.loc_unk, bit_text(std::uint8_t(r[save::stay_high.offset]), save::stay_high.lo, save::stay_high.hi, ""));
  const int with = get(r, save::with);
  show(form.with, image.empty() ? bracketed(with) : character_name(with, image, slot + status_offset));

  refresh_magic(type, r);
  static constexpr const save_field_t* equipment[5] = {&save::helmet, &save::armor, &save::weapon, &save::ranged,
                                                       &save::charm};
  // The item number is cut to 8 bits so an empty slot compares equal to 0xFF.
  for (std::size_t k = 0; k < 5; ++k) show(form.equipment[k], item_text(image, std::uint8_t(get(r, *equipment[k]))));
  refresh_portrait(type);
  refresh_rom_texts(type, skills, personality, home);
}

// Backdrops are switched only where they differ from the selection, so only those items are
// redrawn.
void characters::refresh_list(const std::uint8_t* slot) {
  const image_t image = data->image();
  // The selected row is black behind its name: every health colour (pure red the darkest)
  // reads at a contrast ratio of 5 or more on it.
  for (int i = 0; i < record_count; ++i) {
    gui::box_t* backdrop = items[std::size_t(i)].backdrop;
    if (backdrop && backdrop->visible != (i == selected)) {
      backdrop->set_visible(i == selected);
      items[std::size_t(i)].region->invalidate();
    }
  }
  // A change of selection recolours the dead names (light on black, dark elsewhere), so it makes
  // the names stale.
  if (selected != list_selected_) {
    list_selected_ = selected;
    names_stale = true;
  }
  for (int i = 0; i < record_count; ++i) {
    const std::uint8_t* rec = save::characters.at(slot, i);
    // Index, both bytes of maximum health, both bytes of health and familiarity; a change made
    // outside this page, such as an undo or another slot, shows up here.
    const std::uint8_t now[6] = {rec[save::character_index.offset], rec[save::max_health.offset],
                                 rec[save::max_health.offset + 1],  rec[save::health.offset],
                                 rec[save::health.offset + 1],      rec[save::familiarity.offset]};
    if (!std::equal(now, now + 6, list_bytes_.begin() + 6 * i)) {
      std::copy(now, now + 6, list_bytes_.begin() + 6 * i);
      names_stale = true;
    }
  }
  // The costly rebuild of names and colours runs only when something shown has changed.
  if (!names_stale) return;
  names_stale = false;
  for (int i = 0; i < record_count; ++i) {
    const std::uint8_t* rec = save::characters.at(slot, i);
    list_item_t& item = items[std::size_t(i)];
    if (!item.name || !item.trust) continue;
    const int index = get(rec, save::character_index);
    const int c = index < 105 ? index : 0;
    std::string name = image.empty() ? "Character " + std::to_string(i + 1) : read_character(image, c).name;
    const int health = get(rec, save::health), maximum = get(rec, save::max_health);
    // A record without a maximum counts as full while it has any health.
    const float h = maximum > 0 ? float(health) / float(maximum) : (health > 0 ? 1.0f : 0.0f);
    gui::text_t& t = *item.name;
    t.strike_through = h <= 0;
    if (h >= 1) {
      t.text_colour = white;
    } else if (h > 0) {
      t.text_colour = gui::from_hls(h * 0.333f, 0.5f, 1, 1);
    } else {
      // Dark on the page, light on the selection's black.
      t.text_colour = i == selected ? gui::colour_t{0.7f, 0.7f, 0.7f, 1} : gui::colour_t{0, 0, 0, 0.8f};
      t.strike_colour = gui::from_hls(0, 0.5f, 1, 1);
    }
    // Underlined are records after the first whose character index is not their position, e.g.
    // record 5 holding character 7.
    t.underline = i >= 1 && index != i;
    t.set_text(name);
    t.invalidate();
    // Example: familiarity 10 gives hue 0.067 at saturation 0.5, and 50 gives hue 0.333 at full
    // saturation; 0 hides the bar.
    const float trust = float(get(rec, save::familiarity)) * 0.01f;
    item.trust->set_visible(trust > 0);
    if (trust > 0) item.trust->colour = gui::from_hls(trust * 0.666f, 0.5f, std::min(1.0f, trust * 5), 1);
    item.trust->invalidate();
  }
}

void characters::refresh_location(const std::uint8_t* slot, const std::uint8_t* r) {
  bool underline = false;
  std::string text;
  // Record 0 has no location here: it shows an underlined "?".
  if (selected == 0) {
    text = "?";
    underline = true;
  } else {
    // The leader at the end of the "with" chain; a chain that loops or leaves the records stops.
    int u = selected;
    // At most record_count steps, so a longer cycle in the chain also ends.
    for (int steps = 0; steps < record_count; ++steps) {
      const int next = get(save::characters.at(slot, u), save::with);
      if (next == 0xFF || next == u || next >= record_count) break;
      u = next;
    }
    int k = -1;
    // The leader's location is the first location entry whose first byte names it; failing that,
    // the home byte of the leader's ROM record is used.
    for (int e = 0; e < tables::locations; ++e) {
      if (get(save::locations.at(slot, e), save::location_byte0) == u) {
        k = e;
        break;
      }
    }
    const image_t image = data->image();
    if (!image.empty()) {
      if (k < 0) k = image[std::size_t(record_at(tables::characters, u) + 15)];
      text = location_name(k, image);
    } else {
      // Without a ROM an unfound location shows "(-1)", underlined.
      underline = k < 0;
      text = bracketed(k);
    }
  }
  static constexpr const char* stay[4] = {"Castle", "Inn", "Tea", "Unknown"};
  // The stay type, 0 to 3, is added after a slash, e.g. "/Inn".
  if (selected != 0) text += std::string("/") + stay[get(r, save::stays)];
  // The location is redrawn only when its underline changes, besides what show does.
  if (form.location && form.location->underline != underline) {
    form.location->underline = underline;
    form.location->invalidate();
  }
  show(form.location, text);
}

void characters::refresh_ai(const std::uint8_t* r) {
  const image_t image = data->image();
  std::string text[3];
  bool written[3] = {};
  auto put = [&](int k, std::string t) {
    text[k] = std::move(t);
    written[k] = true;
  };
  auto month = [&](int b) { return b == 0 ? std::string("next month") : month_name(b - 1, image); };
  // status points at record 0 of the slot, which character_name needs to resolve a character
  // number.
  const std::uint8_t* status = r - record_bytes * selected;
  const int ai[3] = {get(r, save::ai0), get(r, save::ai1), get(r, save::ai2)};
  if (!image.empty()) {
    // Each command names some of the three AI bytes; unnamed ones show their number, or "-" for
    // 0xFF.
    switch (get(r, save::ai_command)) {
      case 0: put(0, "to: " + location_name(ai[0], image)); break;
      case 1:
      case 7: put(0, "target: " + character_name(ai[0], image, status)); break;
      case 2:
        put(0, "from: " + character_name(ai[0], image, status));
        put(1, "to: " + location_name(ai[1], image));
        break;
      case 3:
      case 4: put(1, "at: " + location_name(ai[1], image)); break;
      case 5:
        put(1, "at: " + location_name(ai[1], image));
        // Example: ai2 0 reads "until: next month", and ai2 3 names month 2.
        if (ai[2] != 0xFF) put(2, "until: " + month(ai[2]));
        break;
      case 6: put(0, ai[0] == 0 ? std::string("for: another day") : "until: " + month_name(ai[0] - 1, image)); break;
      default: break;
    }
  }
  for (int k = 0; k < 3; ++k) {
    const int b = ai[k];
    show_number(form.ai[std::size_t(k)], b, written[k] ? text[k] : b == 0xFF ? "-" : std::to_string(b));
  }
}

void characters::refresh_magic(int type, const std::uint8_t* r) {
  const image_t image = data->image();
  // The group is the high nibble of the type taken as signed: type -1 gives -1, and 0x23 gives 2.
  const int g = std::int8_t(std::uint8_t(type)) >> 4;
  const int flags = get(r, save::magic);
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) show(form.magic[row][col], "");
  }
  if (g < 3) {
    // Spells 0 to 4 fill the left column, 5 to 8 the middle (its fifth row empty) and 9 to 13 the
    // right, matching the bits in magic_masks.
    static constexpr int first[3] = {0, 5, 9};
    for (int s = 0; s < 14; ++s) {
      const int col = s < 5 ? 0 : s < 9 ? 1 : 2;
      gui::text_t* cell = form.magic[s - first[col]][col];
      const bool known = (flags >> s) & 1;
      if (image.empty()) {
        // Without a ROM a known spell shows its bit value, e.g. spell 6 shows "64".
        show(cell, known ? std::to_string(1 << s) : "");
      } else if (g >= 0) {
        // Spell 14 × g + s is named; spells not known are drawn faint.
        show(cell, read_spell(image, 14 * g + s).name, known ? white : gui::colour_t{1, 1, 1, 0.2f});
      }
    }
  }
  std::string heading;
  if (!image.empty() && g >= 0 && g < 3) heading = table_entry(image, &magic_groups, 4 * g);
  show(form.magic_heading, heading);
}

void characters::refresh_portrait(int type) {
  if (!portrait || !data->catalogue || data->catalogue->count == 0) return;
  // Example: type 0x12 is 18, q 1, so p is 8 pictures after the hero portrait; type -1 gives q 0
  // and p -1, and returns.
  const int t = type, q = t / 16;
  int p = t;
  if (q == 0) {
    p = t == 4 ? 3 : t > 4 ? t - 1 : t;
  } else if (q == 1) {
    p = t - 10;
  } else if (q == 2) {
    p = t - 22;
  } else if (q == 3) {
    p = t - 35;
  }
  // Every early return leaves the picture shown before.
  if (p < 0) return;
  const std::int32_t hero = (*data->catalogue)["town.portrait.hero"];
  if (hero < 0) return;
  const qo::bitmap_t* picture = data->catalogue->at(hero + p);
  // The copy is kept in a member, so the image element's pointer stays valid after this returns.
  if (!picture || !argb_copy(*picture, portrait_bitmap_)) return;
  portrait->bitmap = &portrait_bitmap_;
  portrait->invalidate();
}

void characters::refresh_rom_texts(int type, std::uint8_t skills, std::uint8_t personality, std::uint8_t home) {
  const image_t image = data->image();
  // Skills: four cells after the heading cell.
  std::vector<std::string> pieces;
  if (skills != 0) {
    std::string piece;
    // The skills text is split at spaces and commas; the added space ends the last piece.
    for (char ch : skill_bits_text(skills) + " ") {
      if (ch == ' ' || ch == ',') {
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
      } else {
        piece += ch;
      }
    }
  }
  gui::text_t* cells[4] = {form.skills[0][1], form.skills[0][2], form.skills[1][1], form.skills[1][2]};
  // Only four cells exist, so pieces past the fourth are not shown.
  for (std::size_t k = 0; k < 4; ++k) show(cells[k], k < pieces.size() ? pieces[k] : std::string());

  const gui::colour_t a = gui::from_hls(0, 0.75f, 0.75f, 1), b = gui::from_hls(0.333f, 0.75f, 0.75f, 1);
  gui::text_t* targets[5] = {form.personality, form.personality_label[0], form.personality_value[0],
                             form.personality_label[1], form.personality_value[1]};
  for (int bit = 0; bit < 5; ++bit) {
    const auto& p = personality_texts[bit];
    const bool set = (personality >> bit) & 1;
    const bool colour_a = set == p.set_is_a;
    show(targets[bit], set ? p.set : p.clear, colour_a ? a : b);
  }
  std::string unk;
  // The three unknown bits are written bit 5 first: personality 0xA0 gives "101".
  for (int bit = 5; bit < 8; ++bit) unk += (personality >> bit) & 1 ? '1' : '0';
  show(form.pers_unk, unk);
  // The class name comes from the type byte; a missing ROM's type of -1 is passed as 0xFF.
  show(form.class_name, class_name(std::uint8_t(type)));
  show(form.home, image.empty() ? bracketed(home) : location_name(home, image));
}

}  // namespace navero_edit
