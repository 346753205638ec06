// The toolkit root.
//
// Sections: background cache; construction; registry; render; invalidation;
// event routing; press, wheel and hover.
#include "gui/window.h"

#include <algorithm>

#include "gui/dropbox.h"
#include "gui/tooltip.h"
#include "platform/window.h"

namespace qo::gui {

namespace {

constexpr std::uint32_t black = 0xFF000000u;

// Removes every occurrence of e rather than the first, so an element listed twice leaves no stale
// pointer; the others keep their order.
void erase_all(std::vector<element_t*>& list, element_t* e) {
  list.erase(std::remove(list.begin(), list.end(), e), list.end());
}

}  // namespace

// --- background cache --------------------------------------------------------------

buffer_element_t::buffer_element_t(const rect_t<int>& r, window_t* root) : element_t(r), root_(root) {
  // Sized width × height with negative sizes clamped to 0, so an inverted rect gives an empty
  // buffer rather than a huge size_t product; e.g. 800×600 gives 480000 black pixels.
  name = "bg cache";
  type_name = "buffer";
  pixels.assign(std::size_t(std::max(0, r.width())) * std::size_t(std::max(0, r.height())), black);
  // The painter keeps the pixel pointer taken here, so pixels must keep its size for the element's
  // life; a new size means a new element, as render does.
  painter_.set_surface(surface());
}

// Rows are packed, so the pitch equals the width.
surface_t buffer_element_t::surface() { return {pixels.data(), rect.width(), rect.height(), rect.width()}; }

void buffer_element_t::animate() {
  rect_t<int> whole{0, 0, rect.width(), rect.height()};
  // Only the dirty part of the buffer is repainted unless a full repaint is pending; the flags are
  // cleared before drawing, so invalidations made while drawing wait for the next call.
  rect_t<int> r = full ? whole : dirty_rect.intersect(whole);
  full = false;
  dirty_rect = {};
  if (r.empty()) return;
  gui_context_t& ctx = root_->context();
  painter_t* saved = ctx.painter;
  // Elements draw through ctx.painter, so pointing it at this painter sends their drawing into the
  // cache; the window's painter is restored afterwards.
  ctx.painter = &painter_;
  painter_.mode = {};
  painter_.set_clip(r);
  painter_.fill(r, black);
  // Draws layers 0 then 1 in order, the same order redraw uses without a cache.
  for (const auto& list : registry) window_t::draw_layer(ctx, painter_, list, r, root_->debug_outlines);
  painter_.mode = {};
  ctx.painter = saved;
}

void buffer_element_t::invalidate(element_t* e) {
  e->dirty = true;
  // The element is not put on the window's dirty list; it is repainted by area, and the same area
  // is passed to the root so the refreshed cache is copied there and layers 2 to 4 are drawn over
  // it.
  dirty_rect = dirty_rect.unite(e->rect);
  root_->invalidate_rect(e->rect);
}

void buffer_element_t::full_redraw() {
  // Both the cached background and the window must be redrawn whole.
  full = true;
  root_->full_redraw();
}

void buffer_element_t::render_now() { root_->render(); }
void buffer_element_t::relayout() { root_->relayout(); }

void buffer_element_t::invalidate_rect(const rect_t<int>& r) {
  dirty_rect = dirty_rect.unite(r);
  root_->invalidate_rect(r);
}

void buffer_element_t::release_hot() { root_->release_hot_element(); }

void buffer_element_t::forget(element_t* e) {
  // Drops e from the cache's lists first, then from every list of the root.
  for (auto& list : registry) erase_all(list, e);
  root_->forget(e);
}

// --- construction -------------------------------------------------------------------

window_t::window_t(platform::window_t* parent, const rect_t<int>& r, gui_interface_t* gi, const std::string& name_)
    : name(name_), gui_interface(gi), root_(r) {
  root_.name = "root";
  // The root's sink is the window itself; its children get theirs by layer in set_sinks.
  root_.sink = this;
  dirty_elements.reserve(256);
  // The surface window covers r's size from 0,0 and sends each event code to route through a
  // lambda that captures this.
  owned_surface_ = std::make_unique<platform::window_t>(
      platform::kind_surface, name_, rect_t<int>{0, 0, r.width(), r.height()}, parent,
      [this](platform::window_t&, int event) { return route(event); }, this);
  owned_surface_->create();
  context_.surface = owned_surface_.get();
  context_.owns_window = true;
  context_.root = this;
  context_.painter = &painter_;
  // Draws straight into the surface's pixels, using its own pitch.
  painter_.set_surface({owned_surface_->pixels(), r.width(), r.height(), owned_surface_->pitch()});
  // Made last, after the painter and context; render replaces it whenever the root's size changes.
  cache = new buffer_element_t({0, 0, r.width(), r.height()}, this);
}

window_t::~window_t() {
  // Set first, so invalidate, invalidate_rect and forget calls made by elements as they are
  // released return at once instead of touching the lists being torn down.
  destroying_ = true;
  // hover holds a reference taken in set_hover; the pointer is cleared before the release so a
  // forget during it finds nothing.
  if (hover) {
    hover->hovered = false;
    element_t* h = hover;
    hover = nullptr;
    h->release_ref();
  }
  hot = nullptr;
  // Detaches every element from this window and the cache before any is released.
  set_sinks(false);
  for (element_t* c : root_.children) c->parent = nullptr;
  for (element_t* c : root_.children) c->release_ref();
  root_.children.clear();
  root_.sink = nullptr;
  if (cache) {
    cache->sink = nullptr;
    cache->release_ref();
    cache = nullptr;
  }
  // Stops the surface from reaching route through the lambda that captured this.
  if (owned_surface_) owned_surface_->handler = nullptr;
}

// --- registry ---------------------------------------------------------------------

void window_t::register_children(element_t* e) {
  // For each layer the children are walked in order and each is followed at once by its own
  // subtree, so every list is in tree order and a child comes after its parent in the same layer;
  // hidden elements skip their whole subtree, and layers outside 0 to 4 are never registered.
  for (int k = 0; k < 5; ++k)
    for (element_t* c : e->children) {
      if (c->layer != k || !c->visible) continue;
      registry[std::size_t(k)].push_back(c);
      c->registered = true;
      if (c->animated) animated.push_back(c);
      register_children(c);
    }
}

void window_t::set_sinks(bool on) {
  std::vector<element_t*> todo{&root_};
  while (!todo.empty()) {
    element_t* x = todo.back();
    todo.pop_back();
    // Cleared everywhere, so after register_children only visible, registered elements carry the
    // flag.
    x->registered = false;
    // Layers 0 and 1 report to the cache when there is one, all others to the window; with on
    // false every element but the root loses its sink.
    if (x != &root_) x->sink = on ? (x->layer <= 1 && cache ? static_cast<sink_t*>(cache) : this) : nullptr;
    for (element_t* c : x->children) todo.push_back(c);
  }
}

void window_t::build_registry() {
  for (auto& list : registry) list.clear();
  animated.clear();
  set_sinks(true);
  register_children(&root_);
  registry_built_ = true;
  // What was hidden can no longer be hot or hovered.
  if (hot && !hot->registered) release_hot_element();
  // Hover is dropped, and the capture released unless a captured hot element still needs it.
  if (hover && !hover->registered) {
    set_hover(nullptr);
    if (!capture_needed()) capture(false);
  }
  if (cache) {
    // The cache gets copies of the background lists and repaints all of itself on its next
    // animate.
    cache->registry[0] = registry[0];
    cache->registry[1] = registry[1];
    cache->full = true;
  }
}

// --- render -------------------------------------------------------------------------

void window_t::draw_layer(gui_context_t& ctx, painter_t& p, const std::vector<element_t*>& list, const rect_t<int>& r,
                          bool outlines) {
  for (element_t* e : list) {
    // Elements that do not meet r are skipped.
    if (!e->rect.meets(r)) continue;
    bool inside = e->rect.inside(r);
    // An element lying partly outside r is clipped to the overlap; only one drawn whole is marked
    // clean, since the part outside r stayed stale.
    p.set_clip(inside ? e->rect : e->rect.intersect(r));
    // Reset before each draw so one element's paint mode does not carry into the next.
    p.mode = {};
    e->draw(ctx);
    if (inside) e->dirty = false;
    if (outlines) {
      p.mode = {};
      p.outline(e->rect, 0xFFFFFFFFu);
    }
  }
  p.mode = {};
}

void window_t::redraw(const rect_t<int>& area) {
  rect_t<int> r = area.intersect(root_.rect);
  if (r.empty()) return;
  painter_.set_clip(r);
  painter_.mode = {};
  // With a cache, layers 0 and 1 come from its pixels; without one the area is filled black and
  // all five layers are drawn.
  int first = 2;
  if (cache) {
    painter_.copy_surface(cache->surface(), r);
  } else {
    painter_.fill(r, black);
    first = 0;
  }
  for (int k = first; k < 5; ++k) draw_layer(context_, painter_, registry[std::size_t(k)], r, debug_outlines);
  painter_.reset_clip();
}

void window_t::render() {
  if (!render_enabled || !context_.surface) return;
  int w = root_.rect.width(), h = root_.rect.height();
  // A size change replaces the cache, and the registry is rebuilt so the new cache gets its lists.
  if (cache && (cache->rect.width() != w || cache->rect.height() != h)) {
    cache->sink = nullptr;
    cache->release_ref();
    cache = new buffer_element_t({0, 0, w, h}, this);
    registry_built_ = false;
  }
  show_due_tooltip();
  if (!registry_built_) build_registry();
  // Iterates a copy, since an animate can forget elements and erase them from animated.
  for (element_t* e : std::vector<element_t*>(animated)) e->animate();
  // Runs after the elements' animate, so background invalidations they make are painted in this
  // frame.
  if (cache) cache->animate();
  rect_t<int> whole = root_.rect;
  // A full redraw paints everything and makes the pending element and area lists pointless.
  if (full_redraw_) {
    full_redraw_ = false;
    redraw(whole);
    dirty_elements.clear();
    dirty_rect = {};
    present_list.clear();
    present_list.push_back(whole);
  }
  // Elements invalidated while drawing wait for the next render.
  std::vector<element_t*> work;
  // Elements invalidated while this pass draws land in the empty dirty_elements and wait for the
  // next render.
  work.swap(dirty_elements);
  for (element_t* e : work) {
    // Skipped when already drawn clean by a redraw, or when hidden and no longer registered.
    if (!e->dirty) continue;
    if (!e->registered) {
      e->dirty = false;
      continue;
    }
    rect_t<int> r = e->rect.intersect(whole);
    if (r.empty()) {
      e->dirty = false;
      continue;
    }
    // An opaque element only redraws itself; a transparent one needs its whole area redrawn so
    // what lies beneath shows through.
    if (!e->transparent) {
      painter_.set_clip(r);
      painter_.mode = {};
      e->draw(context_);
      e->dirty = false;
      if (debug_outlines) painter_.outline(e->rect, 0xFFFFFFFFu);
      painter_.reset_clip();
    } else {
      redraw(r);
      e->dirty = false;
    }
    present_list.push_back(r);
  }
  work.clear();
  // Swapped back only when nothing was queued meanwhile, keeping the reserved capacity.
  if (dirty_elements.empty()) dirty_elements.swap(work);  // keep the capacity
  // Area invalidations are drawn after the elements, over whatever they drew.
  if (!dirty_rect.empty()) {
    rect_t<int> r = dirty_rect;
    dirty_rect = {};
    redraw(r);
    present_list.push_back(r.intersect(whole));
  }
  show_presents();
}

bool window_t::needs_render() const {
  if (!render_enabled || !context_.surface) return false;
  // Mirrors what render would draw: a pending rebuild, full redraw, area, cache repaint, or a
  // dirty registered element.
  if (full_redraw_ || !registry_built_ || !dirty_rect.empty() || (cache && (cache->full || !cache->dirty_rect.empty())))
    return true;
  for (const element_t* e : dirty_elements)
    if (e->dirty && e->registered) return true;
  return false;
}

void window_t::show_presents() {
  if (present_list.empty()) return;
  // Either asks the surface to invalidate each rect or presents them all at once.
  if (present_by_invalidation) {
    for (const auto& r : present_list) context_.surface->invalidate(r);
  } else {
    context_.surface->present(present_list.data(), int(present_list.size()));
  }
  present_list.clear();
}

// --- invalidation -------------------------------------------------------------------

void window_t::invalidate(element_t* e) {
  if (destroying_) return;
  e->dirty = true;
  // Linear search keeps each element listed once.
  if (std::find(dirty_elements.begin(), dirty_elements.end(), e) == dirty_elements.end()) dirty_elements.push_back(e);
}

void window_t::invalidate_rect(const rect_t<int>& r) {
  if (destroying_) return;
  // Clipped to the root, so the area never reaches outside the surface.
  dirty_rect = dirty_rect.unite(r.intersect(root_.rect));
}

void window_t::forget(element_t* e) {
  if (destroying_) return;
  // Every list that may hold e is cleared of it, including the cache's.
  for (auto& list : registry) erase_all(list, e);
  erase_all(animated, e);
  erase_all(dirty_elements, e);
  if (cache && e != cache)
    for (auto& list : cache->registry) erase_all(list, e);
  if (hot == e) {
    hot = nullptr;
    hot_captured_ = false;
  }
  if (hover == e) hover = nullptr;  // its reference died with it
  // A tooltip showing a forgotten text is hidden.
  if (tip_source_ == e) {
    tip_source_ = nullptr;
    hide_tooltip();
  }
  if (tip_ == e) tip_ = nullptr;
}

// --- tooltips -----------------------------------------------------------------------

void window_t::track_tooltip(bool input) {
  // A press, a key or the wheel puts the tooltip away; it comes back when the pointer rests again.
  if (input) {
    // Forgetting the source makes the same text count as new on the next move, so it waits the
    // full delay again.
    hide_tooltip();
    tip_source_ = nullptr;
    return;
  }
  text_t* under = clipped_text_at(&root_, {context_.mouse_x, context_.mouse_y});
  // Unchanged source: the running wait continues.
  if (under == tip_source_) return;
  hide_tooltip();
  tip_source_ = under;
  tip_since_ = platform::now_ms();
  // Asks for a frame when the delay ends, so render can show the tooltip.
  if (under) platform::wake_at(tip_since_ + tooltip_t::delay_ms);
}

void window_t::show_due_tooltip() {
  if (!tip_source_ || (tip_ && tip_->visible)) return;
  if (platform::now_ms() < tip_since_ + tooltip_t::delay_ms) {
    platform::wake_at(tip_since_ + tooltip_t::delay_ms);  // a frame that came early asks again
    return;
  }
  // The source may have been hidden or stopped being cut since the pointer came to rest.
  if (!tip_source_->registered || !tip_source_->clipped()) return;
  if (!tip_) {
    // Made once on first need and kept in the tree; it stays hidden between uses.
    tip_ = new tooltip_t();
    root_.add_child(tip_);
  }
  // Shows the plain text, so colour codes are not in the tooltip.
  tip_->place(tip_source_->plain_text, {context_.mouse_x, context_.mouse_y}, root_.rect);
  tip_->set_visible(true);
  tip_->invalidate();
}

void window_t::hide_tooltip() {
  if (!tip_ || !tip_->visible) return;
  tip_->set_visible(false);
  // The tooltip no longer draws, so the area it covered must be redrawn from what lies beneath.
  invalidate_rect(tip_->rect);
}

// --- event routing ------------------------------------------------------------------

void window_t::refresh_input() {
  // Buttons, modifiers and double-click only; the pointer position is taken by the mouse cases
  // below.
  const platform::input_state_t& in = context_.surface->input;
  context_.left = in.left;
  context_.middle = in.middle;
  context_.right = in.right;
  context_.ctrl = in.ctrl;
  context_.shift = in.shift;
  context_.alt = in.alt;
  context_.double_click = in.double_click;
}

int window_t::route(int event) {
  platform::window_t* s = context_.surface;
  // -1 reports the event as not handled.
  if (!s) return -1;
  const platform::input_state_t& in = s->input;
  if (routing) {
    // A handler is running its own message loop: only paints and ticks get through.
    if (event == platform::event_paint) {
      // During a nested loop a paint presents the pixels already drawn, without rendering.
      context_.surface->present(&in.paint_rect, 1);
      return 0;
    }
    if (event == platform::event_timer) {
      if (gui_interface) gui_interface->tick();
      else render();
      return 0;
    }
    return -1;
  }
  routing = true;
  struct guard_t {
    bool& flag;
    // Clears routing on every return path below.
    ~guard_t() { flag = false; }
  } guard{routing};

  switch (event) {
    case platform::event_activate:
      refresh_input();
      active = in.active;
      // Activation changes drop the hot element; losing it also closes the popups.
      release_hot_element();
      if (!active) close_popups();
      return 0;
    case platform::event_paint:
      if (render_enabled) {
        context_.painting = true;
        render();
        context_.painting = false;
        // An empty paint rect means the whole root.
        rect_t<int> r = in.paint_rect.empty() ? root_.rect : in.paint_rect;
        s->present(&r, 1);
      }
      return 0;
    case platform::event_focus_gained: active = true; return 0;
    case platform::event_focus_lost: active = false; return 0;
    case platform::event_timer:
      if (gui_interface) gui_interface->tick();
      else render();
      return 0;
    default: break;
  }
  // With input disabled every input event is reported unhandled.
  if (!input_enabled) return -1;
  refresh_input();
  int result = 0;
  switch (event) {
    case platform::event_key_down:
    case platform::event_key_repeat:
      result = -1;
      // A repeat reaches the hot element only when it asks for repeats; with no hot element the
      // key stays unhandled.
      if (hot && hot->keys_when_hot && (event == platform::event_key_down || hot->key_repeat))
        result = hot->key_down(context_, in.key) ? 0 : -1;
      break;
    case platform::event_key_up: result = hot && hot->keys_when_hot && hot->key_up(context_, in.key) ? 0 : -1; break;
    case platform::event_char: result = hot && hot->keys_when_hot && hot->key_char(context_, in.key) ? 0 : -1; break;
    case platform::event_left_down:
    case platform::event_left_double:
    case platform::event_middle_down:
    case platform::event_middle_double:
    case platform::event_right_down:
    case platform::event_right_double:
      context_.mouse_x = in.mouse_x;
      context_.mouse_y = in.mouse_y;
      if (hot) {
        int r = 0;
        hot->press(r, context_, {in.mouse_x, in.mouse_y});
        // The hot element keeps the press by setting r; 0 lets it go.
        if (r == 0) release_hot_element();
      } else {
        press_hit_test();
      }
      break;
    case platform::event_left_up:
    case platform::event_middle_up:
    case platform::event_right_up:
      context_.mouse_x = in.mouse_x;
      context_.mouse_y = in.mouse_y;
      // hot is tested again because release can itself let the hot element go; it is dropped when
      // its release declines and it accepts none of the buttons still held.
      if (hot && !hot->release(context_, {in.mouse_x, in.mouse_y}) && hot &&
          !hot->accepts(in.left, in.middle, in.right))
        release_hot_element();
      break;
    case platform::event_mouse_move:
      context_.mouse_x = in.mouse_x;
      context_.mouse_y = in.mouse_y;
      if (hot) hot->drag(context_, {in.mouse_x, in.mouse_y});
      break;
    case platform::event_wheel:
      context_.mouse_x = in.mouse_x;  // a popup's own window brings its wheel here
      context_.mouse_y = in.mouse_y;
      route_wheel(in.wheel);
      break;
    default: return -1;
  }
  // After every routed input event hover is updated; only a mouse move counts as rest for the
  // tooltip, every other input hides it.
  update_hover();
  track_tooltip(event != platform::event_mouse_move);
  return result;
}

void window_t::close_popups() {
  std::vector<element_t*> work(root_.children.begin(), root_.children.end());
  while (!work.empty()) {
    element_t* e = work.back();
    work.pop_back();
    if (auto* d = dynamic_cast<dropbox_t*>(e)) {
      if (d->is_open()) d->close();
      // A dropbox's children are not searched, only its own popup closed.
      continue;  // its submenus live in its popup
    }
    work.insert(work.end(), e->children.begin(), e->children.end());
  }
}

// --- press, wheel and hover ------------------------------------------------------------

void window_t::capture(bool on) {
  // The platform is called only when the state changes.
  if (on == context_.capture_held) return;
  context_.capture_held = on;
  if (on) context_.surface->capture_mouse();
  else context_.surface->release_capture();
}

// Capture is kept while something is hovered, or while a hot element holds a captured press.
bool window_t::capture_needed() const { return hover || (hot && hot_captured_); }

void window_t::set_hot(element_t* e) {
  if (hot == e) return;
  if (hot) {
    element_t* old = hot;
    // hot is cleared before leave, so a release_hot from inside leave finds nothing to do.
    hot = nullptr;
    hot_captured_ = false;
    old->leave(context_);
  }
  hot = e;
  hot_captured_ = false;
  if (e) e->enter(context_);
}

void window_t::release_hot_element() {
  if (!hot) return;
  element_t* old = hot;
  hot = nullptr;
  hot_captured_ = false;
  old->leave(context_);
  update_hover();
}

void window_t::press_hit_test() {
  if (!registry_built_) build_registry();
  const int mx = context_.mouse_x, my = context_.mouse_y;
  const bool dbl = context_.double_click;
  // A copy, as a press can rebuild or change the registry; only layer 3 takes presses.
  std::vector<element_t*> list = registry[3];
  for (element_t* e : list) {
    if (!e->rect.contains(mx, my) || !e->mouse_enabled) continue;
    if (!e->accepts(context_.left, context_.middle, context_.right)) continue;
    if (e->double_only && !dbl) continue;
    // The previous hot element gets its leave before the new one enters.
    if (hot) set_hot(nullptr);
    hot = e;
    hot_captured_ = false;
    e->enter(context_);
    int result = 0;
    e->press(result, context_, {mx, my});
    // 1 keeps hot with capture, 2 keeps hot without, 3 declines and lets the next element under
    // the pointer try, 4 drops hot but captures, anything else drops hot and stops.
    switch (result) {
      case 1:
        hot_captured_ = true;
        capture(true);
        return;
      case 2: return;
      case 3: set_hot(nullptr); continue;
      case 4:
        set_hot(nullptr);
        capture(true);
        return;
      default: set_hot(nullptr); return;
    }
  }
  // Reached when no element took the press, or the last one declined with 3.
  if (!capture_needed()) capture(false);
}

void window_t::route_wheel(float distance) {
  if (!registry_built_) build_registry();
  const int mx = context_.mouse_x, my = context_.mouse_y;
  std::vector<element_t*> list = registry[3];
  for (element_t* e : list) {
    if (!e->wheel_enabled || !e->rect.contains(mx, my)) continue;
    // Each wheel-enabled element under the pointer becomes hot in turn until one takes the wheel.
    set_hot(e);
    if (e->wheel(context_, {mx, my}, distance)) break;
  }
  // The wheel never leaves a hot element behind: the last one gets its leave here.
  if (hot) {
    element_t* old = hot;
    hot = nullptr;
    hot_captured_ = false;
    old->leave(context_);
  }
  update_hover();
}

void window_t::set_hover(element_t* e) {
  if (hover == e) return;
  if (element_t* old = hover) {
    hover = nullptr;
    old->hovered = false;
    // Both the old and new hover are invalidated to draw their changed state; the reference keeps
    // the hovered element alive.
    old->invalidate();
    old->release_ref();
  }
  hover = e;
  if (e) {
    e->add_ref();
    e->hovered = true;
    e->invalidate();
  }
}

void window_t::update_hover() {
  const int mx = context_.mouse_x, my = context_.mouse_y;
  if (hot) {
    // A hot element that can hover keeps the hover and capture, and hover is not searched again
    // until it lets go.
    if (hot->hoverable && hover != hot) {
      set_hover(hot);
      capture(true);
    }
    return;
  }
  // Hover lasts while the pointer stays in its rect; then the first hoverable layer 3 element
  // under the pointer takes it, becoming hot too when it asks for that.
  if (hover && !hover->rect.contains(mx, my)) set_hover(nullptr);
  if (!hover) {
    if (!registry_built_) build_registry();
    for (element_t* e : registry[3]) {
      if (!e->hoverable || !e->rect.contains(mx, my)) continue;
      set_hover(e);
      capture(true);
      if (e->hot_on_hover) set_hot(e);
      return;
    }
  }
  if (!capture_needed()) capture(false);
}

}  // namespace qo::gui
