// Form helpers: row placement, number fields and their handler.
#include "editor/form.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/system.h"

namespace navero_edit {

namespace {

using qo::rect_t;
namespace gui = qo::gui;

// The label takes the first label_width pixels of the row at (x, y). With the default layout at
// (0, 0), this is {0, 0, 50, 14}.
rect_t<int> label_rect(const form_layout& f, int x, int y) { return {x, y, x + f.label_width, y + f.row_height}; }
// The field starts after the label and the gap. With the default layout, left is x + 54 and right
// is x + 150.
rect_t<int> field_rect(const form_layout& f, int x, int y) {
  int left = x + f.label_width + f.gap;
  return {left, y, left + f.field_width, y + f.row_height};
}

// Returns a new element with no notifier, framed as the layout says. Each caller in this file adds
// it to a container itself.
gui::text_t* make_text(const form_layout& f, const rect_t<int>& r, const char* text) {
  auto* t = new gui::text_t(r, text, nullptr, 0);
  t->frame = f.framed;
  return t;
}

// Value texts sit on layer 2, react to hovering and start out showing the value 0.
gui::text_t* make_value_text(const form_layout& f, const rect_t<int>& r) {
  auto* t = make_text(f, r, "");
  t->layer = 2;
  t->hoverable = true;
  t->set_value(0);
  return t;
}

// The box and its region over r, wired to the record's own notifier.
void make_number(gui::edit_text_t*& box, gui::region_t*& region, gui::notifier_t* own, const form_layout& f,
                 container_t* c, const rect_t<int>& r, const number_spec& spec) {
  box = new gui::edit_text_t(r, own, spec.id, 64, "");
  box->name = spec.label;
  box->frame = f.framed;
  box->hoverable = true;
  box->double_only = true;
  // A double-click to type takes the whole value: typing replaces it.
  box->select_all_on_enter = true;
  // The wheel belongs to the region: the box would read its own text back instead.
  box->wheel_enabled = false;
  // The box goes into the container first. The region is then made a child of the box, so the
  // region's rect starts at 0, 0 and covers the whole box.
  c->add_child(box);
  // Children are created relative to their parent.
  region = new gui::region_t({0, 0, r.width(), r.height()}, own, spec.id);
  region->name = spec.label;
  region->click_stepping = false;
  box->add_child(region);
  region->set_range(spec.minimum, spec.maximum);
  region->set_default(spec.default_value);
  // With clamp on, set_value keeps the region inside minimum to maximum. handle finds an
  // out-of-range entry only because the value then differs from what was typed.
  region->clamp = true;
  region->set_integer(spec.integer);
  region->link(box);
}

// strtol with no end pointer: text that does not start with a number gives 0, and trailing
// characters are ignored. So "12ab" gives 12 in base 10 and 0x12ab in base 16.
long parse_number(const std::string& text, int base) { return std::strtol(text.c_str(), nullptr, base); }

// The value is cast to unsigned long first, so a negative value prints as its two's complement: -1
// gives "ffffffffffffffff" with a 64-bit long.
std::string hex_of(long v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(v));
  return buffer;
}

// The handler shared by single numbers and both halves of a pair.
void handle(gui::element_t* source, gui::region_t* region, gui::edit_text_t* box, int base, const char* format) {
  // A text element or the box itself as source means typed text was committed; any other source,
  // such as the region being dragged, only has the box text rewritten. Example with range 0 to 99
  // and "%i": typing 150 clamps the region to 99, prints "150 is out of range (0 to 99); set to
  // 99", and the box shows 99.
  if (std::string_view(source->type_name) == "text" || source == box) {
    const long typed = parse_number(box->plain_text, base);
    region->set_value(float(typed));
    // Said once, on the commit: the region's own notification comes back without the box.
    if (double(typed) != double(region->value)) {
      const std::string field = box->name.empty() ? "the field" : box->name;
      qo::print("%s: %s is out of range (%s to %s); set to %s\n", field.c_str(),
                base == 16 ? ("0x" + hex_of(typed)).c_str() : std::to_string(typed).c_str(),
                format_number(format, region->minimum).c_str(), format_number(format, region->maximum).c_str(),
                format_number(format, region->value).c_str());
    }
  }
  // The box always shows the region's value in the field's format, so a typed "007" comes back as
  // "7".
  box->set_text(format_number(format, region->value));
}

}  // namespace

// The value is cut to an int before formatting, so 3.9 with "%i" gives "3". The format must
// therefore take an int.
std::string format_number(const char* format, float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format ? format : "%i", int(value));
  return buffer;
}

// Events from the box and region made with this notifier come back to on_event.
numeric_t::numeric_t() { notifier.bind(this, &numeric_t::on_event); }

void numeric_t::on_event(gui::element_t* source, int) {
  if (!source || !region || !box) return;
  handle(source, region, box, base, format);
  // The owner hears of a change, with the region as source, only when the value differs from
  // previous_value.
  if (region->value != region->previous_value && owner) owner->notify(region, 0);
}

numeric_pair_t::numeric_pair_t() {
  notifier.bind(this, &numeric_pair_t::on_event);
  notifier2.bind(this, &numeric_pair_t::on_event);
}

void numeric_pair_t::on_event(gui::element_t* source, int) {
  if (!source || !region || !box || !region2 || !box2) return;
  // The source decides which half the event belongs to. Anything that is neither box2 nor region2
  // is taken as the first half.
  bool second = source == box2 || source == region2;
  gui::region_t* r = second ? region2 : region;
  if (second) handle(source, region2, box2, base2, format2);
  else handle(source, region, box, base, format);
  // Both boxes are rewritten after either half's event, not only the half that changed.
  box->set_text(format_number(format, region->value));
  box2->set_text(format_number(format2, region2->value));
  // Only the half that changed is reported to the owner, with that half's region as source.
  if (r->value != r->previous_value && owner) owner->notify(r, 0);
}

gui::text_t* add_label(gui::text_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text) {
  out = make_text(f, label_rect(f, x, y), text);
  // A null text gives an empty name; align 0 is the label alignment used throughout the form.
  out->name = text ? text : "";
  out->align = 0;
  c->add_child(out);
  return out;
}

gui::text_t* add_heading(gui::text_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text) {
  // A heading spans the whole row, label plus gap plus field: 150 pixels with the default layout.
  out = make_text(f, {x, y, x + f.label_width + f.gap + f.field_width, y + f.row_height}, text);
  out->name = text ? text : "";
  out->align = 2;
  c->add_child(out);
  return out;
}

gui::text_t* add_value(gui::text_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text) {
  gui::text_t* label = nullptr;
  // The label is added to the container but not returned; callers get only the value text.
  add_label(label, f, c, x, y, text);
  out = make_value_text(f, field_rect(f, x, y));
  c->add_child(out);
  return out;
}

gui::dropbox_t* add_choice(gui::text_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text,
                           gui::notifier_t* notifier, int id) {
  add_value(out, f, c, x, y, text);
  // The dropbox covers the value text exactly, since a child's rect is relative to its parent.
  auto* d = new gui::dropbox_t({0, 0, out->rect.width(), out->rect.height()}, notifier, id, "");
  d->hoverable = true;
  d->name = text ? text : "";
  out->add_child(d);
  return d;
}

void add_number(numeric_t& out, const form_layout& f, container_t* c, int x, int y, const number_spec& spec) {
  add_label(out.label, f, c, x, y, spec.label.c_str());
  // The record's owner is left as it is here, unlike add_number_pair, which sets it.
  make_number(out.box, out.region, &out.notifier, f, c, field_rect(f, x, y), spec);
}

void add_number_pair(numeric_pair_t& out, const form_layout& f, container_t* c, int x, int y, const number_spec& first,
                     const number_spec& second, gui::notifier_t* owner) {
  add_label(out.label, f, c, x, y, first.label.c_str());
  // The "/" text is added first, under both boxes, across the whole field.
  c->add_child(make_text(f, field_rect(f, x, y), "/"));
  // Each half is (field_width - gap) / 2 wide. With defaults that is 46: the first box spans left
  // to left+46, and the second spans left+50 to left+96.
  const int w = (f.field_width - f.gap) / 2, left = x + f.label_width + f.gap;
  make_number(out.box, out.region, &out.notifier, f, c, {left, y, left + w, y + f.row_height}, first);
  make_number(out.box2, out.region2, &out.notifier2, f, c,
              {left + w + f.gap, y, left + w + f.gap + w, y + f.row_height}, second);
  out.owner = owner;
}

gui::slider_t* add_slider(gui::slider_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text,
                          gui::notifier_t* notifier, int id, const char* slider_text) {
  gui::text_t* label = nullptr;
  add_label(label, f, c, x, y, text);
  out = new gui::slider_t(field_rect(f, x, y), notifier, id);
  out->set_value(0);
  // The text is set and moved up 2 pixels only when the slider has a label element.
  if (out->label) {
    if (slider_text) out->label->set_text(slider_text);
    out->label->offset_y = -2;
  }
  c->add_child(out);
  return out;
}

void add_swatches(std::vector<gui::box_t*>& out, const form_layout& f, container_t* c, int x, int y, const char* text) {
  gui::text_t* label = nullptr;
  add_label(label, f, c, x, y, text);
  // Each of the 16 boxes is field_width / 16 wide: 6 pixels with the default 96.
  const int w = f.field_width / 16, left = x + f.label_width + f.gap, right = left + f.field_width;
  int bx = left, by = y;
  out.clear();
  for (int i = 0; i < 16; ++i) {
    if (i > 0 && bx >= right) {
      bx = left;
      by += f.row_height;
    }
    auto* b = new gui::box_t({bx, by, bx + w, by + f.row_height});
    b->layer = 2;
    // Swatches start fully transparent until a caller colours them.
    b->colour = {0, 0, 0, 0};
    c->add_child(b);
    out.push_back(b);
    bx += w;
  }
}

void add_value_triple(gui::text_t* (&out)[3], const form_layout& f, container_t* c, int x, int y) {
  // Three value texts share the full row width, 150 / 3 = 50 pixels each with defaults.
  const int w = (f.label_width + f.gap + f.field_width) / 3;
  for (int i = 0; i < 3; ++i) {
    out[i] = make_value_text(f, {x + i * w, y, x + (i + 1) * w, y + f.row_height});
    c->add_child(out[i]);
  }
}

void set_number(numeric_t& n, float value) {
  if (!n.region || !n.box) return;
  // The box shows the region's value after set_value, which may be clamped, rather than the value
  // asked for. No notifier is called.
  n.region->set_value(value);
  n.box->set_text(format_number(n.format, n.region->value));
}

void set_number(numeric_pair_t& n, float first, float second) {
  if (!n.region || !n.box || !n.region2 || !n.box2) return;
  n.region->set_value(first);
  n.region2->set_value(second);
  n.box->set_text(format_number(n.format, n.region->value));
  n.box2->set_text(format_number(n.format2, n.region2->value));
}

void show(gui::text_t* t, const std::string& text) {
  // Unchanged text is neither set nor invalidated, so nothing redraws.
  if (!t || t->full_text == text) return;
  t->set_text(text);
  t->invalidate();
}

void show(gui::text_t* t, const std::string& text, const gui::colour_t& colour) {
  if (!t) return;
  // The colour is replaced and redrawn only when it differs; the text then goes through the
  // single-argument overload.
  if (!(t->text_colour == colour)) {
    t->text_colour = colour;
    t->invalidate();
  }
  show(t, text);
}

}  // namespace navero_edit
