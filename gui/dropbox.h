// The dropbox: a control that opens a popup of items built from its description, lets the
// user choose one and reports the item's id; submenu headers are dropboxes of their own.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "foundation/font.h"
#include "gui/menu_language.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/window.h"
#include "platform/window.h"

namespace qo::gui {

class dropbox_t : public control_t {
 public:
  // Called by the [p] directive so that program code adds items (with add_item).
  class populate_t {
   public:
    virtual ~populate_t() = default;
    virtual void populate(dropbox_t& dropbox, element_container_t& content) = 0;
  };

  dropbox_t(const rect_t<int>& r, notifier_t* notifier, int id, std::string_view description,
            populate_t* populate = nullptr);
  ~dropbox_t() override;

  void press(int& result, gui_context_t& ctx, point_t<int> mouse) override;
  bool release(gui_context_t& ctx, point_t<int> mouse) override;
  bool drag(gui_context_t& ctx, point_t<int> mouse) override;
  void enter(gui_context_t& ctx) override;
  void leave(gui_context_t& ctx) override;
  void animate() override;
  // Escape closes the innermost open popup.
  bool key_down(gui_context_t& ctx, int key) override;

  void set_description(std::string_view d) { description.assign(d); }
  bool is_open() const { return popup != nullptr; }
  // Closes the popup without choosing (and with it any submenu popup).
  void close();
  // During [p]: places an item in the next slot of the popup being built.
  region_t* add_item(std::string_view label, int item_id);

  // The popup: its platform window (kind 2, named "menu") and its root.
  std::unique_ptr<platform::window_t> popup_window;
  std::unique_ptr<window_t> popup;
  element_t* selected_item = nullptr;  // valid only while the dropbox notifies

  struct item_notifier_t : notifier_t {
    dropbox_t* self = nullptr;
    void notify(element_t* source, int code) override { self->on_item(source, code); }
  } item_notifier;
  struct submenu_notifier_t : notifier_t {
    dropbox_t* self = nullptr;
    void notify(element_t* source, int code) override { self->on_submenu(source, code); }
  } submenu_notifier;

  int popup_offset_x = 0, popup_offset_y = 0;
  int arrangement = 0;  // 0-7: where the popup opens
  menu_modifiers_t modifiers;
  bool opened_by_press = false;
  bool selection_made = false;
  bool just_opened = false;
  const font_t* font = nullptr;  // null: the default font
  std::string description;
  int header_arrangement = 3;
  int item_width = 0, item_height = 0;
  int base_id = 0;
  bool highlight_current = true;
  int margin_x = 4, margin_y = 4;
  int item_spacing = 0;
  float scale = 1.0f;
  populate_t* populate_callback = nullptr;

  // Where the popup of this size opens, in screen coordinates, for the dropbox's window
  // origin (ox, oy) and the mouse x in that window.
  point_t<int> popup_position(int ox, int oy, int mouse_x, int w, int h) const;

 private:
  void on_item(element_t* source, int code);
  void on_submenu(element_t* source, int code);
  void choose(element_t* item, int code);
  void open(gui_context_t& ctx);
  void build(element_container_t& content, menu_layout_t& layout);
  // Hands an input event to the popup, the mouse moved into its window's coordinates.
  void forward(gui_context_t& ctx, int event, point_t<int> mouse);
  menu_style_t style(gui_context_t& ctx) const;
  bool is_header() const;
  point_t<int> to_popup(gui_context_t& ctx, point_t<int> mouse) const;

  // The last popup's window and root, hidden and emptied, for the next opening of the same size.
  std::unique_ptr<platform::window_t> spare_window_;
  std::unique_ptr<window_t> spare_;
  int first_counter_ = 0;  // a header counts from its own id
  bool has_own_value_ = false;
  gui_context_t* ctx_ = nullptr;
  menu_builder_t* builder_ = nullptr;       // while building
  menu_layout_t* layout_ = nullptr;         // while building
  element_container_t* content_ = nullptr;  // while building
};

}  // namespace qo::gui
