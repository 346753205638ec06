// The main window: construction, the frame loop, the fixed layout, tabs and status texts.
//
// Sections: construction; frame loop; layout; tabs; status.
#include "editor/gui.h"
#include "editor/command_table.h"

#include "editor/console_window.h"
#include "editor/pages.h"
#include "editor/slot_name.h"
#include "foundation/filedata.h"
#include "foundation/font.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "gui/box.h"
#include "gui/dropbox.h"
#include "gui/image.h"
#include "gui/text_metrics.h"
#include "platform/timeline.h"

namespace navero_edit {

namespace gui = qo::gui;
namespace platform = qo::platform;
using qo::rect_t;

namespace {

// Status colours: green when the data loaded, red when it is missing.
constexpr gui::colour_t red{1, 0.2509804f, 0.2509804f, 1};
constexpr gui::colour_t green{0.2509804f, 1, 0.2509804f, 1};
// A tab's index here is its button id and its page's index in pages, which on_tab relies on.
constexpr const char* tab_labels[] = {"Status", "Characters", "Provinces", "Bitmaps"};

// Alpha is scaled too: grey 0.5 scaled by 0.6 gives 0.3 in each channel, with alpha 0.6.
gui::colour_t scaled(const gui::colour_t& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

// --- construction ------------------------------------------------------------------------

void gui_t::callback_t::request_refresh() { owner->refresh_pages = true; }

gui_t::gui_t() : gui_t(initial_files_t{}) {}

gui_t::gui_t(const initial_files_t& files) : console(std::make_unique<console_window_t>()), session(files) {
  construct();
}

void gui_t::construct() {
  platform::mark_time("loaded");
  tab_notifier.bind(this, &gui_t::on_tab);
  command_notifier.bind(this, &gui_t::on_command);
  // The width adds a margin on each side of the page. The height stacks the top margin, tabs,
  // header, two more margins and the page.
  const int width = page_width + 2 * margin_x;
  const int height = margin_y + tab_height + header_height + 2 * margin_y + page_height;
  window = std::make_unique<platform::window_t>(
      platform::kind_main, "Navero Editor", rect_t<int>{0, 0, width, height}, nullptr,
      [this](platform::window_t& w, int event) { return on_window_event(w, event); });
  if (!window->create()) {
    qo::print("the editor window could not be opened\n");
    // With running false, the loop in run never ticks.
    window->running = false;
  }
  platform::mark_time("window");
  // Centred in the work area; a window larger than it keeps its top left corner inside.
  rect_t<int> outer = window->window_rect(), area = platform::work_area();
  if (area.empty()) area = window->parent_rect();
  // move takes a shift from the current corner, hence the minus outer.left. Example: an area 1920
  // wide from 0 and a window 800 wide gives left 560. A window 2000 wide gives max(0, -40) = 0.
  window->move({std::max(area.left, area.left + (area.width() - outer.width()) / 2) - outer.left,
                std::max(area.top, area.top + (area.height() - outer.height()) / 2) - outer.top});
  root = std::make_unique<gui::window_t>(window.get(), rect_t<int>{0, 0, width, height}, this, "navero edit");
  // The first tick then refreshes every page.
  refresh_pages = true;
  // Asked at the first frame, over the window.
  recovery_offer_pending = session.data().sram != nullptr;
  // Without a display the program ends: the edits the interval held back go to the copy first.
  platform::on_display_lost([this] { session.flush_recovery_copy(); });
}

gui_t::~gui_t() {
  // The display-lost callback captures this, so it is removed before any member goes.
  platform::on_display_lost(nullptr);
  // Pages hold pointers into the element tree: they go first, then the tree, then the window.
  pages.clear();
  root.reset();
  window.reset();
  platform::mark_time("gone");
}

// --- frame loop ----------------------------------------------------------------------------

void gui_t::run() {
  build_ui();
  root->surface()->show();
  window->bring_to_foreground();
  window->show();
  platform::mark_time("shown");
  while (window->running) tick();
}

// Input, update, draw, present, wait: the frame drawn shows what this step's input did.
void gui_t::tick() {
  window->pump();
  // Closing: no frame to draw and nothing to wait for.
  if (!window->running) return;
  // update_status clears data().changed, so the status is rebuilt once per change.
  if (data().changed) update_status();
  if (refresh_pages) {
    // The flag is cleared before refreshing, so a request made during a refresh through the
    // callback waits for the next frame.
    refresh_pages = false;
    for (auto& p : pages)
      if (p.page) p.page->refresh();
  }
  for (auto& p : pages)
    if (p.page) p.page->tick();
  track_edits();
  update_title();
  root->render();
  console->tick(window.get());
  // After the title and the first frame: a question at the start shows over a window that
  // shows its file.
  keep_recovery_copy();
  // Another frame is asked for while data changed, a refresh is pending, or either window has
  // something undrawn.
  if (data().changed || refresh_pages || root->needs_render() || console->needs_render()) platform::request_frame();
  platform::wait_frame();
}

// --- layout ----------------------------------------------------------------------------------

void gui_t::build_ui() {
  // Until built is set, show_rom_status and update_status return early, because the status texts
  // do not exist yet.
  if (built) return;
  built = true;
  const rect_t<int> client{0, 0, root->root().rect.width(), root->root().rect.height()};
  auto* background = new gui::box_t(client);
  background->name = "background";
  background->colour = gui::from_hls(0.5833333f, 0.2f, 0.2f, 1.0f);
  root->root().add_child(background);

  // Two rows and a gap fill the header.
  const int row = (header_height - gap_y) / 2;  // 30
  auto* menu =
      new gui::dropbox_t({margin_x, margin_y, margin_x + 120, margin_y + row}, &command_notifier, 2, menu_description);
  menu->name = "menu";
  menu->highlight_current = false;
  auto* face = new gui::button_t({0, 0, 120, row}, "Menu", nullptr, 0);
  // The face has no notifier; the dropbox beneath it handles the menu.
  face->mouse_enabled = false;  // the menu takes the clicks
  menu->add_child(face);
  background->add_child(menu);

  const int w10 = gui::text_width(qo::default_font(), "MMMMMMMMMM");
  // "Save 1" and "Save 2" get ten M widths plus 4; "Init" gets three times its own width plus 4.
  const int init_w = 3 * gui::text_width(qo::default_font(), "Init") + 4;
  const int slot_top = margin_y + row + gap_y;
  const char* slot_labels[] = {"Save 1", "Save 2", "Init"};
  const char* slot_names[] = {"save1", "save2", "saveinit"};
  int left = margin_x;
  for (int i = 0; i < 3; ++i) {
    const int w = i < 2 ? w10 + 4 : init_w;
    // The three slot buttons use consecutive command ids starting at slot_1.
    auto* b = new gui::button_t({left, slot_top, left + w, slot_top + row}, slot_labels[i], &command_notifier,
                                int(command_id_t::slot_1) + int(i));
    b->name = slot_names[i];
    b->bg->fill = false;
    b->bg->border = true;
    b->bg->border_style = 1;
    background->add_child(b);
    slot_buttons[i] = b;
    left += w + gap_x;
  }

  const int title_w = client.width() * 3 / 4;
  const int title_left = (client.width() - title_w) / 2;
  title = new gui::text_t({title_left, margin_y, title_left + title_w, margin_y + header_height}, "Navero Editor r4",
                          nullptr, 0);
  title->name = "title";
  // The 192-by-64 logo is centred across the title, in coordinates relative to the title.
  auto* logo = new gui::image_t({(title_w - 192) / 2, 0, (title_w - 192) / 2 + 192, 64});
  logo->name = "logo";
  logo->blend = true;
  title->add_child(logo);
  background->add_child(title);

  const int status_left = margin_x + 120 + gap_x;
  const int status_h = (header_height - 2 * gap_y - row) / 2;  // 13
  rom_status =
      new gui::text_t({status_left, margin_y, status_left + 80, margin_y + status_h}, "no ROM data", nullptr, 0);
  rom_status->name = "rom status";
  rom_status->text_colour = red;
  background->add_child(rom_status);
  const int sram_top = margin_y + status_h + gap_y;
  sram_status =
      new gui::text_t({status_left, sram_top, status_left + 80, sram_top + status_h}, "no SRAM data", nullptr, 0);
  sram_status->name = "sram status";
  sram_status->text_colour = red;
  background->add_child(sram_status);

  const int box_top = margin_y + header_height + tab_height + margin_y;
  const rect_t<int> page_rect{margin_x, box_top, client.width() - margin_x, box_top + page_height};
  auto* page_box = new gui::box_t(page_rect);
  page_box->name = "page box";
  page_box->shape = 1;
  page_box->fill_style = 5;
  const gui::colour_t grey{0.5f, 0.5f, 0.5f, 1};
  page_box->colour = grey;
  page_box->corners = {gui::pack(grey), gui::pack(grey), gui::pack(scaled(grey, 0.6f)), gui::pack(scaled(grey, 0.4f))};
  page_box->radii = {0, 12, 12, 12};
  background->add_child(page_box);

  const int count = int(std::size(tab_labels));
  const int radius = int(page_box->radii[0]);
  // Tabs share the page width minus two margins, the left corner radius and a 2-pixel gap between
  // each pair. The first tab starts one radius in from the page's left edge.
  const int tab_w = (page_rect.right - 2 * margin_x - page_rect.left - (2 * count - 2) - radius) / count;
  for (int i = 0; i < count; ++i) {
    const int tl = page_rect.left + radius + i * (tab_w + 2);
    auto* tab =
        new gui::button_t({tl, page_rect.top - tab_height, tl + tab_w, page_rect.top}, tab_labels[i], &tab_notifier, i);
    const float r = tab->corner_radius;
    tab->bg->radii = {r, r, 0, 0};
    tab->gloss->radii = {r, r, 0, 0};
    background->add_child(tab);
    // Every tab starts pressed; on_tab below leaves only the chosen one pressed.
    tab->set_pressed(true);
    auto* container = new gui::element_container_t({0, 0, page_rect.width(), page_rect.height()});
    container->name = tab_labels[i];
    page_box->add_child(container);
    page_entry entry;
    entry.page = make_page(tab_labels[i], &callback, &data());
    entry.tab = tab;
    entry.container = container;
    // make_page may give no page. The entry still keeps its tab and container, which on_tab uses,
    // while tick and refresh skip it.
    if (entry.page) entry.page->build(container);
    pages.push_back(std::move(entry));
  }
  // Shows the first page and hides the other containers.
  on_tab(pages.front().tab, 0);
}

// --- tabs ------------------------------------------------------------------------------------

void gui_t::on_tab(gui::element_t* source, int) {
  if (!source) return;
  // The tab's id picks the page. An id matching no index leaves every container hidden and every
  // tab unpressed.
  const int k = source->id;
  for (int i = 0; i < int(pages.size()); ++i) {
    page_entry& p = pages[std::size_t(i)];
    const bool chosen = i == k;
    // Only containers whose visibility changes are redrawn, along with their area of the window.
    if (p.container->visible != chosen) {
      p.container->set_visible(chosen);
      p.container->invalidate();
      root->invalidate_rect(p.container->rect);
    }
    p.tab->set_pressed(chosen);
    // The chosen tab's label is black on its light face (a contrast ratio above 4.5).
    p.tab->label->text_colour = chosen ? gui::colour_t{0, 0, 0, 1} : gui::colour_t{0.3f, 0.3f, 0.3f, 1};
    p.tab->label->invalidate();
    p.tab->left_button = !chosen;
  }
}

// --- status ----------------------------------------------------------------------------------

void gui_t::show_rom_status() {
  // Before build_ui, rom_status and title are null.
  if (!built) return;
  if (data().rom_loaded()) {
    rom_status->set_text("ROM data OK");
    rom_status->text_colour = green;
  } else {
    rom_status->text_colour = red;
    rom_status->set_text(session.rom_bad() ? "bad(?) ROM data" : "no ROM data");
    // Without ROM data, the title text takes alignment 2.
    title->align = 2;
    title->invalidate();
  }
  rom_status->invalidate();
}

void gui_t::update_status() {
  // Before the layout there is nothing to show: the first frame after it shows the data.
  if (!built) return;
  // Cleared first, so a change made by the calls below marks the data changed again for the next
  // frame.
  data().changed = false;
  show_rom_status();
  // The logo is looked up only when the loaded state differs from rom_shown, the state last shown.
  if (data().rom_loaded() != rom_shown) {
    if (data().rom_loaded()) {
      gui::image_t* logo = nullptr;
      for (auto* c : title->children)
        if (c->name == "logo") logo = dynamic_cast<gui::image_t*>(c);
      // Without a catalogue, n is -1 and picture is null, so the logo is left as it was.
      std::int32_t n = data().catalogue ? (*data().catalogue)["opening.title"] : -1;
      const qo::bitmap_t* picture = data().catalogue ? data().catalogue->at(n) : nullptr;
      // Missing either the logo or the picture leaves the logo's visibility and the title's
      // alignment unchanged.
      if (logo && picture) {
        if (logo->bitmap != picture) {
          logo->bitmap = picture;
          logo->invalidate();
        }
        logo->set_visible(true);
        title->align = 1;
        title->invalidate();
      }
    }
    rom_shown = data().rom_loaded();
  }
  // Without SRAM data, the two save buttons go back to their plain labels.
  if (!data().sram) {
    sram_status->set_text("no SRAM data");
    sram_status->text_colour = red;
    slot_buttons[0]->label->set_text("Save 1");
    slot_buttons[1]->label->set_text("Save 2");
  } else {
    sram_status->set_text("SRAM data OK");
    sram_status->text_colour = green;
    // The second slot starts slot_bytes after the first in the SRAM data.
    const auto labels = slot_labels(slot_name(data().sram), slot_name(data().sram + slot_bytes));
    for (int i = 0; i < 2; ++i) slot_buttons[i]->label->set_text(labels[std::size_t(i)]);
  }
  sram_status->invalidate();
  for (int i = 0; i < 3; ++i) {
    gui::button_t* b = slot_buttons[i];
    // The button for data().slot shows white. The others show grey and have recolour_label set.
    const bool current = i == data().slot;
    b->label->text_colour = current ? gui::colour_t{1, 1, 1, 1} : gui::colour_t{0.5f, 0.5f, 0.5f, 1};
    b->recolour_label = !current;
    b->label->invalidate();
    b->invalidate();
  }
  // Pages hear of the new data here and are refreshed on the next frame.
  for (auto& p : pages)
    if (p.page) p.page->on_data_loaded();
  refresh_pages = true;
}

}  // namespace navero_edit
