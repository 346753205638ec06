// The characters page: layout and edits (the texts it shows are in characters_refresh.cpp).
#include "editor/characters_page.h"

#include <algorithm>
#include <string>

#include "editor/item_options.h"

namespace navero_edit {

namespace {

namespace gui = qo::gui;

// Spell bit of each magic cell, row by row (left, middle, right); 0 toggles nothing.
constexpr std::uint16_t magic_masks[5][3] = {
    {0x01, 0x20, 0x200}, {0x02, 0x40, 0x400}, {0x04, 0x80, 0x800}, {0x08, 0x100, 0x1000}, {0x10, 0, 0x2000}};

// The equipment dropboxes in order.
constexpr const save_field_t* equipment_fields[5] = {&save::helmet, &save::armor, &save::weapon, &save::ranged,
                                                     &save::charm};

// Edits of these change what the list shows.
bool shown_in_list(const save_field_t& f) {
  return f == save::character_index || f == save::health || f == save::max_health || f == save::familiarity;
}

}  // namespace

// field_notifier carries the list, its items, the number fields and the magic toggles to on_field,
// while equipment_notifier carries only the five equipment dropboxes to on_equipment.
characters::characters(gui_t::callback_interface_t* callback_, data_t* data_) : data(data_), callback(callback_) {
  field_notifier.bind(this, &characters::on_field);
  equipment_notifier.bind(this, &characters::on_equipment);
}

// Record i of the save slot now selected; with no data the slot pointer given to the layout is
// null.
std::uint8_t* characters::record(int i) { return save::characters.at(data ? data->current_slot() : nullptr, i); }

// An element id is the field's index in bound_, so on_field finds the field as bound_[id]; ids
// follow the order of the bind calls in build, which clears bound_ before binding.
int characters::bind(const save_field_t& field) {
  bound_.push_back(field);
  return int(bound_.size() - 1);
}

void characters::build(gui::element_container_t* c) {
  container = c;
  const int height = c->rect.height();

  // The list: items are children of the list region, which takes the right button and the wheel.
  list = new gui::region_t({8, 8, 8, 8}, &field_notifier, -1);
  list->left_button = list->middle_button = false;
  list->right_button = true;
  // An integer range 0 to record_count - 1 makes the list's value a record number.
  list->set_range(0, record_count - 1);
  list->set_integer(true);
  list->set_wheel_step(-1);  // wheel down moves the selection down
  list->set_value(0);
  // Items top to bottom, a new column when the next would reach the container's foot.
  std::array<qo::point_t<int>, record_count> at{};
  int x = 8, y = 8, right = 8, bottom = 8;
  for (auto& p : at) {
    if (y >= height - 16) {
      x += 78;
      y = 8;
    }
    p = {x, y};
    right = std::max(right, x + 70);
    bottom = std::max(bottom, y + 14);
    y += 16;
  }
  // The list's rect is set only after the loop because it must enclose every item.
  list->rect = {8, 8, right, bottom};
  for (int i = 0; i < record_count; ++i) {
    // Item rects are relative to the list, which starts at (8, 8), so the 8 is taken off.
    const int w = 70, h = 14, ix = at[std::size_t(i)].x - 8, iy = at[std::size_t(i)].y - 8;
    auto& item = items[std::size_t(i)];
    // The item's id is its record number, which on_field uses to select it.
    item.region = new gui::region_t({ix, iy, ix + w, iy + h}, &field_notifier, i);
    item.region->mode = 1;
    item.region->left_button = true;
    item.region->middle_button = item.region->right_button = false;
    item.region->hover_highlight = true;
    // Without the wheel on the item, the wheel reaches the list region and moves the selection.
    item.region->wheel_enabled = false;
    item.backdrop = new gui::box_t({0, 0, w, h});
    item.backdrop->name = "selection";
    item.backdrop->colour = {0, 0, 0, 1};
    item.backdrop->border = true;
    item.backdrop->set_visible(false);
    item.region->add_child(item.backdrop);
    // This placeholder is replaced by refresh_list once the list is built.
    item.name = new gui::text_t({0, 0, w, h}, ("Character " + std::to_string(i + 1)).c_str(), nullptr, 0);
    item.name->name = "name";
    item.name->align = 0;
    item.name->offset_x = 2;
    item.name->mouse_enabled = item.name->wheel_enabled = false;
    item.region->add_child(item.name);
    // With w 70 and h 14 this is a thin bar from x 63 to 69 at the item's right edge; refresh_list
    // shows it and colours it from familiarity.
    item.trust = new gui::box_t({w - h / 2, 1, w - h / 2 + (h - 2) / 2, h - 1});
    item.trust->border = true;
    item.trust->layer = 2;
    item.trust->colour = {0, 0, 0, 0.5f};
    item.region->add_child(item.trust);
    list->add_child(item.region);
  }
  c->add_child(list);

  portrait = new gui::image_t({248, 8, 272, 40});
  portrait->name = "portrait";
  portrait->layer = 2;
  portrait->blend = true;
  c->add_child(portrait);

  form_layout f;
  f.row_height = 14;
  f.label_width = 60;
  f.field_width = 96;
  f.gap = 4;
  bound_.clear();
  // The element id comes from bind, so fields are bound in exactly the order the form adds them.
  auto spec = [&](const char* label, const save_field_t& field, float def) {
    return number_spec{label, float(field.minimum), float(field.form_maximum()), def, true, bind(field)};
  };
  auto number = [&](numeric_t& n, int nx, int ny, const char* label, const save_field_t& field, float def) {
    n.owner = &field_notifier;
    add_number(n, f, c, nx, ny, spec(label, field, def));
  };
  auto pair = [&](numeric_pair_t& n, int ny, const char* first, const save_field_t& value, const char* second,
                  const save_field_t& maximum) {
    add_number_pair(n, f, c, 288, ny, spec(first, value, 999), spec(second, maximum, 999), &field_notifier);
  };

  // The left column of fields starts at x 288, right of the portrait.
  const int l = 288;
  add_value(form.name, f, c, l, 8, "Name");
  form.name->set_text("no SRAM data");
  number(form.index, l, 36, "Index", save::character_index, 0);
  add_value(form.class_name, f, c, l, 50, "Class");
  pair(form.health, 64, "Health", save::health, "Max Health", save::max_health);
  pair(form.energy, 78, "Energy", save::energy, "Max Energy", save::max_energy);
  number(form.exp_needed, l, 92, "Exp Needed", save::exp_needed, 1);
  number(form.level, l, 106, "Level", save::level, 1);
  number(form.familiarity, l, 134, "Familiarity", save::familiarity, 80);
  number(form.intelligence, l, 162, "Intelligence", save::intelligence, 255);
  number(form.speed, l, 176, "Speed", save::speed, 255);
  number(form.luck, l, 190, "Luck", save::luck, 255);
  number(form.defense, l, 204, "Defense", save::defense, 255);
  number(form.resist, l, 218, "Resist", save::resist, 255);
  number(form.power, l, 232, "Power", save::power, 255);
  add_heading(form.equipment_heading, f, c, l, 260, "Equipment");
  static constexpr const char* slots[5] = {"Helmet", "Armor", "Weapon", "Ranged", "Charm"};
  for (int k = 0; k < 5; ++k) {
    auto* d = add_choice(form.equipment[std::size_t(k)], f, c, l, 274 + 14 * k, slots[k], &equipment_notifier, k);
    d->set_description("null");
    form.equipment_box[std::size_t(k)] = d;
  }

  // The right column starts past the left one: 96 + 2 × (4 + 144) + 60.
  const int r = f.field_width + 2 * (f.gap + 144) + f.label_width;  // 452
  add_value(form.home, f, c, r, 8, "Home");
  add_value(form.location, f, c, r, 22, "Location");
  add_value(form.loc_unk, f, c, r, 36, "Loc Unk");
  add_value(form.with, f, c, r, 50, "With");
  number(form.ai_command, r, 64, "AI Command", save::ai_command, 0);
  static constexpr const save_field_t* ai_fields[3] = {&save::ai0, &save::ai1, &save::ai2};
  for (int k = 0; k < 3; ++k) {
    const std::string label = "AI" + std::to_string(k + 1);
    number(form.ai[std::size_t(k)], r, 78 + 14 * k, label.c_str(), *ai_fields[k], 0);
  }
  number(form.congeniality, r, 134, "Congeniality", save::congeniality, 0);
  add_value(form.personality, f, c, r, 162, "Personality");
  for (int k = 0; k < 2; ++k) {
    add_value(form.personality_value[std::size_t(k)], f, c, r, 176 + 14 * k, "");
    // add_value puts the row's label just before its value.
    form.personality_label[std::size_t(k)] = static_cast<gui::text_t*>(c->children[c->children.size() - 2]);
    // These right-aligned labels show personality traits, which refresh_rom_texts writes along
    // with the values.
    form.personality_label[std::size_t(k)]->align = 1;
    form.personality_label[std::size_t(k)]->offset_x = -1;
  }
  add_value(form.pers_unk, f, c, r, 204, "Pers Unk");
  // Cell [0][0] of the first row becomes the "Skills" heading; refresh_rom_texts fills the other
  // four cells with skill names.
  for (int row = 0; row < 2; ++row) add_value_triple(form.skills[row], f, c, r, 218 + 14 * row);
  form.skills[0][0]->set_text("Skills");
  form.skills[0][0]->align = 0;
  add_heading(form.magic_heading, f, c, r, 260, "Magic");
  // All 15 toggles share one element id; on_field tells them apart by their maximum, which holds
  // the cell's mask.
  const int magic_id = bind(save::magic);
  for (int row = 0; row < 5; ++row) {
    add_value_triple(form.magic[row], f, c, r, 274 + 14 * row);
    for (int col = 0; col < 3; ++col) {
      gui::text_t* cell = form.magic[row][col];
      cell->layer = 3;
      cell->hoverable = true;
      // The toggle covers the whole cell, so a click anywhere on a spell name flips its bit.
      auto* toggle = new gui::region_t({0, 0, cell->rect.width(), cell->rect.height()}, &field_notifier, magic_id);
      toggle->name = "magic toggle";
      toggle->mode = 1;
      // Range and value are both the mask, so the control's maximum always reads back as the bit
      // to flip.
      toggle->set_range(magic_masks[row][col], magic_masks[row][col]);
      toggle->set_value(magic_masks[row][col]);
      cell->add_child(toggle);
      form.magic_toggle[row][col] = toggle;
    }
  }
}

void characters::on_data_loaded() {
  // The equipment dropboxes keep the "null" description until an item list has been built.
  if (data && data->item_list_built) {
    const std::string options = item_option_text(data->item_list);
    for (auto* d : form.equipment_box) {
      if (d) d->set_description(options);
    }
  }
  // The names come from the newly loaded data, so the list is rebuilt on the next refresh.
  names_stale = true;
}

void characters::on_field(gui::element_t* source, int) {
  if (!source) return;
  // An unnamed source is a selection: an item (id 0 or more) or the list region; a named one edits
  // a bound field.
  if (source->name.empty()) {
    if (source->id >= 0) {
      selected = std::min(source->id, record_count - 1);
      if (list) list->set_value(float(selected));
    } else if (auto* region = dynamic_cast<gui::control_t*>(source)) {
      // The list value is clamped so a wheel or drag past either end still selects a valid record.
      selected = std::clamp(int(region->value), 0, record_count - 1);
    }
    refresh();
    return;
  }
  auto* control = dynamic_cast<gui::control_t*>(source);
  std::uint8_t* r = record(selected);
  // With no record or an id outside bound_ nothing is written, but the page still refreshes.
  if (r && control && source->id >= 0 && source->id < int(bound_.size())) {
    const save_field_t& field = bound_[std::size_t(source->id)];
    if (field == save::magic) {
      // A magic cell toggles its spell's bit.
      set_field(r, field, get_field(r, field) ^ std::uint32_t(int(control->maximum)));
    } else {
      set_field(r, field, std::uint32_t(int(control->value)));
    }
    // A list field's edit makes refresh_list redraw names and colours at once.
    if (shown_in_list(field)) names_stale = true;
  }
  refresh();
}

void characters::on_equipment(gui::element_t* source, int) {
  auto* d = dynamic_cast<gui::control_t*>(source);
  std::uint8_t* r = record(selected);
  // The dropbox id is its slot number 0 to 4 from build, and its value is written as the item
  // number.
  if (d && r && d->id >= 0 && d->id < 5) set_field(r, *equipment_fields[d->id], std::uint32_t(int(d->value)));
  refresh();
}

}  // namespace navero_edit
