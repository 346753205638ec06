// The status page.
#include "editor/status_page.h"

#include <cstdio>

#include "editor/item_options.h"
#include "editor/slot_name.h"
#include "game/data.h"
#include "game/game_tables.h"
#include "game/game_text.h"
#include "game/save_layout.h"

namespace navero_edit {

namespace gui = qo::gui;

namespace {

// Element ids that on_status_event dispatches on: the member slider reports 0, every flag field
// reports 17, and the item choices report 1 .. item_count. Gold also carries 0, but its owner is
// gold_notifier, so its edits reach on_gold and not the slider branch.
constexpr int gold_id = 0, flag_id = 17, slider_id = 0;

// Inventory slot k of party member m.
constexpr save_field_t inventory_slot(int m, int k) {
  // Inventory entries are stored member by member: with S slots per member, member 1's third slot
  // (k = 2) is entry S + 2.
  return save::inventory.at(std::uint32_t(save::inventory_slots * m + k));
}

// Formats into a 64-byte buffer; snprintf cuts longer output short rather than overrunning it.
std::string printf_int(const char* format, int v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Looked up by group and name on each refresh; nullptr when no table matches, and the flag labels
// then keep the "#k" text that build gave them.
const relative_table_t* game_flags_table() {
  for (const auto& t : relative_tables())
    if (std::string_view(t.group) == "covl7" && std::string_view(t.name) == "game_flags") return &t;
  return nullptr;
}

}  // namespace

// The month field indexes the table directly: slots 0 and 13..15 hold "-1" and "+1".."+3", so a
// month outside 1..12 still prints a marker. Only days 1, 2 and 3 get their own suffix.
std::string date_text(const std::uint8_t* date) {
  static constexpr const char* months[16] = {"-1",       "January", "Febuary", "March",     "April",   "May",
                                             "June",     "July",    "August",  "September", "October", "November",
                                             "December", "+1",      "+2",      "+3"};
  const int day = int(get_field(date, save::day));
  const char* suffix = day == 1 ? "st" : day == 2 ? "nd" : day == 3 ? "rd" : "th";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %i%s %i", months[get_field(date, save::month)], day, suffix,
                int(get_field(date, save::year) + save::year_base));
  return buf;
}

// notifier carries the slider, flag and item events to on_status_event, and gold_notifier carries
// gold edits to on_gold. The form starts with a 50-pixel label column.
status::status(gui_t::callback_interface_t* callback_, data_t* data_) : data(data_), callback(callback_) {
  notifier.bind(this, &status::on_status_event);
  gold_notifier.bind(this, &status::on_gold);
  form.row_height = 14;
  form.label_width = 80 - 30;
  form.field_width = 96;
  form.gap = 4;
  form.framed = false;
  form.x = form.y = 8;
}

// Storing the container is what lets refresh run: it returns early until build has run.
void status::build(gui::element_container_t* c) {
  container = c;
  add_value(date, form, c, 8, 8, "Date");
  add_value(party, form, c, 8, 22, "Party");
  // Gold edits are written to the slot (the owner notifier is the page's gold handler).
  gold.owner = &gold_notifier;
  add_number(gold, form, c, 8, 36,
             {"Gold", float(save::gold.minimum), float(save::gold.form_maximum()), 60000, true, gold_id});

  form.label_width = 40;
  form.field_width = 106;
  add_heading(inventory_heading, form, c, 8, 64, "Inventory:");
  // The slider picks the party member, 0..2; its label shows the value plus one (see
  // refresh_inventory).
  add_slider(member, form, c, 8, 92, "Number", &notifier, slider_id, "1");
  member->set_range(0, 2);
  member->set_integer(true);
  // A wheel step below 1 would move an integer slider by nothing, so it is raised to at least 1.
  member->set_wheel_step(std::max(member->wheel_step, 1.0f));
  for (int k = 1; k <= item_count; ++k) {
    const std::string label = printf_int("Slot #%i", k);
    gui::text_t* value = nullptr;
    // Choice ids start at 1 so they fall in on_status_event's item range; id k edits inventory
    // entry k - 1.
    items[std::size_t(k - 1)] = add_choice(value, form, c, 8, 120 + 14 * (k - 1), label.c_str(), &notifier, k);
    item_texts[std::size_t(k - 1)] = value;
    value->set_text("no SRAM data");
  }

  // Placed past the left column's 50-pixel labels and 96-pixel fields.
  const int column = 8 + 2 * 8 + 50 + 96 + 4;  // 174
  form.label_width = 120;
  form.field_width = 20;
  add_heading(flags_heading, form, c, column, 64, "Game Flags:");
  form.label_width = 60;
  form.field_width = 20;
  for (int k = 0; k < flag_count; ++k) {
    numeric_t& f = flags[std::size_t(k)];
    f.owner = &notifier;
    // Two flags per row: even k in the first column and odd k 92 pixels right of it, e.g. flag 5
    // sits at x 266, y 120.
    const int x = k % 2 == 0 ? column : column + (8 + 20 + 4 + 60);
    add_number(f, form, c, x, 92 + 14 * (k / 2),
               {printf_int("#%i", k), float(save::flags.minimum), float(save::flags.form_maximum()), 0, true, flag_id});
  }
  // Refresh relabels only flags 0..17 from the ROM table, so this label stays.
  flags[18].label->set_text("Game mode");
}

// Every item choice gets the same option text, built from the loaded item list.
void status::on_data_loaded() {
  const std::string options = item_option_text(data->item_list);
  for (auto* d : items)
    if (d) d->set_description(options);
  if (callback) callback->request_refresh();
}

// Byte 255 means an empty slot; a ROM gives the item's name, and without one only its number is
// shown.
void status::show_item(int k, std::uint8_t b) {
  gui::text_t* t = item_texts[std::size_t(k)];
  if (b == 255) t->set_text("-");
  else if (data->rom_loaded()) t->set_text(item_name(data->image(), b));
  else t->set_text(printf_int("item #%i", b));
}

// Without a selected slot every item text falls back to "no SRAM data" and the choices keep their
// values.
void status::refresh_inventory() {
  if (!member) return;
  if (member->label) member->label->set_text(printf_int("%i", int(member->value) + 1));
  const std::uint8_t* s = data->current_slot();
  if (!s) {
    for (auto* t : item_texts) t->set_text("no SRAM data");
    return;
  }
  const int m = int(member->value);
  for (int k = 0; k < item_count; ++k) {
    const auto b = std::uint8_t(get_field(s, inventory_slot(m, k)));
    items[std::size_t(k)]->set_value(float(b));
    show_item(k, b);
  }
}

// Does nothing until build has run. The party list is clamped to the member_id field count; id 255
// is skipped, id 0 is the hero and shows the slot's own name, and any other id is named from the
// ROM only when one is loaded.
void status::refresh() {
  if (!container) return;
  refresh_inventory();
  const std::uint8_t* s = data->current_slot();
  if (!s) {
    date->set_text("no SRAM data");
  } else {
    date->set_text(date_text(s + save::date.offset));
    set_number(gold, float(get_field(s, save::gold)));
    std::string text;
    const int size = std::min<int>(int(get_field(s, save::party_size)), int(save::member_id.count));
    for (int i = 0; i < size; ++i) {
      const auto id = std::uint8_t(get_field(s, save::member_id.at(std::uint32_t(i))));
      if (id == 255) continue;
      if (!text.empty()) text += ", ";
      if (id == 0) {
        text += slot_name(s);
      } else if (data->rom_loaded()) {
        text += read_character(data->image(), id).name;
      }
    }
    party->set_text(text);
    refresh_inventory();
    for (int k = 0; k < flag_count; ++k)
      set_number(flags[std::size_t(k)], float(get_field(s, save::flags.at(std::uint32_t(k)))));
  }
  // A table entry that is missing gives an empty label.
  if (data->rom_loaded()) {
    if (const relative_table_t* table = game_flags_table())
      for (int k = 0; k < 18; ++k)
        flags[std::size_t(k)].label->set_text(relative_entry(data->image(), *table, k).value_or(""));
  }
}

// Edits go into the selected slot; with no slot loaded the flag and item branches write nothing.
void status::on_status_event(gui::element_t* source, int) {
  if (!source) return;
  const int id = source->id;
  std::uint8_t* s = data->current_slot();
  if (id == slider_id) {
    refresh_inventory();
  } else if (id == flag_id) {
    if (!s) return;
    // Any one flag edit writes every flag field back from its field.
    for (int k = 0; k < flag_count; ++k)
      set_field(s, save::flags.at(std::uint32_t(k)), std::uint32_t(int(flags[std::size_t(k)].region->value)));
  } else if (id >= 1 && id <= item_count) {
    if (!s) return;
    const int m = int(member->value);
    // The choice value is kept to its low byte, so it fits the one-byte slot.
    const std::uint8_t b = std::uint8_t(int(items[std::size_t(id - 1)]->value) & 0xFF);
    set_field(s, inventory_slot(m, id - 1), b);
    show_item(id - 1, b);
  }
}

// Only a control source has a value to read; other sources, or no loaded slot, leave the save
// untouched.
void status::on_gold(gui::element_t* source, int) {
  std::uint8_t* s = data->current_slot();
  auto* region = dynamic_cast<gui::control_t*>(source);
  if (!s || !region) return;
  set_field(s, save::gold, std::uint32_t(int(region->value)));
}

}  // namespace navero_edit
