// The status page: date, party, gold, inventories and game flags of the selected save slot.
#pragma once
#include <array>
#include <string>

#include "editor/form.h"
#include "editor/gui.h"
#include "editor/page.h"
#include "game/save_layout.h"

namespace navero_edit {

// The text of a slot's date bytes (year, month, day), e.g. "March 3rd 1580".
std::string date_text(const std::uint8_t* date);

class status : public gui_page_t {
 public:
  status(gui_t::callback_interface_t* callback, data_t* data);
  ~status() override = default;

  void on_data_loaded() override;
  void build(qo::gui::element_container_t* container) override;
  void refresh() override;

  void refresh_inventory();
  void on_status_event(qo::gui::element_t* source, int code);
  void on_gold(qo::gui::element_t* source, int code);

  static constexpr int item_count = save::inventory_slots;
  static constexpr int flag_count = int(save::flags.count);

  qo::gui::notifier_fp_t<status> notifier;
  qo::gui::notifier_fp_t<status> gold_notifier;
  data_t* data = nullptr;
  gui_t::callback_interface_t* callback = nullptr;
  qo::gui::element_container_t* container = nullptr;

  form_layout form;
  qo::gui::text_t* date = nullptr;
  qo::gui::text_t* party = nullptr;
  numeric_t gold;
  qo::gui::text_t* inventory_heading = nullptr;
  qo::gui::slider_t* member = nullptr;
  std::array<qo::gui::text_t*, item_count> item_texts{};
  std::array<qo::gui::dropbox_t*, item_count> items{};
  qo::gui::text_t* flags_heading = nullptr;
  std::array<numeric_t, flag_count> flags;

 private:
  void show_item(int k, std::uint8_t b);
};

}  // namespace navero_edit
