// The editable text.
#include "gui/edit_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "gui/window.h"
#include "platform/keys.h"

namespace qo::gui {

namespace {

// Pairs a colour name with a 0xRRGGBB value.
struct named_colour_t {
  const char* name;
  std::uint32_t rgb;
};

constexpr named_colour_t colour_names[] = {
    {"black", 0x000000},      {"white", 0xFFFFFF},     {"red", 0xFF0000},       {"orange", 0xFF4000},
    {"yellow", 0xFFFF00},     {"lime", 0x40FF00},      {"green", 0x00FF00},     {"spring", 0x00FF80},
    {"cyan", 0x00FFFF},       {"sky", 0x0080FF},       {"blue", 0x0000FF},      {"indigo", 0x8000FF},
    {"magenta", 0xFF00FF},    {"purple", 0x800080},    {"pink", 0xFF0080},      {"led red", 0xE00000},
    {"led yellow", 0xE08000}, {"led amber", 0xE08000}, {"led green", 0x20C000}, {"led blue", 0x0820F0},
};
static_assert(std::size(colour_names) == 20);

// True for equal lengths and equal bytes after ASCII lowercasing, so "Led Red" matches "led red".
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// For example, 0xFF4000 gives red 1, green 64/255 (about 0.251), blue 0, alpha 1.
colour_t from_rgb(std::uint32_t rgb) {
  return {float(rgb >> 16 & 0xFF) / 255.0f, float(rgb >> 8 & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, 1};
}

}  // namespace

std::optional<colour_t> parse_colour_entry(std::string_view text) {
  // A leading '#' reads the rest as hex; anything else is looked up by name, ignoring case.
  if (!text.empty() && text[0] == '#') {
    std::string digits(text.substr(1));
    long v = std::strtol(digits.c_str(), nullptr, 16);
    // Digits that read as zero, or that don't read as hex at all, give no colour.
    if (v == 0) return std::nullopt;
    // Only the low 24 bits are kept as RGB.
    return from_rgb(std::uint32_t(v) & 0xFFFFFFu);
  }
  for (const auto& c : colour_names)
    if (same_name(text, c.name)) return from_rgb(c.rgb);
  return std::nullopt;
}

edit_text_t::edit_text_t(const rect_t<int>& r, notifier_t* notifier_, int id_, int max_length_, const char* text)
    : text_t(r, text, notifier_, id_), max_length(max_length_) {
  layer = 3;
  left_button = true;
  keys_when_hot = true;
  animated = true;
}

edit_text_t::~edit_text_t() {
  // The entry window is detached so it no longer calls back into this object.
  if (entry) entry->handler = nullptr;
  display_override = nullptr;
}

void edit_text_t::press(int& result, gui_context_t&, point_t<int> mouse) {
  result = rect.contains(mouse.x, mouse.y) ? 2 : 0;
}

bool edit_text_t::release(gui_context_t&, point_t<int>) { return true; }

void edit_text_t::restart_blink() {
  blink_due_ = platform::now_ms() + blink_ms;
  blink_visible = true;
}

void edit_text_t::enter(gui_context_t& ctx) {
  ctx_ = &ctx;
  // Editing works on a copy; plain_text changes only on commit or a colour entry. display_override
  // makes the text show the copy.
  edit_buffer = plain_text;
  length = int(edit_buffer.size());
  caret = length;
  all_selected = select_all_on_enter && length > 0;
  display_override = &edit_buffer;
  sequence_mode = false;
  // A focus loss is ignored until focus has first been gained.
  had_focus_ = false;
  if (ctx.surface) {
    // A platform text-entry window over this element takes the keyboard focus and sends its events
    // to on_entry_event.
    entry = std::make_unique<platform::window_t>(
        platform::kind_text_entry, name, rect, ctx.surface,
        [this](platform::window_t& w, int event) { return on_entry_event(w, event); }, this);
    if (entry->create()) {
      entry->show();
      entry->bring_to_foreground();
      entry->set_focus();
    }
  }
  restart_blink();
  invalidate();
}

void edit_text_t::stop_entry() {
  if (entry) entry->running = false;
}

void edit_text_t::end_editing() {
  // The caret is set to -1, the same value the entry's destroy event sets.
  caret = -1;
  all_selected = false;
  sequence_mode = false;
  display_override = nullptr;
  if (entry) {
    entry->handler = nullptr;
    entry->return_focus();
    if (in_handler_ > 0) dying_ = std::move(entry);  // its handler is still on the stack
    else entry.reset();
  }
  invalidate();
}

void edit_text_t::leave(gui_context_t&) { end_editing(); }

void edit_text_t::animate() {
  // An entry kept alive for a running handler is freed only once no handler is active.
  if (in_handler_ == 0) dying_.reset();
  if (!entry) return;
  if (!entry->running) {
    // A commit or an escape tap: editing ends now, at the frame after it.
    if (ctx_ && ctx_->root && ctx_->root->hot == this) ctx_->root->release_hot_element();
    else end_editing();
    return;
  }
  // The caret blinks by toggling every blink_ms milliseconds.
  if (platform::now_ms() >= blink_due_) {
    blink_due_ = platform::now_ms() + blink_ms;
    blink_visible = !blink_visible;
    invalidate();
  }
  platform::wake_at(blink_due_);  // an idle frame loop sleeps until the next blink
  // The entry window's messages arrive through the layer's own pump.
}

int edit_text_t::on_entry_event(platform::window_t& w, int event) {
  // The guard keeps in_handler_ counted on every return path, which end_editing checks before it
  // frees the entry.
  ++in_handler_;
  struct guard_t {
    int& n;
    ~guard_t() { --n; }
  } guard{in_handler_};
  // Used when no context was stored; key events still write their modifier flags into it.
  static gui_context_t no_context;
  gui_context_t& ctx = ctx_ ? *ctx_ : no_context;
  switch (event) {
    case platform::event_destroy: caret = -1; return 0;
    case platform::event_focus_gained: had_focus_ = true; return 0;
    case platform::event_focus_lost:
      if (had_focus_) {
        // Editing ends without a commit.
        if (ctx_ && ctx_->root && ctx_->root->hot == this) ctx_->root->release_hot_element();
        else end_editing();
      }
      return 0;
    case platform::event_key_down:
    case platform::event_key_repeat:
      ctx.shift = w.input.shift;
      ctx.ctrl = w.input.ctrl;
      ctx.alt = w.input.alt;
      // 0 means handled, -1 means not handled.
      return key_down(ctx, w.input.key) ? 0 : -1;
    case platform::event_key_up: return key_up(ctx, w.input.key) ? 0 : -1;
    case platform::event_char: return key_char(ctx, w.input.key) ? 0 : -1;
    default: return -1;
  }
}

bool edit_text_t::key_char(gui_context_t&, int ch) {
  // Only byte values 1-255 are accepted.
  if (!editing() || ch <= 0 || ch > 255) return false;
  if (sequence_mode) {
    // The escape sequence holds at most 63 characters.
    if (sequence.size() < 63) sequence += char(ch);
    invalidate();
    return true;
  }
  // A typed character after select-all replaces the whole text.
  if (all_selected) {
    all_selected = false;
    edit_buffer.clear();
    caret = length = 0;
  }
  // At most max_length - 1 characters; with max_length 16, input stops at 15. Extra characters are
  // still reported as handled.
  if (length < max_length - 1) {
    caret = std::clamp(caret, 0, length);
    edit_buffer.insert(std::size_t(caret), 1, char(ch));
    ++caret;
    ++length;
    invalidate();
  }
  return true;
}

// Editing ends at the next frame, when animate() sees that the entry has stopped.
void edit_text_t::commit() {
  plain_text = edit_buffer;
  rebuild_text();
  stop_entry();
}

void edit_text_t::colour_entry() {
  std::optional<colour_t> c;
  // The sequence always starts with the backslash from escape, so typing c and a name such as red
  // gives "\cred" and looks up "red".
  if (sequence.size() >= 2 && sequence[0] == '\\' && sequence[1] == 'c')
    c = parse_colour_entry(std::string_view(sequence).substr(2));
  sequence_mode = false;
  display_override = &edit_buffer;
  if (!c) return;
  text_code_t code;
  // The code is inserted at the caret, clamped to the committed text's length.
  code.position = std::size_t(std::clamp(caret, 0, int(plain_text.size())));
  code.length = 4;
  code.bytes = {12, std::uint8_t(pack_channel(c->r) | 1), std::uint8_t(pack_channel(c->g) | 1),
                std::uint8_t(pack_channel(c->b) | 1)};
  // upper_bound keeps the codes sorted by position and puts a new code after any already at that
  // position.
  auto at = std::upper_bound(codes.begin(), codes.end(), code.position,
                             [](std::size_t p, const text_code_t& k) { return p < k.position; });
  codes.insert(at, code);
  rebuild_text();
  // What was typed and not committed is dropped.
  edit_buffer = plain_text;
  length = int(edit_buffer.size());
  caret = std::clamp(caret, 0, length);
}

bool edit_text_t::key_down(gui_context_t& ctx, int key) {
  // Keys outside 8-141 are not handled.
  if (!editing() || key < 8 || key > 141) return false;
  // Ctrl+A (without Alt) selects everything, except while a sequence is being typed.
  if (ctx.ctrl && !ctx.alt && key == 'A' && !sequence_mode) {
    all_selected = length > 0;
    caret = length;
    invalidate();
    return true;
  }
  if (all_selected && !sequence_mode) {
    // A typed character replaces the selection (key_char); these keys act on it now.
    switch (key) {
      case platform::key_backspace:
      case platform::key_delete:
        all_selected = false;
        edit_buffer.clear();
        caret = length = 0;
        restart_blink();
        invalidate();
        return true;
      case platform::key_left:
      case platform::key_right:
      case platform::key_home:
      case platform::key_end:
      case platform::key_escape:
        all_selected = false;
        invalidate();
        break;
      default: break;
    }
  }
  auto erase_at_caret = [this] {
    if (caret < length) {
      edit_buffer.erase(std::size_t(caret), 1);
      --length;
    }
  };
  // The leading backslash is never removed; once only it remains, sequence mode ends.
  auto sequence_back = [this] {
    if (sequence.size() > 1) sequence.pop_back();
    if (sequence.size() <= 1) {
      sequence_mode = false;
      display_override = &edit_buffer;
    }
  };
  switch (key) {
    case platform::key_backspace:
      if (sequence_mode) {
        sequence_back();
      } else if (caret > 0) {
        --caret;
        erase_at_caret();
      }
      break;
    case platform::key_delete:
      if (sequence_mode) sequence_back();
      else erase_at_caret();
      break;
    case platform::key_enter:
      if (sequence_mode) colour_entry();
      else commit();
      break;
    case platform::key_escape:
      // Escape starts sequence mode, and the text shows the sequence instead of the buffer.
      sequence_mode = true;
      sequence.assign(1, '\\');
      display_override = &sequence;
      break;
    case platform::key_end: caret = length; break;
    case platform::key_home: caret = 0; break;
    case platform::key_left:
      if (caret > 0) --caret;
      break;
    case platform::key_right:
      if (caret < length && caret < max_length) ++caret;
      break;
    default: return false;
  }
  restart_blink();
  invalidate();
  return true;
}

bool edit_text_t::key_up(gui_context_t&, int key) {
  if (!editing() || key != platform::key_escape) return false;
  // A release with nothing typed after the escape ends editing without a commit. Once more has
  // been typed, Enter completes the sequence instead.
  if (sequence_mode && sequence == "\\") {
    // A short tap of escape: editing ends at the next frame, nothing committed.
    sequence_mode = false;
    display_override = &edit_buffer;
    stop_entry();
    invalidate();
  }
  return true;
}

void edit_text_t::draw(gui_context_t& ctx) {
  // While a sequence is being typed, the caret sits at its end.
  const bool shown = editing() && blink_visible;
  caret_shown = shown;
  caret_position = sequence_mode ? int(sequence.size()) : caret;
  filled_highlight = !editing();
  // The selection is filled one pixel wider on each side and drawn before the text, so the text
  // lies on top.
  if (all_selected && editing() && !sequence_mode && ctx.painter) {
    int width = 0;
    const point_t<int> at = text_origin(&width);
    const int height = font_in_use().height;
    const paint_mode_t saved = ctx.painter->mode;
    ctx.painter->mode = {};
    ctx.painter->fill({at.x - 1, at.y, at.x + width + 1, at.y + height}, selection_colour);
    ctx.painter->mode = saved;
  }
  text_t::draw(ctx);
}

}  // namespace qo::gui
