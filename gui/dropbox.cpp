// The dropbox.
//
// Sections: construction; building the popup; opening and closing; mouse; choosing.
#include "gui/dropbox.h"

#include <algorithm>

#include "gui/box.h"
#include "platform/keys.h"

namespace qo::gui {

namespace {

// The right-pointing triangle at the end of a submenu header.
class arrow_t : public element_t {
 public:
  // Named "sub" with type name "arrow"; it is drawn in its own rect, with no input of its own.
  explicit arrow_t(const rect_t<int>& r) : element_t(r) {
    name = "sub";
    type_name = "arrow";
  }
  void draw(gui_context_t& ctx) override {
    if (!ctx.painter) return;
    painter_t& p = *ctx.painter;
    const paint_mode_t saved = p.mode;
    p.mode = {};
    p.mode.blend = true;
    // Each row's length grows linearly to the full width at the middle row and shrinks again below
    // it. For example, h=7 and w=4 give half=3; row 0 has d=3 and length 4*1/4=1, and row 3 has
    // d=0 and length 4*4/4=4.
    const int h = rect.height(), w = rect.width(), half = h / 2;
    for (int i = 0; i < h; ++i) {
      const int d = i < half ? half - i : i - half;
      const int len = w * (half - d + 1) / (half + 1);
      p.fill({rect.left, rect.top + i, rect.left + len, rect.top + i + 1}, 0xC0000000u);
    }
    p.mode = saved;
  }
};

// A std::string copy, so that c_str() gives a terminated string for text_t.
std::string text_of(std::string_view s) { return std::string(s); }

}  // namespace

// --- construction ----------------------------------------------------------------------

dropbox_t::dropbox_t(const rect_t<int>& r, notifier_t* notifier_, int id_, std::string_view description_,
                     populate_t* populate)
    : control_t(r, notifier_, id_), description(description_), populate_callback(populate) {
  type_name = "dropbox";
  // The value is kept as an integer, since it holds the chosen item's id.
  set_integer(true);
  clamp = false;
  left_button = true;
  wheel_enabled = false;
  animated = true;
  keys_when_hot = true;
  // Both notifiers route their items' reports back into this dropbox's on_item and on_submenu.
  item_notifier.self = this;
  submenu_notifier.self = this;
}

// Closing moves the popup into the spare members, which are then destroyed with the dropbox.
dropbox_t::~dropbox_t() { close(); }

// Headers are the nested dropboxes that build() retypes as "submenu".
bool dropbox_t::is_header() const { return std::string_view(type_name) == "submenu"; }

// A snapshot of this dropbox's settings for layout_menu; the popup width reference is the
// dropbox's own rect width.
menu_style_t dropbox_t::style(gui_context_t&) const {
  menu_style_t s;
  s.base_id = base_id;
  s.highlight_current = highlight_current;
  s.header_arrangement = header_arrangement;
  s.item_width = item_width;
  s.item_height = item_height;
  s.dropbox_width = rect.width();
  s.margin_x = margin_x;
  s.margin_y = margin_y;
  s.spacing = item_spacing;
  s.scale = scale;
  s.value = value;
  s.has_value = true;
  s.modifiers = modifiers;
  s.first_counter = first_counter_;
  return s;
}

// --- building the popup -------------------------------------------------------------------

region_t* dropbox_t::add_item(std::string_view label, int item_id) {
  // Only works while the [p] callback runs inside open(), which is the only time the three
  // building pointers are set; otherwise it returns null and adds nothing.
  if (!builder_ || !content_ || !layout_) return nullptr;
  menu_entry_t e;
  e.kind = menu_entry_t::kind_item;
  e.id = item_id;
  // The builder hands out the next free slot, and the entry is recorded so the layout counts it.
  e.rect = builder_->place_item();
  layout_->entries.push_back(e);
  const rect_t<int> r{e.rect.left, e.rect.top, e.rect.right, e.rect.bottom};
  auto* item = new region_t(r, &item_notifier, item_id);
  item->mode = 1;
  item->wheel_enabled = false;  // a wheel turn must not choose
  item->hoverable = true;
  item->hover_highlight = true;
  item->name = menu_item_name(name, is_header(), label);
  // The label is placed in the item's own coordinates and fills the whole item.
  auto* token = new text_t({0, 0, r.width(), r.height()}, text_of(label).c_str(), nullptr, 0);
  token->name = "token";
  token->text_colour = {0, 0, 0, 1};
  token->shadow_colour = {0, 0, 0, 0.2f};
  token->font = font;
  item->add_child(token);
  content_->add_child(item);
  return item;
}

// Turns each layout entry into elements: labels become plain text, items become regions reporting
// to item_notifier, and headers become nested dropboxes reporting to submenu_notifier.
void dropbox_t::build(element_container_t& content, menu_layout_t& layout) {
  const std::string_view d = description;
  const font_t* f = font;
  for (const auto& e : layout.entries) {
    const rect_t<int> r{e.rect.left, e.rect.top, e.rect.right, e.rect.bottom};
    const int w = r.width(), h = r.height();
    if (e.kind == menu_entry_t::kind_label) {
      // An empty label entry adds nothing.
      if (e.label.empty()) continue;
      auto* t = new text_t(r, text_of(e.label).c_str(), nullptr, 0);
      t->name = "label";
      t->align = 0;
      t->text_colour = {0, 0, 0, 0.75f};
      t->font = f;
      content.add_child(t);
      continue;
    }
    const std::string item_name = menu_item_name(name, is_header(), e.label);
    control_t* item = nullptr;
    if (e.kind == menu_entry_t::kind_item) {
      auto* region = new region_t(r, &item_notifier, e.id);
      region->mode = 1;
      region->wheel_enabled = false;  // a wheel turn must not choose
      item = region;
    } else {
      auto* header =
          new dropbox_t(r, &submenu_notifier, e.id, d.substr(std::min(e.block, d.size())), populate_callback);
      header->type_name = "submenu";
      header->hot_on_hover = true;
      header->base_id = e.sub.base_id;
      header->highlight_current = e.sub.highlight_current;
      header->scale = e.sub.scale;
      header->arrangement = e.arrangement;
      header->header_arrangement = e.sub.header_arrangement;
      header->item_width = e.sub.item_width;
      header->item_height = e.sub.item_height;
      header->popup_offset_y = e.offset_y;
      header->first_counter_ = e.sub.first_counter;
      header->font = f;
      // The header carries the current value into its own popup.
      header->set_value(value);
      item = header;
    }
    item->name = item_name;
    item->hoverable = true;
    item->hover_highlight = true;
    // The highlight box sits under the token at half opacity, in the item's colour.
    if (e.highlight) {
      auto* lit = new box_t({0, 0, w, h});
      lit->name = "highlight";
      lit->colour = item->colour;
      lit->blend = true;
      lit->modes = {{draw_mode_t::fixed_opacity, 128}, {draw_mode_t::keep_alpha}};
      item->add_child(lit);
    }
    auto* token = new text_t({0, 0, w, h}, text_of(e.label).c_str(), nullptr, 0);
    token->name = "token";
    token->text_colour = {0, 0, 0, 1};
    token->shadow_colour = {0, 0, 0, 0.2f};
    token->font = f;
    if (e.kind == menu_entry_t::kind_header) {
      token->align = 0;
      token->offset_x = margin_x;
      // The arrow is 40% of the row height, made odd so the triangle has one middle row. For
      // example, h=20 gives th=8, then 7, tw=10, top at (20-7)/2=6, with its right edge margin_x
      // in from the token's offset.
      int th = int(float(h) * 0.4f);
      if (th > 1 && th % 2 == 0) --th;
      const int tw = h / 2;
      const int right = w - 2 * margin_x;
      token->add_child(new arrow_t({right - tw, (h - th) / 2, right, (h - th) / 2 + th}));
    }
    item->add_child(token);
    content.add_child(item);
  }
}

// --- opening and closing --------------------------------------------------------------------

point_t<int> dropbox_t::popup_position(int ox, int oy, int mouse_x, int w, int h) const {
  point_t<int> p;
  // Default and 0 open below the left edge, 1 opens below at the mouse x, 2 opens at the screen
  // origin, 3 and 4 open to the right (top-aligned or bottom-aligned), 5 and 6 open to the left,
  // and 7 opens above. The offsets are added afterwards.
  switch (arrangement) {
    case 1: p = {ox + mouse_x, oy + rect.bottom}; break;
    case 2: p = {0, 0}; break;
    case 3: p = {ox + rect.right, oy + rect.top}; break;
    case 4: p = {ox + rect.right, oy + rect.bottom - h}; break;
    case 5: p = {ox + rect.left - w, oy + rect.top}; break;
    case 6: p = {ox + rect.left - w, oy + rect.bottom - h}; break;
    case 7: p = {ox + rect.left, oy + rect.top - h}; break;
    default: p = {ox + rect.left, oy + rect.bottom}; break;
  }
  return {p.x + popup_offset_x, p.y + popup_offset_y};
}

void dropbox_t::open(gui_context_t& ctx) {
  // Every opening starts as not-yet-pressed and with nothing chosen, so press() and release() can
  // tell click-to-open from press-drag-release.
  just_opened = true;
  opened_by_press = false;
  selection_made = false;

  auto* content = new element_container_t({0, 0, 0, 0});
  content->name = "menu";
  // The background goes in first so that it lies beneath everything; it is sized after
  // the parse.
  auto* alphamask = new box_t({0, 0, 0, 0});
  alphamask->name = "alphamask";
  alphamask->colour = {1, 1, 1, 0.8f};
  alphamask->fill_style = 2;
  alphamask->modes = {{draw_mode_t::keep_alpha}};
  auto* bg = new box_t({0, 0, 0, 0});
  bg->name = "bg";
  bg->colour = {1, 1, 1, 0.8f};
  bg->shape = 1;
  bg->fill_style = 0;
  alphamask->add_child(bg);
  content->add_child(alphamask);

  menu_layout_t layout;
  menu_populate_t populate;
  if (populate_callback) {
    // The building pointers live only for the callback's duration, which is what lets add_item
    // work then and only then.
    populate = [this, content](menu_builder_t& b, menu_layout_t& l) {
      builder_ = &b;
      layout_ = &l;
      content_ = content;
      populate_callback->populate(*this, *content);
      builder_ = nullptr;
      layout_ = nullptr;
      content_ = nullptr;
    };
  }
  layout = layout_menu(description, style(ctx), 0, populate);
  build(*content, layout);
  // At least one pixel each way, even for an empty layout.
  const int w = std::max(1, layout.width), h = std::max(1, layout.height);
  content->rect = {0, 0, w, h};
  alphamask->rect = bg->rect = content->rect;

  // The dropbox's window origin on screen; with no surface the popup is placed from (0, 0).
  rect_t<int> own = ctx.surface ? ctx.surface->screen_window_rect() : rect_t<int>{};
  point_t<int> at = popup_position(own.left, own.top, ctx.mouse_x, w, h);
  const rect_t<int> placed{at.x, at.y, at.x + w, at.y + h};
  // A spare is reused only at exactly the same width and height. Any other size discards it and
  // creates a new window.
  if (spare_ && spare_window_ && spare_window_->rect.width() == w && spare_window_->rect.height() == h) {
    // Same size as last time: the window, root and their buffers serve again.
    popup_window = std::move(spare_window_);
    popup = std::move(spare_);
    popup_window->set_window_rect(placed);
  } else {
    spare_.reset();
    spare_window_.reset();
    popup_window = std::make_unique<platform::window_t>(platform::kind_popup, "menu", placed);
    popup_window->set_transparency(true);
    // If the window cannot be created, the content's reference is released and the dropbox stays
    // closed.
    if (!popup_window->create()) {
      content->release_ref();
      popup_window.reset();
      return;
    }
    popup = std::make_unique<window_t>(popup_window.get(), rect_t<int>{0, 0, w, h}, nullptr, "menu");
  }
  popup->root().add_child(content);
  popup->render();
  popup_window->show();
}

void dropbox_t::close() {
  // With only half of the pair present, both are dropped and nothing becomes spare.
  if (!popup || !popup_window) {
    popup.reset();
    popup_window.reset();
    return;
  }
  // Hidden and emptied instead of destroyed: the next opening of the same size reuses them.
  popup_window->hide();
  window_t& r = *popup;
  // Releasing the popup's hot element closes any header popup open inside it, as drag() relies on.
  // The hover reference is then dropped by hand.
  r.release_hot_element();
  if (element_t* h = r.hover) {
    r.hover = nullptr;
    h->hovered = false;
    h->release_ref();
  }
  if (r.surface()) r.surface()->release_capture();
  // The root's children are detached and released, leaving an empty root for the next opening.
  std::vector<element_t*> content;
  content.swap(r.root().children);
  for (element_t* c : content) {
    c->parent = nullptr;
    c->release_ref();
  }
  // Relayout and a full redraw, so a reused spare shows no stale image.
  r.relayout();
  r.full_redraw();
  spare_window_ = std::move(popup_window);
  spare_ = std::move(popup);
}

void dropbox_t::enter(gui_context_t& ctx) {
  // The context is stored and the modifier state captured for the next layout.
  ctx_ = &ctx;
  modifiers = {ctx.ctrl, ctx.shift, ctx.alt};
  if (popup) return;
  // After a press-opened popup, reopening needs a button this control accepts, unless the event
  // comes from a popup window (titled "menu").
  if (opened_by_press) {
    const bool from_popup = ctx.surface && ctx.surface->title == "menu";
    if (!from_popup && !accepts(ctx.left, ctx.middle, ctx.right)) return;
  }
  open(ctx);
}

void dropbox_t::leave(gui_context_t&) { close(); }

// The popup is redrawn every frame while open.
void dropbox_t::animate() {
  if (popup) popup->render();
}

bool dropbox_t::key_down(gui_context_t& ctx, int key) {
  if (key != platform::key_escape) return false;
  // The innermost open header lives in the popup of the dropbox before it.
  dropbox_t* outer = nullptr;
  dropbox_t* inner = this;
  // Follows the chain of open headers that are hot in each popup. outer ends as the dropbox whose
  // popup holds the innermost open header, so releasing there closes only that one. With no nested
  // header, this dropbox is released in its own root, which closes its popup.
  while (inner->popup) {
    auto* next = dynamic_cast<dropbox_t*>(inner->popup->hot);
    if (!next || !next->is_open()) break;
    outer = inner;
    inner = next;
  }
  if (outer) outer->popup->release_hot_element();
  else if (ctx.root) ctx.root->release_hot_element();
  return true;
}

// --- mouse -----------------------------------------------------------------------------------

point_t<int> dropbox_t::to_popup(gui_context_t& ctx, point_t<int> mouse) const {
  // Moves the point through screen space. For example, a source window at (100,50), a popup at
  // (120,80) and a mouse at (30,40) give (10,10).
  if (!popup || !ctx.surface) return mouse;
  rect_t<int> from = ctx.surface->screen_window_rect(), to = popup->surface()->screen_window_rect();
  return {mouse.x + from.left - to.left, mouse.y + from.top - to.top};
}

void dropbox_t::forward(gui_context_t& ctx, int event, point_t<int> mouse) {
  if (!popup || !popup->surface()) return;
  // The popup's window sees the same buttons and modifiers as the forwarding window, then routes
  // the event as if it were its own.
  platform::input_state_t& in = popup->surface()->input;
  in.ctrl = ctx.ctrl;
  in.shift = ctx.shift;
  in.alt = ctx.alt;
  in.left = ctx.left;
  in.middle = ctx.middle;
  in.right = ctx.right;
  in.double_click = ctx.double_click;
  const point_t<int> p = to_popup(ctx, mouse);
  in.mouse_x = p.x;
  in.mouse_y = p.y;
  popup->route(event);
  // The popup's hover must not take the mouse from the window that forwards to it.
  if (ctx.capture_held && ctx.surface) ctx.surface->capture_mouse();
}

void dropbox_t::press(int& result, gui_context_t& ctx, point_t<int> mouse) {
  // A press while the popup is freshly open marks it as press-opened, which changes choose() and
  // release().
  if (just_opened) opened_by_press = true;
  forward(ctx, platform::event_left_down, mouse);
  result = just_opened ? 1 : 0;  // 0: the root lets it go, which closes the popup
}

bool dropbox_t::release(gui_context_t& ctx, point_t<int> mouse) {
  forward(ctx, platform::event_left_up, mouse);
  // A release on the dropbox itself right after opening keeps the popup open.
  if (just_opened && rect.contains(mouse.x, mouse.y)) {
    just_opened = false;  // click to open: the popup waits for the next click
    return true;
  }
  // Only plain regions are chosen this way; headers are type "submenu" and are skipped.
  if (!selection_made && popup && popup->hover && std::string_view(popup->hover->type_name) == "region")
    on_item(popup->hover, 0);  // drag and release over an item
  just_opened = false;
  // False only when a press-opened popup has just had a choice made.
  return !(opened_by_press && selection_made);
}

bool dropbox_t::drag(gui_context_t& ctx, point_t<int> mouse) {
  // A header closes its popup when the mouse leaves it and its popup but is still inside the
  // parent popup; otherwise the move goes to the popup.
  if (is_header() && parent && ctx.root) {
    bool over_popup = false;
    if (popup && ctx.surface) {
      rect_t<int> own = ctx.surface->screen_window_rect();
      over_popup = popup->surface()->screen_window_rect().contains_pixel(mouse.x + own.left, mouse.y + own.top);
    }
    if (!rect.contains(mouse.x, mouse.y) && !over_popup && parent->rect.contains(mouse.x, mouse.y)) {
      ctx.root->release_hot_element();  // closes this header's popup
      return true;
    }
  }
  forward(ctx, platform::event_mouse_move, mouse);
  return true;
}

// --- choosing --------------------------------------------------------------------------------

void dropbox_t::choose(element_t* item, int code) {
  selected_item = item;
  // Hidden before notifying; the window stays owned until close().
  if (popup_window) popup_window->hide();
  if (opened_by_press) {
    // For a press-opened popup the code becomes 0 and the choice is recorded, so release() returns
    // false.
    code = 0;
    selection_made = true;
  }
  notify(code);
  selected_item = nullptr;
}

void dropbox_t::on_item(element_t* source, int code) {
  if (!source) return;
  // The dropbox's value becomes the chosen item's id.
  set_value(float(source->id));
  choose(source, code);
}

void dropbox_t::on_submenu(element_t* source, int code) {
  auto* header = dynamic_cast<dropbox_t*>(source);
  if (header) set_value(header->value);
  const std::string_view kind = source ? source->type_name : "";
  element_t* item = source;
  // When a header reports, the chosen element is the header's own selected_item, which is still
  // set while that header notifies.
  if (header && (kind == "popup" || kind == "submenu")) item = header->selected_item;
  choose(item, code);
}

}  // namespace qo::gui
