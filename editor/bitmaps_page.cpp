// The bitmaps page.
//
// Sections: construction and build; ranges; the handler; the raw view; refresh and the
// picture area; keys, saving and importing.
#include "editor/bitmaps_page.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "editor/bitmap_menu.h"
#include "editor/picture_file.h"
#include "editor/tiled_box.h"
#include "editor/user_report.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "gui/window.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace navero_edit {

namespace gui = qo::gui;
namespace platform = qo::platform;

namespace {

// Where the raw view starts: the game's graphics. The address range itself starts at 0, so
// every byte of the ROM can be viewed as tiles.
constexpr std::int32_t first_graphics = 0x64100;
// Fixed upper bounds for the palette address slider and field, set by update_ranges whatever the
// ROM size.
constexpr float palette_address_max = 12807;
constexpr float palette_field_max = 409824;

// Where a picture lands in the pane: rounded up to the 8-pixel grid.
int grid(int v) { return (v + 7) / 8 * 8; }

// Unpacks ARGB with alpha in the top byte, scaling each channel to 0..1: 0xFF8000FF gives r 0.502,
// g 0, b 1, a 1.
gui::colour_t colour_of(std::uint32_t c) {
  return {float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float(c & 0xFF) / 255, float(c >> 24) / 255};
}

// Sign, then the magnitude in lowercase hex with no prefix: -255 gives "-ff".
std::string hex_text(std::int64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, v < 0 ? "-%" PRIx64 : "%" PRIx64, std::uint64_t(v < 0 ? -v : v));
  return buffer;
}

// Skips set_text when the text is unchanged, and tolerates a null text element.
void set_text_if_changed(gui::text_t* t, const std::string& text) {
  if (t && t->full_text != text) t->set_text(text);
}

// A missing control reads as 0. Slider values are floats truncated to int.
int value_of(const gui::control_t* c) { return c ? int(c->value) : 0; }

// The toolkit root an element belongs to.
gui::window_t* root_of(gui::element_t* e) {
  while (e && e->parent) e = e->parent;
  // Walks up to the topmost element and returns its sink as a toolkit window, or nullptr if it is
  // not one.
  return e ? dynamic_cast<gui::window_t*>(e->sink) : nullptr;
}

}  // namespace

// --- construction and build -----------------------------------------------------------

bitmaps::bitmaps(gui_t::callback_interface_t* callback_, data_t* data_) : callback(callback_), data(data_) {
  // Every control below reports through notifier, so all changes arrive in on_event.
  notifier.bind(this, &bitmaps::on_event);
  working_palette = qo::gfx::working_palette();
}

bitmaps::~bitmaps() = default;

// The container is stored even when null; on_key tests it before acting.
void bitmaps::build(gui::element_container_t* c) {
  container = c;
  if (!c) return;
  form.row_height = 14;
  form.label_width = 80;
  form.field_width = 96;
  form.gap = 4;
  form.framed = false;

  // The picture area.
  const int cw = c->rect.width(), ch = c->rect.height();
  // A 256-pixel picture area plus an 8-pixel margin, centred and shifted 92 pixels right of
  // centre. A 640-wide container gives left = 192 + 92 = 284.
  const int left = (cw - 256) / 2 + 92, top = (ch - 256) / 2 - 4;
  pane = new gui::box_t({left, top, left + 264, top + 264});
  pane->name = "image pane";
  pane->colour = {0.2f, 0.2f, 0.2f, 1};
  c->add_child(pane);
  // The picture sits in the container on layer 2, over the pane's rect rather than inside it. The
  // tiled background lives inside the pane at local coordinates, and the frame box reaches 4
  // pixels past each pane edge.
  image = new gui::image_t({left, top, left + 264, top + 264});
  image->name = "image";
  image->layer = 2;
  c->add_child(image);
  bg_image = new gui::image_t({0, 0, 264, 264});
  bg_image->name = "bg image";
  bg_image->tile = true;
  bg_image->blend = true;
  bg_image->layer = 0;
  pane->add_child(bg_image);
  tiled_box = new tiled_box_t({-4, -4, 268, 268});
  tiled_box->blend = true;
  pane->add_child(tiled_box);

  // The rows.
  const int x = 8;
  // Rows step down 14 pixels, matching row_height.
  menu = add_choice(menu_value, form, c, x, 22, "Bitmap menu", &notifier, id_entry);
  add_slider(index_slider, form, c, x, 36, "Bitmap index", &notifier, id_entry, "");
  add_heading(tile_heading, form, c, x, 64, "-------- Tile --------");
  add_slider(tile_index, form, c, x, 78, "Index", &notifier, id_tile_index, "0");
  add_slider(tile_address, form, c, x, 92, "Address", &notifier, id_tile_address, "0");
  add_slider(tile_offset, form, c, x, 106, "Offset", &notifier, id_tile_offset, "0");
  add_slider(tile_width, form, c, x, 120, "Width", &notifier, id_width, "3");
  add_slider(tile_height, form, c, x, 134, "Height", &notifier, id_height, "12");
  add_slider(tile_planes, form, c, x, 148, "Planes", &notifier, id_planes, "4");
  // The address fields show and accept hexadecimal.
  tile_address_field.format = "%x";
  tile_address_field.base = 16;
  tile_address_field.owner = &notifier;
  add_number(tile_address_field, form, c, x, 162, {"Address", 0, 1, 0, true, id_tile_address_field});
  add_heading(palette_heading, form, c, x, 190, "-------- Palette --------");
  add_slider(palette_index, form, c, x, 204, "Index", &notifier, id_palette_index, "0");
  add_slider(palette_address, form, c, x, 218, "Address", &notifier, id_palette_address, "0");
  add_slider(palette_offset, form, c, x, 232, "Offset", &notifier, id_palette_offset, "0");
  add_slider(palette_odd, form, c, x, 246, "Odd", &notifier, id_odd, "0");
  add_slider(palette_endian, form, c, x, 260, "Endian", &notifier, id_endian, "0");
  add_slider(palette_order, form, c, x, 274, "RGB", &notifier, id_channel_order, "BGR");
  add_swatches(swatches, form, c, x, 288, "Content");
  palette_address_field.format = "%x";
  palette_address_field.base = 16;
  palette_address_field.owner = &notifier;
  add_number(palette_address_field, form, c, x, 302, {"Address", 0, 1, 0, true, id_palette_address_field});

  // A copy of the layout with narrower columns for the second column at x 208.
  form_layout second = form;
  second.label_width = 30;
  second.field_width = 30;
  add_heading(background_heading, second, c, 208, 8, "BG options");
  frame_field.owner = &notifier;
  add_number(frame_field, second, c, 208, 22, {"Frame", 0, 16, 0, true, id_frame});
  tile_field.owner = &notifier;
  add_number(tile_field, second, c, 208, 36, {"Tile", 0, 16, 0, true, id_background_tile});

  // Ranges and start values.
  struct start_t {
    gui::slider_t* slider;
    float minimum, maximum, value;
  };
  // Tile counts and addresses are in tiles, and offsets in bytes (±31 tile, ±15 palette). The
  // index and address ranges are placeholders that refresh and update_ranges replace once data is
  // loaded. Starting size: 3 × 12 tiles of 4 planes.
  const start_t starts[] = {
      {index_slider, 0, 0, 0},      {tile_address, 0, 1, 0},    {tile_offset, -31, 31, 0}, {tile_index, 0, 128, 0},
      {tile_planes, 1, 8, 4},       {tile_width, 1, 32, 3},     {tile_height, 1, 32, 12},  {palette_address, 0, 1, 0},
      {palette_offset, -15, 15, 0}, {palette_index, 0, 256, 0}, {palette_odd, 0, 1, 0},    {palette_endian, 0, 1, 0},
      {palette_order, 0, 1, 0},
  };
  // Null sliders are skipped.
  for (const start_t& s : starts) {
    if (!s.slider) continue;
    s.slider->set_integer(true);
    s.slider->set_range(s.minimum, s.maximum);
    s.slider->set_default(s.value);
    s.slider->set_value(s.value);
  }
  // The menu stays empty until refresh builds its description from a catalogue.
  if (menu) menu->set_range(0, 0);
  set_number(frame_field, 0);
  set_number(tile_field, 0);
  // Matches the planes start value, because on_event uses it as the previous tile size.
  shown_planes_ = 4;
  show_slider_texts();
}

// Ranges are updated first, so the start address set below falls within the new ROM's range.
void bitmaps::on_data_loaded() {
  update_ranges();
  const std::int32_t s = rom_size();
  // The ROM counts as new when its path and file differ from the ones the raw view was last placed
  // for.
  const bool new_rom = s > 0 && rom_placed_ != data->rom_path + data->rom_file;
  if (new_rom) {
    // A newly loaded ROM starts the raw view at its graphics.
    rom_placed_ = data->rom_path + data->rom_file;
    // t is the bytes per tile (planes × 8). At 4 planes the start is 0x64100 / 32 = 12808 tiles.
    const std::int32_t t = std::max(1, value_of(tile_planes)) * 8;
    tile_address->set_value(float(std::min(s, first_graphics) / t));
    tile_offset->set_value(0);
  }
  show_slider_texts();
  // The picture area and the palette show what the controls say from the first visit on; a
  // catalogue picture in view stays across slot changes.
  if (new_rom || !current || current == &raw) draw_raw();
  refresh();
}

// --- ranges ---------------------------------------------------------------------------

std::int32_t bitmaps::rom_size() const { return data && data->rom_loaded() ? data->rom_size : 0; }

// Empty without data.
std::span<const std::uint8_t> bitmaps::rom() const {
  return data ? std::span<const std::uint8_t>(data->image()) : std::span<const std::uint8_t>();
}

// Needs both address sliders built; before build it does nothing.
void bitmaps::update_ranges() {
  if (!tile_address || !palette_address) return;
  const std::int32_t s = rom_size(), t = std::max(1, value_of(tile_planes)) * 8;
  // high is raised to low when it is smaller, so a ROM shorter than a tile cannot invert the
  // range. Setting the value again applies it against the new range.
  auto range = [](gui::control_t* c, float low, float high) {
    c->set_range(low, std::max(low, high));
    c->set_value(c->value);
  };
  // A field whose value the new range moved shows the new value (an empty box too).
  auto field_range = [](numeric_t& n, float low, float high) {
    if (!n.region || !n.box) return;
    const float before = n.region->value;
    n.region->set_range(low, std::max(low, high));
    n.region->set_value(before);
    if (n.region->value != before || n.box->plain_text.empty()) set_number(n, n.region->value);
  };
  // The slider counts in tiles up to the last whole tile, and the field counts in bytes. A 1 MiB
  // ROM at 4 planes gives 0..32767 tiles and 0..1048544 bytes.
  if (s > 0) {
    range(tile_address, 0, float((s - t) / t));
    field_range(tile_address_field, 0, float(s - t));
  } else {
    // Without a ROM both get small placeholder ranges.
    range(tile_address, 0, 1);
    field_range(tile_address_field, 0, float(t));
  }
  range(palette_address, 0, palette_address_max);
  field_range(palette_address_field, 0, palette_field_max);
}

// --- the handler ------------------------------------------------------------------------

void bitmaps::on_event(gui::element_t* source, int) {
  // Only controls carry an id to dispatch on.
  auto* control = dynamic_cast<gui::control_t*>(source);
  if (!control) return;
  // The planes change keeps the same byte in view: it needs the address from before
  // the ranges follow the new tile size.
  const std::int64_t old_address = value_of(tile_address);
  // shown_planes_ still holds the planes value from the previous event.
  const int old_planes = shown_planes_;
  update_ranges();
  // t is the tile size under the planes value now in force.
  const std::int64_t s = rom_size(), t = std::int64_t(value_of(tile_planes)) * 8;
  switch (control->id) {
    case id_entry: show_entry(control->value); break;
    // Splits a byte address into tile and byte offset. Address $1234 (4660) at t = 32 gives tile
    // 145, offset 20.
    case id_tile_address_field: {
      const std::int64_t a = std::int64_t(control->value);
      tile_address->set_value(float(a / t));
      tile_offset->set_value(float(a % t));
      break;
    }
    case id_tile_offset:
    case id_width:
    case id_height: {
      // In tiles of the planes in force (32 bytes is only the 4-plane size): with fewer
      // planes the end of the image stays reachable, with more no grid starts past it.
      const std::int64_t w = value_of(tile_width), h = value_of(tile_height), o = value_of(tile_offset);
      // The highest start tile from which a w × h grid, shifted by o bytes, still ends inside the
      // ROM. A 1 MiB ROM with a 3 × 12 grid of 32-byte tiles gives (1048576 - 1152) / 32 = 32732.
      tile_address->set_range(0, float(std::max<std::int64_t>(0, (s - w * h * t - o) / t)));
      tile_address->set_value(tile_address->value);
      break;
    }
    case id_planes:
      // The old tile number goes back to bytes at the old size, then forward at the new size: tile
      // 100 at 4 planes is byte 3200, which is tile 200 at 2 planes.
      tile_address->set_range(tile_address->minimum, float(std::max<std::int64_t>(0, s / t)));
      tile_address->set_value(float(old_address * old_planes * 8 / t));
      break;
    case id_palette_address_field: {
      const std::int64_t b = std::int64_t(control->value);
      // Splits a byte address into a 32-byte block (plus one) and a two-byte entry within it. $44
      // gives 3 and offset 2.
      palette_address->set_value(float(b / 32 + 1));
      palette_offset->set_value(float((b / 2) % 16));
      break;
    }
    default: break;
  }
  // Remembered so the next planes change can convert from this size.
  shown_planes_ = value_of(tile_planes);
  show_slider_texts();
  // Choosing an entry shows a catalogue picture. Every other control redraws the raw view, which
  // makes it current again.
  if (control->id != id_entry) draw_raw();
  refresh();
}

// Both the index slider and the menu route here.
void bitmaps::show_entry(float value) {
  const bitmaps_t* catalogue = data ? data->catalogue.get() : nullptr;
  if (!catalogue || catalogue->count <= 0) return;
  // The dropbox's range reaches one past the last entry, and a note item of a big
  // group carries an arbitrary number: neither shows anything.
  const qo::bitmap_t* entry = catalogue->at(std::int32_t(value));
  if (!entry) return;
  current = entry;
  // Makes the next place_picture copy the new picture in.
  picture_changed_ = true;
  const std::string name = entry->name() ? entry->name() : "";
  // Keeps the slider label and the menu text showing the same entry.
  set_text_if_changed(index_slider->label, name);
  set_text_if_changed(menu_value, name);
  index_slider->set_value(value);
  if (menu) menu->set_value(value);
}

// Numeric sliders show their value as text; the channel-order slider shows BGR or RGB instead.
void bitmaps::show_slider_texts() {
  gui::slider_t* numbered[] = {tile_index,    tile_address,    tile_offset,    tile_width,  tile_height,   tile_planes,
                               palette_index, palette_address, palette_offset, palette_odd, palette_endian};
  for (gui::slider_t* s : numbered)
    if (s) set_text_if_changed(s->label, format_number("%i", s->value));
  if (palette_order) set_text_if_changed(palette_order->label, value_of(palette_order) == 0 ? "BGR" : "RGB");
}

// Shows the value itself even where the field's range would clamp it.
void bitmaps::show_field(numeric_t& field, std::int64_t value) {
  // When set_number's range clamps the value, the box text is overwritten with the true hex value,
  // so an out-of-range address still reads correctly.
  set_number(field, float(value));
  if (field.box && std::int64_t(field.region->value) != value) set_text_if_changed(field.box, hex_text(value));
}

// --- the raw view -----------------------------------------------------------------------

raw_settings_t bitmaps::raw_settings() const {
  // A snapshot of every tile and palette control, used both to draw and to name the raw view.
  raw_settings_t s;
  s.index = value_of(tile_index);
  s.address = value_of(tile_address);
  s.offset = value_of(tile_offset);
  s.width = value_of(tile_width);
  s.height = value_of(tile_height);
  s.planes = value_of(tile_planes);
  s.palette_index = value_of(palette_index);
  s.palette_address = value_of(palette_address);
  s.palette_offset = value_of(palette_offset);
  s.odd = value_of(palette_odd);
  s.endian = value_of(palette_endian);
  s.rgb = value_of(palette_order);
  return s;
}

void bitmaps::draw_raw() {
  if (!data || !data->rom_loaded()) return;
  const raw_settings_t s = raw_settings();
  const std::span<const std::uint8_t> image_bytes = rom();
  // The palette is computed first, so the swatches and the picture use the same colours.
  working_palette = raw_palette(image_bytes, s);
  // When the settings yield no palette address, the field reads "grayscale".
  if (const auto c = raw_palette_address(s, image_bytes.size())) show_field(palette_address_field, *c);
  else if (palette_address_field.box) set_text_if_changed(palette_address_field.box, "grayscale");
  // At most 16 swatches, and only those whose colour changed are invalidated.
  for (std::size_t i = 0; i < swatches.size() && i < 16; ++i) {
    const gui::colour_t c = colour_of(working_palette[i]);
    gui::box_t* b = swatches[i];
    if (b->colour.r != c.r || b->colour.g != c.g || b->colour.b != c.b || b->colour.a != c.a) {
      b->colour = c;
      b->invalidate();
    }
  }
  // If drawing fails, the previous picture and the tile address field stay as they were.
  if (!draw_raw_view(image_bytes, s, working_palette, raw)) return;
  current = &raw;
  picture_changed_ = true;
  show_field(tile_address_field, raw_tile_address(s));
}

// --- refresh and the picture area ---------------------------------------------------------

void bitmaps::refresh() {
  const bitmaps_t* catalogue = data ? data->catalogue.get() : nullptr;
  const bool entries = catalogue && catalogue->count > 0;
  // The background and frame depend on catalogue entries, so they are skipped without a catalogue.
  if (entries) refresh_background();
  if (current) place_picture();
  // With neither a ROM nor entries, both entry controls are emptied.
  if (!rom_size() && !entries) {
    if (index_slider) index_slider->set_range(0, 0);
    if (menu) menu->set_range(0, 0);
    return;
  }
  // The menu description is built only while it is still empty, so it stays as it is once set.
  if (!entries || !menu || !menu->description.empty()) return;
  // The slider covers entries 0..count-1, and the menu reaches one past them.
  index_slider->set_range(0, float(catalogue->count - 1));
  menu->set_range(0, float(catalogue->count));
  menu_description = bitmap_menu_description(*catalogue);
  menu->set_description(menu_description);
  index_slider->set_value(0);
}

// A tile value t of 1 or more picks entry "ts.background" + t - 1: with that name at entry 500, t
// = 3 gives entry 502. Zero or a missing name gives no background.
void bitmaps::refresh_background() {
  const bitmaps_t& catalogue = *data->catalogue;
  if (bg_image) {
    const int t = value_of(tile_field.region);
    const qo::bitmap_t* b = nullptr;
    if (t >= 1) {
      const std::int32_t n = catalogue["ts.background"];
      if (n >= 0) b = catalogue.at(n + t - 1);
    }
    if (bg_image->bitmap != b) {
      bg_image->bitmap = b;
      bg_image->invalidate();
    }
  }
  if (tiled_box) {
    const int style = value_of(frame_field.region);
    static constexpr const char* series[] = {"bingo.frame.0", "ts.frame2.0", "ts.frame1.0"};
    // Frame styles 1 to 3 map to the three series' first entries; any other style passes -1.
    const std::int32_t first = style >= 1 && style <= 3 ? catalogue[series[style - 1]] : -1;
    tiled_box->set_frame(catalogue, first, style);
  }
}

// Runs only after a picture change, and clears the flag so repeated refreshes do not copy it
// again.
void bitmaps::place_picture() {
  if (!image || !pane || !picture_changed_) return;
  picture_changed_ = false;
  // Offsets are snapped up to the 8-pixel grid: a 100-wide picture in the 264-wide pane gives dx
  // 82, placed at 88. A picture wider than the pane can give a small negative dx such as -10,
  // which rounds to 0 (the left edge).
  const int dx = (pane->rect.width() - current->width) / 2, dy = (pane->rect.height() - current->height) / 2;
  const qo::rect_t<int> r{pane->rect.left + grid(dx), pane->rect.top + grid(dy),
                          pane->rect.left + grid(dx) + current->width, pane->rect.top + grid(dy) + current->height};
  // One managed image under a fixed name is shared for whatever is shown, and the current
  // picture's pixels are copied into it.
  gui::image_bitmap_t* managed =
      gui::image_manager().get_image(gui::image_bitmap_t("image_pane.argb", current->width, current->height), false);
  managed->bitmap.copy_from(*current);
  // The old rect is invalidated before the image moves, so the area it leaves is repainted.
  if (image->sink) image->sink->invalidate_rect(image->rect);
  image->rect = r;
  image->managed = managed;
  image->bitmap = nullptr;
  // Blending is used only for pictures that have a palette.
  image->blend = !current->palette.empty();
  image->invalidate();
}

// --- keys, saving and importing ------------------------------------------------------------

bool bitmaps::on_key(int key, bool ctrl, bool shift, bool alt) {
  // A hidden page or any Alt chord leaves the key unhandled.
  if (!container || !container->visible || alt) return false;
  if (ctrl) {
    if (shift || (key != 'E' && key != 'I')) return false;
    key == 'E' ? save_picture_dialog() : import_picture_dialog();
    return true;
  }
  // Navigation keys need a loaded ROM.
  if (!tile_address || !data || !data->rom_loaded()) return false;
  const int w = value_of(tile_width), h = value_of(tile_height);
  float to = tile_address->value;
  switch (key) {
    // Moves are in tiles: a page is a whole w × h grid (36 at 3 × 12), up and down are one row of
    // w, left and right one tile, and Home goes to the range minimum.
    case platform::key_page_up: to -= float(w * h); break;
    case platform::key_page_down: to += float(w * h); break;
    case platform::key_up: to -= float(w); break;
    case platform::key_down: to += float(w); break;
    case platform::key_left: to -= 1; break;
    case platform::key_right: to += 1; break;
    case platform::key_home: to = tile_address->minimum; break;
    default: return false;
  }
  // As if the slider had been moved there.
  tile_address->input_value(to);
  return true;
}

bool bitmaps::save_picture_dialog() {
  if (!current) {
    report_failure("can't save picture: no picture shown\n\n");
    return false;
  }
  // The file dialog needs the top-level platform window behind the toolkit root.
  gui::window_t* root = root_of(container);
  platform::window_t* top = root && root->surface() ? root->surface()->top_level() : nullptr;
  if (!top) return false;
  std::string name;
  // The raw view is named by its start address: a start of 0x64100 gives "raw_64100.png".
  if (current == &raw) name = "raw_" + hex_text(raw_start_address(raw_settings(), rom().size())) + ".png";
  else name = qo::safe_file_name(current->name() ? current->name() : "picture") + ".png";
  if (!top->file_dialog(true, "Save picture", "Pictures\t*.png;*.bmp\tPNG\t*.png\tBMP\t*.bmp\t", name)) return false;
  const qo::write_result_t result = save_picture(*current, name);
  if (!result) {
    report_failure("can't save picture " + name + ": " + result.message + "\n\n");
    return false;
  }
  qo::print("saved picture %s\n\n", name.c_str());
  return true;
}

// Finds the current picture's entry by pointer comparison, giving -1 for the raw view or when
// nothing is shown.
std::int32_t bitmaps::shown_entry() const {
  const bitmaps_t* catalogue = data ? data->catalogue.get() : nullptr;
  if (!catalogue || !current || current == &raw) return -1;
  for (std::int32_t i = 0; i < catalogue->count; ++i)
    if (catalogue->at(i) == current) return i;
  return -1;
}

bool bitmaps::import_picture_dialog() {
  const std::int32_t entry = shown_entry();
  // Import replaces a catalogue entry, so it needs one shown and a callback to do the work.
  if (!callback || entry < 0 || !data || !data->rom_loaded()) {
    report_failure("can't import picture: no catalogue entry shown\n\n");
    return false;
  }
  gui::window_t* r = root_of(container);
  platform::window_t* top = r && r->surface() ? r->surface()->top_level() : nullptr;
  if (!top) return false;
  std::string name = qo::safe_file_name(current->name() ? current->name() : "picture") + ".png";
  if (!top->file_dialog(false, "Import picture", "Pictures\t*.png;*.bmp\tPNG\t*.png\tBMP\t*.bmp\t", name)) return false;
  // When the import reports failure, the page returns without redrawing.
  if (!report(callback->import_picture(entry, name))) return false;
  // The entry changed in place: every element showing it draws it again.
  picture_changed_ = true;
  place_picture();
  // Redraws the whole window, not just the picture.
  r->full_redraw();
  return true;
}

}  // namespace navero_edit
