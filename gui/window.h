// The toolkit root: the surface window, the element tree, the layer registry, the
// background cache, redraw of what was invalidated, and event routing.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/element.h"
#include "platform/window.h"

namespace qo::gui {

// Element named "bg cache" (type "buffer"): layers 0 and 1 drawn once into its own
// pixels and copied under whatever changes above them.
class buffer_element_t : public element_t, public sink_t {
 public:
  buffer_element_t(const rect_t<int>& r, window_t* root);
  void animate() override;  // brings the pixels up to date
  surface_t surface();

  void invalidate(element_t* e) override;
  void full_redraw() override;
  void render_now() override;
  void relayout() override;
  void invalidate_rect(const rect_t<int>& r) override;
  void release_hot() override;
  void forget(element_t* e) override;

  std::vector<std::uint32_t> pixels;
  std::array<std::vector<element_t*>, 2> registry;
  rect_t<int> dirty_rect;
  bool full = true;

 private:
  window_t* root_;
  painter_t painter_;
};

class window_t : public sink_t {
 public:
  // The owner's interface: the frame step runs on timer ticks.
  class gui_interface_t {
   public:
    virtual ~gui_interface_t() = default;
    virtual void tick() = 0;
    virtual void hook() {}
  };

  // Creates a surface window (kind 5) covering parent's client area.
  window_t(platform::window_t* parent, const rect_t<int>& r, gui_interface_t* gi, const std::string& name);
  ~window_t() override;
  window_t(const window_t&) = delete;
  window_t& operator=(const window_t&) = delete;

  element_container_t& root() { return root_; }
  platform::window_t* surface() { return context_.surface; }
  gui_context_t& context() { return context_; }
  painter_t& painter() { return painter_; }

  void render();
  // Something is invalidated that the last render did not draw.
  bool needs_render() const;
  // Routes an event code of the surface window; returns what the handler returns.
  int route(int event);
  void route_wheel(float distance);
  void release_hot_element();
  void set_hot(element_t* e);
  // Closes every open dropbox popup of the tree, as menus close when their window loses
  // the focus or is minimised (the surface's deactivation does this by itself).
  void close_popups();

  // sink_t (the root's own, for layers 2 to 4)
  void invalidate(element_t* e) override;
  void full_redraw() override { full_redraw_ = true; }
  void render_now() override { render(); }
  void relayout() override { registry_built_ = false; }
  void invalidate_rect(const rect_t<int>& r) override;
  void release_hot() override { release_hot_element(); }
  void forget(element_t* e) override;

  std::string name;
  std::array<std::vector<element_t*>, 5> registry;
  std::vector<element_t*> animated;
  std::vector<element_t*> dirty_elements;
  rect_t<int> dirty_rect;
  std::vector<rect_t<int>> present_list;
  bool render_enabled = true;
  bool present_by_invalidation = false;
  bool debug_outlines = false;
  element_t* hot = nullptr;
  element_t* hover = nullptr;
  gui_interface_t* gui_interface = nullptr;
  bool active = false;
  bool input_enabled = true;
  bool routing = false;
  buffer_element_t* cache = nullptr;

  // Redraws a rectangle: the cache (or layers 0 and 1), then layers 2 to 4.
  void redraw(const rect_t<int>& r);
  // Draws a layer list's elements meeting r, clipped; clears the dirty flag of those inside.
  static void draw_layer(gui_context_t& ctx, painter_t& p, const std::vector<element_t*>& list, const rect_t<int>& r,
                         bool outlines);

 private:
  void build_registry();
  void register_children(element_t* e);
  void set_sinks(bool on);  // sinks by layer, or none
  void press_hit_test();
  void update_hover();
  void set_hover(element_t* e);
  void capture(bool on);
  bool capture_needed() const;
  void refresh_input();
  void show_presents();
  // Tooltips: the cut text under a resting pointer.
  void track_tooltip(bool input);
  void show_due_tooltip();
  void hide_tooltip();

  element_container_t root_;
  gui_context_t context_;
  painter_t painter_;
  std::unique_ptr<platform::window_t> owned_surface_;
  bool registry_built_ = false;
  bool full_redraw_ = true;
  bool hot_captured_ = false;
  bool destroying_ = false;
  class tooltip_t* tip_ = nullptr;      // in the tree while the window lives
  class text_t* tip_source_ = nullptr;  // the cut text under the pointer
  std::int64_t tip_since_ = 0;          // when the pointer came to rest on it
};

}  // namespace qo::gui
