// The provinces page: copying the selected province record and the game's names into the form.
#include <string>

#include "editor/province_page.h"
#include "game/game_tables.h"
#include "game/game_text.h"

namespace navero_edit {

namespace {

namespace gui = qo::gui;

// An entry of a covl7 table; its number when the table has no such entry.
std::string table_entry(image_t image, const relative_table_t* t, int i) {
  // An index outside the table, or no table at all, shows as its number; an entry that can't be
  // read shows as an empty string.
  if (!t || i < 0 || i >= t->count) return std::to_string(i);
  return relative_entry(image, *t, i).value_or(std::string());
}

// Without ROM data no general can be named; an index past the generals table shows as its number
// instead of being read.
std::string general_text(image_t image, int i) {
  if (image.empty()) return "no ROM data";
  if (i >= tables::generals.count) return std::to_string(i);
  return read_general(image, i).name;
}

// Reads one layout field of a record and narrows it to int for comparisons and for the form.
int get(const std::uint8_t* record, const save_field_t& f) { return int(get_field(record, f)); }

// A form built without this dropbox is skipped.
void set_choice(gui::dropbox_t* d, int value) {
  if (d) d->set_value(float(value));
}

}  // namespace

void province::refresh() {
  if (const std::uint8_t* slot = data ? data->current_slot() : nullptr) {
    for (int i = 0; i < province_count; ++i) {
      // Compares each province's current ruler with the one the map was painted for, so an undo or
      // a switch to another slot marks the map stale even when nothing on this page changed it.
      if (painted_rulers_[std::size_t(i)] != int(get_field(save::provinces.at(slot, i), save::ruler))) map_stale = true;
    }
  }
  if (map_stale) paint_map();
  const image_t image = data ? data->image() : image_t();
  // Without ROM data the list falls back to 1-based numbering: index 0 shows as "Province 1".
  auto name_of = [&](int i) { return image.empty() ? "Province " + std::to_string(i + 1) : province_name(image, i); };
  for (int i = 0; i < province_count; ++i) {
    gui::region_t* item = items[std::size_t(i)].region;
    // Only a change of selection invalidates a row, so an unchanged list is not redrawn on every
    // refresh.
    if (item && item->hovered != (i == selected)) {
      item->hovered = i == selected;
      item->invalidate();
    }
    show(items[std::size_t(i)].name, name_of(i));
  }
  if (selected >= 0 && selected < province_count) show(title, name_of(selected));

  const std::uint8_t* p = record(selected);
  // Without a record for the selection (for example when none is selected), the list and title are
  // still updated but the form is left as it is.
  if (!p) return;
  for (std::size_t k = 0; k < 3; ++k) {
    const int person = get(p, save::persons.at(std::uint32_t(k)));
    // A person value of 255 or more marks an empty seat: its name and trust box are blanked
    // instead of showing a number.
    if (person < 255) {
      std::string name = "no ROM data";
      if (!image.empty())
        name =
            person < tables::characters.count ? read_character(image, person).name : "ch_i = " + std::to_string(person);
      show(form.person[k], name);
      set_number(form.trust[k], float(get(p, save::trust.at(std::uint32_t(k)))));
    } else {
      show(form.person[k], "");
      show(form.trust[k].box, "");
    }
  }
  const int target = get(p, save::ai_target), algorithm = get(p, save::ai_algorithm),
            command = get(p, save::province_ai_command);
  if (!image.empty()) {
    // Targets of 30 and above show as "----" instead of a location name.
    show(form.ai_target, target >= 30 ? std::string("----") : location_name(target, image));
    show(form.ai_algorithm, table_entry(image, covl7_table("province_ai_algorithm"), algorithm));
    show(form.ai_command, table_entry(image, covl7_table("province_ai_command"), command));
  } else {
    show(form.ai_target, std::to_string(target));
    show(form.ai_algorithm, std::to_string(algorithm));
    show(form.ai_command, std::to_string(command));
  }
  // The dropboxes take the raw values whether or not ROM data is loaded, so the choices always
  // follow the record.
  set_choice(form.ai_target_box, target);
  set_choice(form.ai_algorithm_box, algorithm);
  set_choice(form.ai_command_box, command);
  set_number(form.ai_people, float(get(p, save::ai_people)));
  set_number(form.ai_unk, float(get(p, save::ai_unk)));
  const int ruler = get(p, save::ruler), daimyo = get(p, save::daimyo);
  show(form.ruler, general_text(image, ruler));
  show(form.daimyo, general_text(image, daimyo));
  set_choice(form.ruler_box, ruler);
  set_choice(form.daimyo_box, daimyo);
  set_number(form.gold, float(get(p, save::province_gold)));
  set_number(form.rice, float(get(p, save::rice)));
  set_number(form.soldiers, float(get(p, save::soldiers)));
  set_number(form.training, float(get(p, save::training)));
  set_number(form.arms, float(get(p, save::arms)));
  show(form.generals.box, "?");
}

}  // namespace navero_edit
