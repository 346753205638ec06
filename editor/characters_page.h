// The characters page: the 63 character status records of the selected save slot.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "editor/form.h"
#include "editor/gui.h"
#include "editor/page.h"
#include "foundation/bitmap.h"
#include "game/data.h"
#include "game/save_layout.h"
#include "gui/box.h"
#include "gui/image.h"
#include "gui/region.h"
#include "gui/text.h"

namespace navero_edit {

class characters : public gui_page_t {
 public:
  static constexpr int record_count = save::characters.count;
  static constexpr int status_offset = int(save::characters.offset);  // first record in the slot
  static constexpr int record_bytes = int(save::characters.bytes);

  characters(gui_t::callback_interface_t* callback, data_t* data);
  ~characters() override = default;
  void on_data_loaded() override;
  void build(qo::gui::element_container_t* container) override;
  void refresh() override;

  void on_field(qo::gui::element_t* source, int code);
  void on_equipment(qo::gui::element_t* source, int code);

  struct list_item_t {
    qo::gui::region_t* region = nullptr;
    qo::gui::text_t* name = nullptr;
    qo::gui::box_t* trust = nullptr;
    qo::gui::box_t* backdrop = nullptr;  // black behind the selected name
  };

  // Every field's elements.
  struct form_t {
    qo::gui::text_t* name = nullptr;
    numeric_t index;
    qo::gui::text_t* class_name = nullptr;
    numeric_pair_t health, energy;
    numeric_t exp_needed, level, familiarity, intelligence, speed, luck, defense, resist, power;
    qo::gui::text_t* equipment_heading = nullptr;
    std::array<qo::gui::text_t*, 5> equipment{};
    std::array<qo::gui::dropbox_t*, 5> equipment_box{};
    qo::gui::text_t* home = nullptr;
    qo::gui::text_t* location = nullptr;
    qo::gui::text_t* loc_unk = nullptr;
    qo::gui::text_t* with = nullptr;
    numeric_t ai_command;
    std::array<numeric_t, 3> ai;
    numeric_t congeniality;
    qo::gui::text_t* personality = nullptr;
    std::array<qo::gui::text_t*, 2> personality_label{};
    std::array<qo::gui::text_t*, 2> personality_value{};
    qo::gui::text_t* pers_unk = nullptr;
    qo::gui::text_t* skills[2][3] = {};
    qo::gui::text_t* magic_heading = nullptr;
    qo::gui::text_t* magic[5][3] = {};
    qo::gui::region_t* magic_toggle[5][3] = {};
  };

  qo::gui::notifier_fp_t<characters> field_notifier;
  qo::gui::notifier_fp_t<characters> equipment_notifier;
  data_t* data;
  gui_t::callback_interface_t* callback;  // kept; edits refresh the page directly
  qo::gui::element_container_t* container = nullptr;
  qo::gui::region_t* list = nullptr;
  qo::gui::image_t* portrait = nullptr;
  std::array<list_item_t, record_count> items{};
  int selected = 0;
  form_t form;
  bool names_stale = true;
  int list_selected_ = -1;  // the selection the list's colours were made for

 private:
  std::uint8_t* record(int i);
  void refresh_list(const std::uint8_t* slot);
  void refresh_location(const std::uint8_t* slot, const std::uint8_t* r);
  void refresh_ai(const std::uint8_t* r);
  void refresh_magic(int type, const std::uint8_t* r);
  void refresh_portrait(int type);
  void refresh_rom_texts(int type, std::uint8_t skills, std::uint8_t personality, std::uint8_t home);
  // The element id of a form field bound to a layout field.
  int bind(const save_field_t& field);

  std::vector<save_field_t> bound_;  // by element id
  qo::bitmap_t portrait_bitmap_;     // the catalogue picture as 32-bit colours
  // The record bytes the list shows (character, health, maximum, familiarity) as last shown:
  // an undo or another slot changes them without an edit of this page.
  std::array<std::uint8_t, record_count * 6> list_bytes_{};
};

}  // namespace navero_edit
