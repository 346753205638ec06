// The bitmaps page: the catalogue browser and the raw tile viewer with its palette settings.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/form.h"
#include "editor/gui.h"
#include "editor/page.h"
#include "editor/raw_view.h"
#include "foundation/bitmap.h"
#include "graphics/palette.h"
#include "gui/image.h"

namespace navero_edit {

class tiled_box_t;

class bitmaps : public gui_page_t {
 public:
  // Control ids; the handler dispatches on them.
  enum control_id_t : int {
    id_entry = 0,  // "Bitmap menu" and "Bitmap index"
    id_tile_address_field = 1,
    id_tile_address = 2,
    id_tile_offset = 3,
    id_tile_index = 4,
    id_planes = 5,
    id_width = 6,
    id_height = 7,
    id_palette_address_field = 8,
    id_palette_address = 9,
    id_palette_offset = 10,
    id_palette_index = 11,
    id_odd = 12,
    id_endian = 13,
    id_channel_order = 14,
    id_background_tile = 15,
    id_frame = 16,
  };

  bitmaps(gui_t::callback_interface_t* callback, data_t* data);
  ~bitmaps() override;

  void on_data_loaded() override;
  void build(qo::gui::element_container_t* container) override;
  void refresh() override;
  void on_event(qo::gui::element_t* source, int code);

  // Keys (toolkit key codes) of the page while it is shown: Ctrl+E saves the picture, Ctrl+I
  // imports one into the catalogue entry shown;
  // Page Up/Down, Up/Down, Left/Right and Home move the raw view's first tile. True when taken.
  bool on_key(int key, bool ctrl, bool shift, bool alt) override;
  // Asks for a file and saves the picture shown (PNG or BMP by its extension);
  // true when a file was written. Failures are printed on the console.
  bool save_picture_dialog();
  // Asks for a PNG or BMP file and imports it into the catalogue entry shown, in the ROM
  // image in memory; true when imported. Failures are printed and change nothing.
  bool import_picture_dialog();

  // The settings the sliders hold now.
  raw_settings_t raw_settings() const;
  // The picture area shows this (a catalogue entry or the raw bitmap); null at first.
  const qo::bitmap_t* shown() const { return current; }

  qo::gui::notifier_fp_t<bitmaps> notifier;
  gui_t::callback_interface_t* callback = nullptr;
  data_t* data = nullptr;
  qo::gui::element_container_t* container = nullptr;
  qo::gui::text_t* menu_value = nullptr;
  qo::gui::dropbox_t* menu = nullptr;
  std::string menu_description;  // sized from the text: any catalogue fits
  qo::gui::slider_t* index_slider = nullptr;
  qo::gui::text_t* tile_heading = nullptr;
  qo::gui::slider_t* tile_address = nullptr;
  qo::gui::slider_t* tile_offset = nullptr;
  qo::gui::slider_t* tile_index = nullptr;
  qo::gui::slider_t* tile_width = nullptr;
  qo::gui::slider_t* tile_height = nullptr;
  qo::gui::slider_t* tile_planes = nullptr;
  numeric_t tile_address_field;
  qo::gui::text_t* palette_heading = nullptr;
  qo::gui::slider_t* palette_address = nullptr;
  qo::gui::slider_t* palette_offset = nullptr;
  qo::gui::slider_t* palette_index = nullptr;
  qo::gui::slider_t* palette_odd = nullptr;
  qo::gui::slider_t* palette_endian = nullptr;
  qo::gui::slider_t* palette_order = nullptr;
  std::vector<qo::gui::box_t*> swatches;
  numeric_t palette_address_field;
  qo::gui::text_t* background_heading = nullptr;
  numeric_t frame_field, tile_field;
  qo::bitmap_t raw;
  const qo::bitmap_t* current = nullptr;
  qo::gfx::palette256_t working_palette{};

  // Beyond the described members: the picture area's elements and what they show.
  qo::gui::box_t* pane = nullptr;
  qo::gui::image_t* image = nullptr;
  qo::gui::image_t* bg_image = nullptr;
  tiled_box_t* tiled_box = nullptr;

 private:
  form_layout form;
  bool picture_changed_ = false;  // the image element needs a fresh copy
  int shown_planes_ = 4;          // planes of the last handler run
  std::string rom_placed_;        // the ROM whose raw view was put at its graphics

  std::int32_t rom_size() const;
  std::span<const std::uint8_t> rom() const;
  void update_ranges();
  void show_entry(float value);
  void draw_raw();
  void show_slider_texts();
  void show_field(numeric_t& field, std::int64_t value);
  void refresh_background();
  void place_picture();
  // The catalogue number of the entry shown, or -1 (the raw view or nothing).
  std::int32_t shown_entry() const;
};

}  // namespace navero_edit
