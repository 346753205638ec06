// Elements, containers, controls and their value model.
#include "gui/element.h"

#include <algorithm>
#include <cmath>

namespace qo::gui {

// --- element ---------------------------------------------------------------

element_t::element_t(const rect_t<int>& r) : rect(r) {}

// Tells the sink to forget this element, then detaches each child and returns this element's
// reference on it; a child with no other holder is deleted here, with its subtree.
element_t::~element_t() {
  if (sink) sink->forget(this);
  for (element_t* child : children) {
    child->parent = nullptr;
    child->release_ref();
  }
}

// Deletes through owner, by default the element itself; once refs reaches 0 the caller must not
// touch the element again.
void element_t::release_ref() {
  if (--refs <= 0) delete owner;
}

void element_t::draw(gui_context_t& ctx) {
  // Only the hover highlight is drawn; the painter mode is restored afterwards so blending does
  // not leak into later drawing.
  if (!hover_highlight || !hovered || !ctx.painter) return;
  painter_t& p = *ctx.painter;
  paint_mode_t saved = p.mode;
  p.mode.blend = true;
  if (filled_highlight) p.fill(rect, pack(colour));
  else p.outline(rect, pack(colour));
  p.mode = saved;
}

bool element_t::key_down(gui_context_t&, int) { return false; }
bool element_t::key_up(gui_context_t&, int) { return false; }
bool element_t::key_char(gui_context_t&, int) { return false; }
void element_t::press(int& result, gui_context_t&, point_t<int>) { result = 0; }
bool element_t::release(gui_context_t&, point_t<int>) { return false; }
bool element_t::drag(gui_context_t&, point_t<int>) { return false; }
bool element_t::wheel(gui_context_t&, point_t<int>, float) { return false; }
void element_t::enter(gui_context_t&) {}
void element_t::leave(gui_context_t&) {}
void element_t::animate() {}

// The child arrives with its creator's reference (refs 1): add_ref makes it 2 and the final
// release drops the creator's share, so the parent is left the only holder, while the extra
// reference keeps the child alive through relayout and invalidation.
void element_t::add_child(element_t* child) {
  if (!child || child == this) return;
  child->parent = this;
  children.push_back(child);
  child->add_ref();
  // A child at (5, 5) added to a parent at left 100, top 50 lands at (105, 55), and its subtree
  // moves with it.
  child->move_by(rect.left, rect.top);
  child->set_sink_tree(sink);
  if (sink) {
    // A tree that is already registered must take the newcomer in.
    sink->relayout();
    sink->invalidate_rect(child->bounds());
  }
  // A dirty flag set before the child had a sink could not be reported then; it is reported now.
  if (child->dirty && child->sink) child->sink->invalidate(child);
  child->release_ref();
}

void element_t::set_sink_tree(sink_t* s) {
  sink = s;
  for (element_t* c : children) c->set_sink_tree(s);
}

void element_t::move_by(int dx, int dy) {
  rect = rect.moved(dx, dy);
  for (element_t* c : children) c->move_by(dx, dy);
}

rect_t<int> element_t::bounds() const {
  rect_t<int> b = rect;
  for (const element_t* c : children) {
    rect_t<int> cb = c->bounds();
    if (!cb.empty()) b = b.unite(cb);
  }
  return b;
}

void element_t::set_visible(bool on) {
  if (visible == on) return;
  visible = on;
  if (!sink) return;
  sink->relayout();
  sink->invalidate_rect(bounds());
}

// The flag stays set even without a sink, so add_child can report the element once it joins a
// registered tree.
void element_t::invalidate() {
  dirty = true;
  if (sink) sink->invalidate(this);
}

// --- container -----------------------------------------------------------------

caption_drawer_t& caption_drawer() {
  static caption_drawer_t d;
  return d;
}

element_container_t::element_container_t(const rect_t<int>& r) : element_t(r) {
  type_name = "container";
  layer = 1;
}

void element_container_t::draw(gui_context_t& ctx) {
  if (!ctx.painter) return;
  painter_t& p = *ctx.painter;
  if (outline) {
    paint_mode_t saved = p.mode;
    p.mode.blend = true;
    p.outline(rect, 0x40FFFFFFu);
    p.mode = saved;
  }
  if (caption && caption_drawer()) caption_drawer()(p, rect, name);
}

// --- control ---------------------------------------------------------------------

control_t::control_t(const rect_t<int>& r, notifier_t* notifier_, int id_) : element_t(r), notifier(notifier_) {
  type_name = "control";
  layer = 3;
  id = id_;
  wheel_enabled = true;
  follower.self = this;
}

// Clamp first, then round: with range 0 to 10 and integer set, 12.7 gives 10, and 3.5 gives
// floor(4.0) = 4 with round_half_up, 3 without.
float control_t::adjust(float v) const {
  if (clamp) v = std::clamp(v, minimum, maximum);
  if (integer) v = round_half_up ? std::floor(v + 0.5f) : std::floor(v);
  return v;
}

// Each linked control except the source and itself takes this value adjusted to its own range; one
// whose value changes passes it on along its own links with this control as source, so the spread
// stops where adjusted values no longer change.
void control_t::value_changed(element_t* source, float) {
  invalidate();
  for (control_t* other : linked) {
    if (other == source || other == this) continue;
    other->previous_value = other->value;
    other->value = other->adjust(value);
    if (other->value != other->previous_value) other->value_changed(this, other->value);
  }
}

void control_t::set_value(float v) {
  previous_value = value;
  value = adjust(v);
  if (value != previous_value) value_changed(this, value);
}

bool control_t::input_value(float v) {
  set_value(v);
  bool changed = value != previous_value;
  if (changed) notify(0);
  return changed;
}

void control_t::notify(int code) {
  if (notifier) notifier->notify(this, code);
}

// Shift divides the step by fine_divisor unless that is 0: a step of 0.0625 with divisor 4 moves
// 0.015625 per unit of distance. The wheel counts as taken even when clamping leaves the value as
// it was.
bool control_t::wheel(gui_context_t& ctx, point_t<int>, float distance) {
  float step = wheel_step;
  if (ctx.shift && fine_divisor != 0) step /= fine_divisor;
  input_value(value + distance * step);
  return true;
}

void control_t::follower_t::notify(element_t* source, int code) {
  // set_value does not notify, so the forwarded call below is the only one the notifier gets.
  if (code == 0)
    if (auto* c = dynamic_cast<control_t*>(source)) self->set_value(c->value);
  if (self->notifier) self->notifier->notify(self, code);
}

// Copies the travelling settings along the links, and on from there, once per control.
void control_t::spread_settings() {
  // seen starts with this control, so it never copies onto itself and a cycle of links ends; each
  // control reachable through any links gets the settings exactly once.
  std::vector<control_t*> seen{this};
  std::vector<control_t*> todo{this};
  while (!todo.empty()) {
    control_t* from = todo.back();
    todo.pop_back();
    for (control_t* to : from->linked) {
      if (std::find(seen.begin(), seen.end(), to) != seen.end()) continue;
      seen.push_back(to);
      copy_settings_to(to);
      todo.push_back(to);
    }
  }
}

// A linked control follows this one's range, default, rounding and wheel step.
void control_t::copy_settings_to(control_t* to) const {
  to->default_value = default_value;
  to->minimum = minimum;
  to->maximum = maximum;
  to->integer = integer;
  to->wheel_step = wheel_step;
  to->clamp = true;
}

void control_t::set_default(float v) {
  default_value = v;
  spread_settings();
}

void control_t::set_range(float low, float high) {
  minimum = low;
  maximum = high;
  spread_settings();
}

void control_t::set_integer(bool on) {
  integer = on;
  // With the default step of 0.0625, a wheel distance of 1 would leave an integer control
  // unchanged: 3 + 0.0625 rounds back to 3.
  if (on) wheel_step = std::max(wheel_step, 1.0f);
  spread_settings();
}

void control_t::set_wheel_step(float step) {
  wheel_step = step;
  spread_settings();
}

// The link is one-way: only this control lists the other, and settings reach the new control
// alone, not its own links. Then every linked control, not only the new one, takes this value
// adjusted to its range, running value_changed on a change; nothing is notified.
void control_t::link(control_t* other) {
  if (!other || other == this) return;
  linked.push_back(other);
  copy_settings_to(other);
  for (control_t* c : linked) {
    c->previous_value = c->value;
    c->value = c->adjust(value);
    if (c->value != c->previous_value) c->value_changed(this, c->value);
  }
}

}  // namespace qo::gui
