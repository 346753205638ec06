// The item option text behind the editor's item dropboxes.
#include "game/data.h"
#include "game/game_tables.h"

namespace navero_edit {

namespace {

constexpr int equipment_count = 95;
constexpr int column_entries = 16;  // entries before a column break

struct group_writer_t {
  std::string& text;
  int& next;
  int entries = 0;
  int since_break = 0;

  void add(image_t image, int index) {
    if (entries > 0) text += ',';
    if (since_break == column_entries) {
      text += "[n]";
      since_break = 0;
    }
    text += item_name(image, index);
    if (index != next) {
      text += '=';
      text += std::to_string(index);
      next = index;
    }
    ++next;
    ++entries;
    ++since_break;
  }
};

}  // namespace

void data_t::build_item_options(image_t image) {
  item_options.clear();
  item_options.reserve(slot_bytes);
  item_options += "-=255,";
  if (image.empty()) {
    item_options += "0,";
    return;
  }
  // `next` is the value the option syntax gives the next entry when none is written.
  int next = 0;
  static constexpr const char* group_names[] = {"Helmet", "Armor", "Weapon", "Ranged", "Charm"};
  for (int type = 0; type < 5; ++type) {
    item_options += group_names[type];
    item_options += '{';
    group_writer_t group{item_options, next};
    for (int i = 0; i < equipment_count; ++i) {
      if (read_equipment(image, i).type == type) group.add(image, i);
    }
    item_options += '}';
  }
  item_options += "Item{";
  group_writer_t group{item_options, next};
  for (int i = equipment_count; i < tables::items.count; ++i) group.add(image, i);
  item_options += '}';
  // The text lives in a 4096-byte buffer with its zero byte.
  if (item_options.size() >= slot_bytes) item_options.resize(slot_bytes - 1);
}

}  // namespace navero_edit
