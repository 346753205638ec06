// The provinces page: the 30 province records of the selected save slot and the map coloured by ruler.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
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

struct relative_table_t;

class province : public gui_page_t {
 public:
  static constexpr int province_count = save::provinces.count;

  province(gui_t::callback_interface_t* callback, data_t* data);
  ~province() override = default;
  void on_data_loaded() override;
  void build(qo::gui::element_container_t* container) override;
  void refresh() override;

  void on_select(qo::gui::element_t* source, int code);
  void on_field(qo::gui::element_t* source, int code);
  void on_map_click(qo::gui::element_t* source, int code);

  void select_province(int index);
  void build_index_map();
  void paint_map();

  // The map region: remembers that a wheel turn, not a click, changed it.
  class map_region_t : public qo::gui::region_t {
   public:
    using region_t::region_t;
    bool wheel(qo::gui::gui_context_t& ctx, qo::point_t<int> mouse, float distance) override;
    bool turned = false;
  };

  struct list_item_t {
    qo::gui::region_t* region = nullptr;
    qo::gui::text_t* name = nullptr;
  };

  struct form_t {
    std::array<qo::gui::text_t*, 3> person{};
    std::array<numeric_t, 3> trust;
    qo::gui::text_t* ai_target = nullptr;
    qo::gui::dropbox_t* ai_target_box = nullptr;
    qo::gui::text_t* ai_algorithm = nullptr;
    qo::gui::dropbox_t* ai_algorithm_box = nullptr;
    qo::gui::text_t* ai_command = nullptr;
    qo::gui::dropbox_t* ai_command_box = nullptr;
    numeric_t ai_people, ai_unk;
    qo::gui::text_t* ruler = nullptr;
    qo::gui::dropbox_t* ruler_box = nullptr;
    qo::gui::text_t* daimyo = nullptr;
    qo::gui::dropbox_t* daimyo_box = nullptr;
    numeric_t gold, rice, generals, soldiers, training, arms;
  };

  qo::gui::notifier_fp_t<province> select_notifier;
  qo::gui::notifier_fp_t<province> field_notifier;
  qo::gui::notifier_fp_t<province> map_notifier;
  data_t* data;
  gui_t::callback_interface_t* callback;
  qo::gui::element_container_t* container = nullptr;
  qo::gui::region_t* list = nullptr;
  std::array<list_item_t, province_count> items{};
  qo::gui::text_t* title = nullptr;
  form_t form;
  int selected = -1;
  qo::bitmap_t map;        // the coloured map
  qo::bitmap_t highlight;  // the selected province over the map
  qo::bitmap_t index_map;  // province i's pixels hold i + 1
  bool map_stale = true;

  qo::gui::image_t* map_image = nullptr;
  qo::gui::image_t* highlight_image = nullptr;
  map_region_t* map_region = nullptr;

 private:
  std::uint8_t* record(int i);
  // The element id of a form field bound to a layout field.
  int bind(const save_field_t& field);
  std::vector<save_field_t> bound_;  // by element id
  // The covl7 string table of that name.
  static const relative_table_t* covl7_table(std::string_view name);
  // The catalogue's "map" picture, or null; a missing or odd one is logged once per data load.
  const qo::bitmap_t* map_picture();
  bool map_reported_ = false;
  std::int32_t reported_pictures_ = -1;
  // The rulers the map was painted for: an undo or another slot repaints it.
  std::array<int, province_count> painted_rulers_{};
};

}  // namespace navero_edit
