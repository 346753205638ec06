// The provinces page: layout, option lists, selection and edits.
#include "editor/province_page.h"

#include <cstdlib>
#include <string>

#include "editor/province_map.h"
#include "foundation/system.h"
#include "game/game_tables.h"
#include "game/game_text.h"
#include "graphics/catalogue.h"

namespace navero_edit {

namespace {

namespace gui = qo::gui;

// A covl7 table's entries, or the numbers 1 to count without a ROM, each followed by ",".
std::string table_options(image_t image, const relative_table_t* t, int count) {
  // An entry that can't be read still adds a comma, so later entries keep their positions; with no
  // ROM and count 4 this gives "1,2,3,4,".
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += image.empty() || !t ? std::to_string(i + 1) : relative_entry(image, *t, i).value_or(std::string());
    out += ",";
  }
  return out;
}

// After every `every` entries, except after the last, the separator is column_break instead of
// ","; for count 16 and every 8 the break follows entry 7.
std::string general_options(image_t image, int count, int every, const char* column_break) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += image.empty() ? std::to_string(i) : read_general(image, i).name;
    out += (i % every == every - 1 && i + 1 < count) ? column_break : ",";
  }
  return out;
}

}  // namespace

// A linear search; null when the group has no such table, and table_options then falls back to
// numbers.
const relative_table_t* province::covl7_table(std::string_view name) {
  for (const auto& t : relative_tables()) {
    if (std::string_view(t.group) == "covl7" && t.name == name) return &t;
  }
  return nullptr;
}

// turned is true only while the base class handles the wheel, so on_map_click treats a notice
// raised meanwhile as a wheel step, not a click on a pixel.
bool province::map_region_t::wheel(gui::gui_context_t& ctx, qo::point_t<int> mouse, float distance) {
  turned = true;
  const bool taken = region_t::wheel(ctx, mouse, distance);
  turned = false;
  return taken;
}

province::province(gui_t::callback_interface_t* callback_, data_t* data_) : data(data_), callback(callback_) {
  // The notifiers are bound before build hands them to the elements it creates.
  select_notifier.bind(this, &province::on_select);
  field_notifier.bind(this, &province::on_field);
  map_notifier.bind(this, &province::on_map_click);
}

// Without a data owner a null slot is passed to the layout.
std::uint8_t* province::record(int i) { return save::provinces.at(data ? data->current_slot() : nullptr, i); }

// The returned index becomes the control's id, and on_field maps that id back to the field.
int province::bind(const save_field_t& field) {
  bound_.push_back(field);
  return int(bound_.size() - 1);
}

void province::build(gui::element_container_t* c) {
  container = c;
  const int w = c->rect.width(), h = c->rect.height();

  auto* background = new gui::box_t({w / 2, 0, w, h});
  // Rounded like the page box's own corner below it.
  background->colour = {0.3f, 0.3f, 0.3f, 1};
  background->shape = 1;
  background->radii = {0, 0, 0, 12};
  c->add_child(background);
  // The map is centred in the right half of the page.
  const int mx = (w / 2 - map_width) / 2, my = (h - map_height) / 2;
  map_image = new gui::image_t({mx, my, mx + map_width, my + map_height});
  map_image->name = "map";
  map_image->layer = 2;  // shown only: the region over it takes the mouse
  map_image->bitmap = &map;
  background->add_child(map_image);
  map_region = new map_region_t({mx, my, mx + map_width, my + map_height}, &map_notifier, 0);
  map_region->mode = 1;  // every click reports: it selects what it hits
  // Its value is a province number from 0 to 29, so the wheel moves through the provinces.
  map_region->set_range(0, province_count - 1);
  map_region->set_integer(true);
  map_region->set_wheel_step(-1);
  background->add_child(map_region);
  highlight_image = new gui::image_t({mx, my, mx + map_width, my + map_height});
  highlight_image->layer = 2;
  highlight_image->blend = true;
  highlight_image->bitmap = &highlight;
  background->add_child(highlight_image);

  // The list: items are children of the list region, which takes the right button and the wheel.
  int x = 8, y = 8, right = 8, bottom = 8;
  // Rows are 14 pixels apart, and a new column starts 64 pixels right when the next row would pass
  // the page; with h = 350 the first column takes 24 provinces and the second 6.
  std::array<qo::point_t<int>, province_count> at{};
  for (auto& p : at) {
    if (y + 14 > h) {
      x += 64;
      y = 8;
    }
    p = {x, y};
    right = std::max(right, x + 60);
    bottom = std::max(bottom, y + 14);
    y += 14;
  }
  // Id -1 makes on_select read the list's value instead of an item id.
  list = new gui::region_t({8, 8, right, bottom}, &select_notifier, -1);
  list->left_button = list->middle_button = false;
  list->set_range(0, province_count - 1);
  list->set_integer(true);
  list->set_wheel_step(-1);
  for (int i = 0; i < province_count; ++i) {
    // Item positions are relative to the list region, which starts at (8, 8).
    const int ix = at[std::size_t(i)].x - 8, iy = at[std::size_t(i)].y - 8;
    auto& item = items[std::size_t(i)];
    // The item's id is its province number, which on_select selects directly.
    item.region = new gui::region_t({ix, iy, ix + 60, iy + 14}, &select_notifier, i);
    item.region->mode = 1;
    item.region->middle_button = item.region->right_button = false;
    item.region->hover_highlight = true;
    item.region->wheel_enabled = false;
    item.name = new gui::text_t({0, 0, 60, 14}, ("Province " + std::to_string(i + 1)).c_str(), nullptr, 0);
    item.name->name = "name";
    item.name->align = 0;
    item.name->offset_x = 2;
    item.name->mouse_enabled = item.name->wheel_enabled = false;
    item.region->add_child(item.name);
    list->add_child(item.region);
  }
  c->add_child(list);

  title = new gui::text_t({w / 2 + (w / 2 - 128) / 2, 80, w / 2 + (w / 2 - 128) / 2 + 128, 94}, "Select a province",
                          nullptr, 0);
  c->add_child(title);

  form_layout f;
  f.row_height = 14;
  f.label_width = 80;
  f.field_width = 96;
  f.gap = 4;
  // The form starts right of two list columns: 8 + 2 * (8 + 64) = 152.
  const int fx = 8 + 2 * (8 + 64);
  // Emptied so that ids start again at 0 on another build.
  bound_.clear();
  auto number = [&](numeric_t& n, int ny, const char* label, const save_field_t& field, float def) {
    n.owner = &field_notifier;
    // The range runs from the field's minimum to its form maximum, and the id comes from bind.
    add_number(n, f, c, fx, ny, {label, float(field.minimum), float(field.form_maximum()), def, true, bind(field)});
  };
  auto choice = [&](gui::text_t*& text, int ny, const char* label, const save_field_t& field) {
    return add_choice(text, f, c, fx, ny, label, &field_notifier, bind(field));
  };
  // The three person rows sit 28 pixels apart at 8, 36 and 64, each with its trust 14 below.
  for (int k = 0; k < 3; ++k) {
    add_value(form.person[std::size_t(k)], f, c, fx, 8 + 28 * k, "Person");
    number(form.trust[std::size_t(k)], 22 + 28 * k, "Trust", save::trust.at(std::uint32_t(k)), 0);
  }
  form.ai_target_box = choice(form.ai_target, 134, "AI Target", save::ai_target);
  form.ai_algorithm_box = choice(form.ai_algorithm, 148, "AI Algorithm", save::ai_algorithm);
  form.ai_command_box = choice(form.ai_command, 162, "AI Command", save::province_ai_command);
  number(form.ai_people, 176, "AI People", save::ai_people, 0);
  number(form.ai_unk, 190, "AI Unk", save::ai_unk, 0);
  // Groups below the AI rows are half a row apart, so the last row ends inside the page (350 high).
  form.ruler_box = choice(form.ruler, 211, "Ruler", save::ruler);
  form.daimyo_box = choice(form.daimyo, 225, "Daimyo", save::daimyo);
  number(form.gold, 246, "Gold", save::province_gold, 30000);
  number(form.rice, 260, "Rice", save::rice, 30000);
  // The count of generals is not in the record: shown, never written.
  form.generals.owner = &field_notifier;
  // Id -1 is outside bound_, so on_field writes nothing for it and only asks for a refresh.
  add_number(form.generals, f, c, fx, 281, {"Generals", 0, 1, 0, true, -1});
  number(form.soldiers, 295, "Soldiers", save::soldiers, 4000);
  number(form.training, 309, "Training", save::training, 255);
  number(form.arms, 323, "Arms", save::arms, 255);
}

void province::on_data_loaded() {
  const image_t image = data ? data->image() : image_t();
  // A missing map is reported once for each catalogue the page sees.
  const std::int32_t pictures = data && data->catalogue ? data->catalogue->count : 0;
  // A catalogue of a different size clears the reported flag, so a missing map is logged again.
  if (pictures != reported_pictures_) map_reported_ = false;
  reported_pictures_ = pictures;
  if (form.ai_algorithm_box)
    form.ai_algorithm_box->set_description(table_options(image, covl7_table("province_ai_algorithm"), 7));
  if (form.ai_target_box) {
    std::string d;
    for (int i = 0; i < province_count; ++i) {
      d += image.empty() ? std::to_string(i + 1) : province_name(image, i);
      // Column breaks follow provinces 10, 20 and 30, which puts "Nothing", given value 30, in a
      // column of its own.
      d += i == 9 || i == 19 || i == 29 ? ",[n]" : ",";
    }
    form.ai_target_box->set_description(d + "Nothing=30,");
  }
  if (form.ai_command_box)
    form.ai_command_box->set_description(table_options(image, covl7_table("province_ai_command"), 4));
  if (form.ruler_box) form.ruler_box->set_description(general_options(image, 16, 8, ",[n]"));
  if (form.daimyo_box) form.daimyo_box->set_description(general_options(image, tables::generals.count, 16, "[n],"));
  // The index map is built only once, at the first load where a usable picture exists; later loads
  // keep it.
  build_index_map();
  // The coloured map is repainted later by paint_map, not here.
  map_stale = true;
  if (callback) callback->request_refresh();
}

const qo::bitmap_t* province::map_picture() {
  // Once a picture has been reported missing, no further lookups or logs happen until
  // on_data_loaded resets the flag.
  if (map_reported_) return nullptr;
  const qo::bitmap_t* picture = nullptr;
  if (data && data->catalogue && data->catalogue->count > 0) {
    picture = data->catalogue->at((*data->catalogue)["map"]);
  } else {
    qo::log("bitmaps_t::operator[](%s) doesn't exist!\n", "map");
  }
  if (picture && (picture->width != map_width || picture->height != map_height || !picture->pixels)) {
    qo::log("province map: picture \"map\" is %ix%i, not %ix%i\n", picture->width, picture->height, map_width,
            map_height);
    picture = nullptr;
  }
  // A usable picture clears the flag, so later calls look it up again.
  map_reported_ = picture == nullptr;
  return picture;
}

void province::build_index_map() {
  if (index_map.pixels) return;
  if (const qo::bitmap_t* picture = map_picture()) build_index_image(*picture, index_map);
}

void province::paint_map() {
  // Cleared even when there is no picture, so one missing map does not lead to a retry every time.
  map_stale = false;
  const qo::bitmap_t* picture = map_picture();
  if (!picture) return;
  // data is set here, because map_picture returns a picture only through data's catalogue.
  const auto colours = map_palette(data->image());
  map_colours(*picture, map);
  // -1 means no ruler was painted for that province; with a slot, each entry records the ruler
  // used to colour it.
  painted_rulers_.fill(-1);
  if (const std::uint8_t* slot = data->current_slot()) {
    paint_rulers(map, colours, slot);
    for (int i = 0; i < province_count; ++i)
      painted_rulers_[std::size_t(i)] = int(get_field(save::provinces.at(slot, i), save::ruler));
  }
  if (map_image) map_image->invalidate();
}

void province::select_province(int index) {
  // Selecting the shown province again does nothing, not even a refresh.
  if (index == selected) return;
  if (selected >= 0 && selected < province_count) {
    // The hover flag marks the selected item, so the previous item loses it.
    items[std::size_t(selected)].region->hovered = false;
    items[std::size_t(selected)].region->invalidate();
  }
  selected = index;
  // Called for every index, so -1 clears the highlight.
  paint_highlight(index_map, index, highlight);
  if (index >= 0 && index < province_count) {
    items[std::size_t(index)].region->hovered = true;
    items[std::size_t(index)].region->invalidate();
    // Both the list and the map region take the new value, so a later wheel step starts from this
    // province.
    if (list) list->set_value(float(index));
    if (map_region) map_region->set_value(float(index));
  }
  if (highlight_image) highlight_image->invalidate();
  if (index >= 0 && callback) callback->request_refresh();
}

void province::on_select(gui::element_t* source, int) {
  if (!source) return;
  if (source->id >= 0) {
    // Item ids are clamped to 29; id -1 comes from the list region, which gives its value.
    select_province(std::min(source->id, province_count - 1));
  } else if (auto* region = dynamic_cast<gui::control_t*>(source)) {
    select_province(int(region->value));
  }
}

void province::on_map_click(gui::element_t*, int) {
  if (!map_region || !map_image) return;
  // After a wheel step the region's own value is used; only a real click reads the label under the
  // mouse.
  if (index_map.pixels && !map_region->turned) {
    const int x = map_region->mouse_position.x - map_image->rect.left;
    const int y = map_region->mouse_position.y - map_image->rect.top;
    if (x >= 0 && y >= 0 && x < index_map.width && y < index_map.height) {
      // Pixels outside every province hold 0: 0 - 1 is no province.
      const std::uint32_t p = index_map.row32(y)[x] - 1u;
      if (p < 31) map_region->set_value(float(p));
    }
  }
  // A click off every province keeps the region's previous value and reselects it.
  select_province(int(map_region->value));
  if (callback) callback->request_refresh();
}

void province::on_field(gui::element_t* source, int) {
  auto* control = dynamic_cast<gui::control_t*>(source);
  std::uint8_t* p = record(selected);
  if (!control || !p) return;
  int v = int(control->value);
  if (std::string_view(source->type_name) == "text") {
    // Text fields are read as base-10 numbers from their text, and strtol gives 0 for text that is
    // not a number.
    v = int(std::strtol(static_cast<gui::text_t*>(source)->plain_text.c_str(), nullptr, 10));
  }
  if (source->id >= 0 && source->id < int(bound_.size())) {
    // The trusts lie next to the persons in the record; a field that dropped its value would lie.
    const save_field_t& field = bound_[std::size_t(source->id)];
    set_field(p, field, std::uint32_t(v));
    // Changing the ruler marks the map for repainting with the new colours.
    if (field == save::ruler) map_stale = true;
  }
  // Any edit asks for a refresh, even one that wrote nothing.
  if (callback) callback->request_refresh();
}

}  // namespace navero_edit
