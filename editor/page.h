// The page base of the editor: what the main window calls on each of its pages.
#pragma once

namespace qo::gui {
class element_container_t;
}

namespace navero_edit {

// Base of the interfaces the main window hands to its pages.
class gui_interface_t {
 public:
  virtual ~gui_interface_t() = default;
};

// One editor page; constructed with the main window's callback interface and the data owner.
class gui_page_t {
 public:
  virtual ~gui_page_t() = default;
  // After each load, slot change or quick load: rebuild what depends on the loaded data.
  virtual void on_data_loaded() = 0;
  // Once, right after construction: create the page's elements inside the container. The
  // data is shown at the first frame (on_data_loaded, then refresh).
  virtual void build(qo::gui::element_container_t* container) = 0;
  // Copy the selected save slot into the controls.
  virtual void refresh() = 0;
  // Every frame.
  virtual void tick() {}
  // A key (platform key code) while the page is shown, before the main window's own
  // shortcuts and not while a text box is typed into; true when the page took it.
  virtual bool on_key(int /*key*/, bool /*ctrl*/, bool /*shift*/, bool /*alt*/) { return false; }
};

}  // namespace navero_edit
