// What the main window adds for its users: the unsaved-changes guard, undo and redo, keys,
// dropped files, the window title and the element inspector.
#include <cfloat>
#include <cstdio>
#include <string>

#include "disasm/exports.h"
#include "editor/command_table.h"
#include "editor/console_window.h"
#include "editor/gui.h"
#include "foundation/filedata.h"
#include "foundation/system.h"
#include "gui/text.h"
#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/question_dialog.h"

namespace navero_edit {

namespace gui = qo::gui;
namespace platform = qo::platform;

namespace {

// The function-key codes are taken as consecutive from F1: F2 is one past it and F12 eleven past
// it.
constexpr int key_f2 = platform::vk_f1 + 1;
constexpr int key_f12 = platform::vk_f1 + 11;

void json_string(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      // An unsigned char is at most 0xff, so the escape is six characters plus the terminator and
      // fits the 8-byte buffer.
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  out += '"';
}

// shown: visible with every ancestor; an element without a value (not a control, or a control
// whose value was never set) writes null.
void inspect_element(const gui::element_t* e, int depth, bool parent_shown) {
  // An element counts as shown only when it and every ancestor are visible: one hidden parent
  // makes its whole subtree false.
  const bool shown = parent_shown && e->visible;
  std::string line = "{\"depth\":" + std::to_string(depth) + ",\"type\":";
  json_string(line, e->type_name);
  line += ",\"name\":";
  json_string(line, e->name);
  // The buffer is sized for four ints of up to 11 characters each plus the fixed keys, and it is
  // reused for the value below.
  char buf[160];
  std::snprintf(buf, sizeof buf, ",\"rect\":[%d,%d,%d,%d],\"visible\":%s,\"shown\":%s,\"value\":", e->rect.left,
                e->rect.top, e->rect.right, e->rect.bottom, e->visible ? "true" : "false", shown ? "true" : "false");
  line += buf;
  const auto* c = dynamic_cast<const gui::control_t*>(e);
  // FLT_MIN marks a value that was never set, so a control at that exact value prints null, as a
  // non-control does.
  if (c && c->value != FLT_MIN) {
    // Nine significant digits are enough to write any float back exactly.
    std::snprintf(buf, sizeof buf, "%.9g", double(c->value));
    line += buf;
  } else {
    line += "null";
  }
  line += ",\"text\":";
  const auto* t = dynamic_cast<const gui::text_t*>(e);
  // Elements that are not text nodes write an empty string rather than null.
  json_string(line, t ? std::string(t->plain_text) : std::string());
  line += "}\n";
  std::fputs(line.c_str(), stderr);
  // Children are written depth-first after their parent, one JSON object per line, so the depth
  // field alone rebuilds the tree.
  for (const auto* child : e->children) inspect_element(child, depth + 1, shown);
}

}  // namespace

// Returns -1 when there is no root or the event is not one handled here. A key goes first to the
// visible page, then to the editor's own shortcuts, and only when both pass is it copied to the
// root surface and routed.
int gui_t::on_window_event(platform::window_t& w, int event) {
  if (!root) return -1;
  switch (event) {
    case platform::event_key_down:
      if (page_key(w) || on_key(w)) return 1;
      root->surface()->input = w.input;
      return root->route(event);
    case platform::event_wheel:
      // The shift state is stored before routing, so wheel handlers read the state of this event.
      root->context().shift = w.input.shift;
      root->route_wheel(w.input.wheel);
      return 0;
    // Closing goes through both discard questions: 0 once both agree, 1 when the user cancelled or
    // a save failed.
    case platform::event_close: return close_requested() ? 0 : 1;
    case platform::event_drop_file: open_dropped(w.input.dropped_path); return 0;
    default: return -1;
  }
}

bool gui_t::page_key(const platform::window_t& w) {
  // A hot element that wants keys keeps them from the pages.
  if (root->hot && root->hot->keys_when_hot) return false;
  for (auto& p : pages)
    if (p.page && p.container->visible) return p.page->on_key(w.input.key, w.input.ctrl, w.input.shift, w.input.alt);
  return false;
}

bool gui_t::on_key(platform::window_t& w) {
  const int key = w.input.key;
  // F12 and F2 act only without Ctrl; with Ctrl they fall through to the checks below.
  if (key == key_f12 && !w.input.ctrl) {
    inspect();
    return true;
  }
  if (key == key_f2 && !w.input.ctrl) {
    console->open(window.get(), true);
    return true;
  }
  // Every remaining shortcut needs Ctrl and no Alt.
  if (!w.input.ctrl || w.input.alt) return false;
  // Table shortcuts are looked up before the fixed keys, so a row using Z, Y, Q or 1 to 4 would
  // take that key. Codes outside 1 to 127 skip the lookup because they do not fit a char.
  if (const command_t* c = key > 0 && key < 128 ? command_for_key(char(key)) : nullptr) {
    command(c->id);
    return true;
  }
  switch (key) {
    // Ctrl+Shift+Z redoes, matching Ctrl+Y.
    case 'Z': w.input.shift ? redo() : undo(); return true;
    case 'Y': redo(); return true;
    case 'Q':
      // The main loop stops only after both discard questions allow it.
      if (close_requested()) window->running = false;
      return true;
    case '1':
    case '2':
    case '3':
    case '4': {
      // Ctrl+3 gives k = 2, the third tab. A number past the last page is still consumed, but it
      // switches nothing.
      const std::size_t k = std::size_t(key - '1');
      if (k < pages.size()) on_tab(pages[k].tab, 0);
      return true;
    }
    default: return false;
  }
}

// The ROM question comes only after the save question has allowed going on, because of the
// short-circuit.
bool gui_t::close_requested() { return confirm_discard() && confirm_rom_discard(); }

namespace {

// Save, Discard or Cancel before work is dropped: true when the caller may go on.
template <typename F, typename D>
bool ask_before_dropping(const std::string& question, F save, D discard) {
  // Answer 0 saves and 1 discards; any other answer, such as dismissing the dialog, is treated as
  // Cancel.
  switch (platform::ask_question("Navero Editor", question, {"Save", "Discard", "Cancel"})) {
    // The save's result decides, so a failed save keeps the work and stops the caller.
    case 0: return save();
    case 1: discard(); return true;
    default: return false;
  }
}

}  // namespace

bool gui_t::confirm_discard() {
  // Pending edits are folded into the session first, so unsaved() sees the latest change.
  track_edits();
  if (!unsaved()) return true;
  const std::string file = data().sram_file.empty() ? std::string("the save") : data().sram_file;
  return ask_before_dropping(
      "Save changes to " + file + "?", [this] { return quick_save(); }, [this] { session.discard(); });
}

bool gui_t::confirm_rom_discard() {
  // No question is asked while no imported pictures are waiting to be written.
  if (!session.imports_unwritten()) return true;
  return ask_before_dropping(
      "Save the imported pictures to modified_" + data().rom_file + "?",
      [this] { return export_command(export_rom, std::string()); }, [] {});
}

void gui_t::track_edits() {
  // A drag is one edit: wait until every button is up.
  const platform::layer_state_t& s = platform::state();
  // While any mouse button is down the drag is still going on, so it is not recorded yet.
  if (s.left || s.middle || s.right) return;
  session.track_edits();
}

std::string gui_t::window_title() const {
  // The demo cartridge is named so that nobody takes it for their game.
  const bool demo = !demo_rom.empty() && data().rom_loaded() && data().rom_path + data().rom_file == demo_rom;
  const std::string name = demo ? "Navero Editor (demo)" : "Navero Editor";
  if (!data().sram) return name;
  const std::string file = data().sram_file.empty() ? std::string("save") : data().sram_file;
  // With unsaved changes a file named a.srm gives "*a.srm - Navero Editor".
  return (unsaved() ? "*" : "") + file + " - " + name;
}

void gui_t::update_title() {
  std::string t = window_title();
  // The platform title is set only when the text changes, so calling this on every frame is cheap.
  if (t == shown_title) return;
  shown_title = t;
  if (window) window->set_title(t);
}

void gui_t::open_dropped(const std::string& path) {
  std::string folder, file;
  // Looked at before anything opens it: a FIFO or a device is refused, not waited on.
  const qo::load_result_t checked = qo::check_input_file(path, qo::any_file);
  if (!checked) {
    report_failure("can't open the dropped file: " + checked.message + "; nothing was loaded\n");
    return;
  }
  if (!split_chosen_path(path, folder, file)) {
    report_failure("can't open the dropped file " + path + ": it cannot be read\n");
    return;
  }
  const std::uint64_t size = qo::file_size(path);
  // Size alone picks the kind, and the ROM sizes are tested first. Each kind asks only its own
  // discard question before loading.
  if (rom_sized(size)) {
    if (!confirm_rom_discard()) return;
    load_rom(folder, file);
  } else if (save_sized(size)) {
    if (!confirm_discard()) return;
    load_save(folder, file);
  } else {
    report_failure("can't open the dropped file " + path + ": it is neither a ROM nor a save file (" +
                   std::to_string(size) + " bytes); nothing was loaded\n");
  }
}

void gui_t::inspect() const {
  // Without a root nothing is written, but stderr is still flushed so earlier lines reach a
  // redirected file at once.
  if (root) inspect_element(&const_cast<gui::window_t&>(*root).root(), 0, true);
  std::fflush(stderr);
}

}  // namespace navero_edit
