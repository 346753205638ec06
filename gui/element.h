// The element model: elements, containers, controls with their value model, and notifiers.
#pragma once
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/colour.h"
#include "gui/raster.h"
#include "platform/rect.h"

namespace qo::platform {
class window_t;
}

namespace qo::gui {

class element_t;
class window_t;

// An empty abstract base whose only virtual operation is the destructor.
struct pure_virtual_t {
  virtual ~pure_virtual_t() = default;
};

// Where an element reports that it must be redrawn.
class sink_t {
 public:
  virtual ~sink_t() = default;
  virtual void invalidate(element_t* e) = 0;
  virtual void full_redraw() = 0;
  virtual void render_now() = 0;
  virtual void relayout() = 0;
  virtual void invalidate_rect(const rect_t<int>& r) = 0;
  virtual void release_hot() = 0;
  // The element is being deleted: forget every pointer to it.
  virtual void forget(element_t* e) = 0;
};

// What an element's operations get: the surface, the painter and the input state.
struct gui_context_t {
  platform::window_t* surface = nullptr;
  painter_t* painter = nullptr;
  window_t* root = nullptr;
  int mouse_x = 0, mouse_y = 0;
  bool left = false, middle = false, right = false;
  bool ctrl = false, shift = false, alt = false;
  bool double_click = false;
  bool painting = false, capture_held = false, owns_window = false;
};

class element_t : public pure_virtual_t {
 public:
  explicit element_t(const rect_t<int>& r);
  ~element_t() override;
  element_t(const element_t&) = delete;
  element_t& operator=(const element_t&) = delete;

  virtual void draw(gui_context_t& ctx);
  virtual bool key_down(gui_context_t& ctx, int key);
  virtual bool key_up(gui_context_t& ctx, int key);
  virtual bool key_char(gui_context_t& ctx, int ch);
  // result: 0 not taken, 1 hot with capture, 2 hot without capture, 3 pass on, 4 capture only.
  virtual void press(int& result, gui_context_t& ctx, point_t<int> mouse);
  virtual bool release(gui_context_t& ctx, point_t<int> mouse);
  virtual bool drag(gui_context_t& ctx, point_t<int> mouse);
  virtual bool wheel(gui_context_t& ctx, point_t<int> mouse, float distance);
  virtual void enter(gui_context_t& ctx);
  virtual void leave(gui_context_t& ctx);
  virtual void animate();

  // Hands the reference the creator holds to this element; moves the child by this
  // element's left/top, so children are created relative to their parent.
  void add_child(element_t* child);
  void move_by(int dx, int dy);
  rect_t<int> bounds() const;
  void set_visible(bool on);
  void invalidate();
  void add_ref() { ++refs; }
  void release_ref();
  // Whether it takes one of these buttons.
  bool accepts(bool left, bool middle, bool right) const {
    return (left && left_button) || (middle && middle_button) || (right && right_button);
  }

  rect_t<int> rect;
  std::string name;
  const char* type_name = "";
  int layer = 0;  // 0 background, 1 container, 2 content, 3 control, 4 overlay
  int id = -1;
  element_t* parent = nullptr;
  std::vector<element_t*> children;  // in the order they were added
  sink_t* sink = nullptr;
  pure_virtual_t* owner = this;  // deleted when refs reaches 0
  int refs = 1;
  bool mouse_enabled = true;
  bool left_button = false, middle_button = false, right_button = false;
  bool double_only = false;
  bool wheel_enabled = true;
  bool keys_when_hot = false;
  bool key_repeat = false;
  colour_t colour = from_hls(2.0f / 3, 0.625f, 0.75f, 0.5f);  // hover highlight
  bool dirty = false;
  bool visible = true;
  bool transparent = true;
  bool animated = false;
  bool hovered = false;
  bool hoverable = false;
  bool hot_on_hover = false;
  bool hover_highlight = false;
  bool filled_highlight = true;
  bool registered = false;  // in the root's registry (set by its rebuild)

 private:
  void set_sink_tree(sink_t* s);
};

// Draws a caption (a name centred on a dark box); installed by the text module.
using caption_drawer_t = std::function<void(painter_t&, const rect_t<int>&, const std::string&)>;
caption_drawer_t& caption_drawer();

class element_container_t : public element_t {
 public:
  explicit element_container_t(const rect_t<int>& r);
  void draw(gui_context_t& ctx) override;
  bool outline = false;
  bool caption = false;
};

class notifier_t {
 public:
  virtual ~notifier_t() = default;
  virtual void notify(element_t* source, int code) = 0;
};

template <typename T>
class notifier_fp_t : public notifier_t {
 public:
  using handler_t = void (T::*)(element_t* source, int code);
  notifier_fp_t() = default;
  notifier_fp_t(T* o, handler_t h) : object(o), handler(h) {}
  void bind(T* o, handler_t h) {
    object = o;
    handler = h;
  }
  void notify(element_t* source, int code) override {
    last_code = code;
    if (object && handler) (object->*handler)(source, code);
  }
  int last_code = 0;
  T* object = nullptr;
  handler_t handler = nullptr;
};

class control_t : public element_t {
 public:
  control_t(const rect_t<int>& r, notifier_t* notifier, int id);

  bool wheel(gui_context_t& ctx, point_t<int> mouse, float distance) override;
  virtual void value_changed(element_t* source, float value);

  // Program code: clamps and rounds, runs value_changed when it changed; never notifies.
  void set_value(float v);
  // User input: as set_value, then notifies (code 0) when the value changed.
  bool input_value(float v);
  void notify(int code);
  // The value after clamping and integer rounding.
  float adjust(float v) const;

  // Settings that travel along the links (clamping is switched on in each linked control).
  void set_default(float v);
  void set_range(float low, float high);
  void set_integer(bool on);
  void set_wheel_step(float step);
  void link(control_t* other);

  float previous_value = FLT_MAX;
  float value = FLT_MIN;
  float default_value = 0;
  float wheel_step = 0.0625f;
  float fine_divisor = 4.0f;
  float minimum = 0, maximum = 1;
  bool integer = false;
  bool clamp = true;
  bool round_half_up = true;
  notifier_t* notifier = nullptr;
  std::vector<control_t*> linked;

  // Lets this control be another control's notifier: code 0 copies the source's value;
  // every notification is then forwarded with this control as the source.
  struct follower_t : notifier_t {
    control_t* self = nullptr;
    void notify(element_t* source, int code) override;
  } follower;

 private:
  void spread_settings();
  void copy_settings_to(control_t* to) const;
};

}  // namespace qo::gui
