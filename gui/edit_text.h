// The editable text: a text element the user types into through a text entry window, with
// an escape sequence that inserts colour codes.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/text.h"
#include "platform/window.h"

namespace qo::gui {

// A colour of the colour entry: a name of the table or "#rrggbb"; nullopt when unreadable.
std::optional<colour_t> parse_colour_entry(std::string_view text);

class edit_text_t : public text_t {
 public:
  edit_text_t(const rect_t<int>& r, notifier_t* notifier, int id, int max_length, const char* text);
  ~edit_text_t() override;

  void draw(gui_context_t& ctx) override;
  void press(int& result, gui_context_t& ctx, point_t<int> mouse) override;
  bool release(gui_context_t& ctx, point_t<int> mouse) override;
  void enter(gui_context_t& ctx) override;
  void leave(gui_context_t& ctx) override;
  void animate() override;
  bool key_down(gui_context_t& ctx, int key) override;
  bool key_up(gui_context_t& ctx, int key) override;
  bool key_char(gui_context_t& ctx, int ch) override;

  bool editing() const { return caret >= 0; }

  std::unique_ptr<platform::window_t> entry;  // the text entry window while editing
  int caret = -1;
  int max_length = 0;
  int length = 0;
  std::string edit_buffer;
  std::string sequence;
  bool blink_visible = false;
  bool sequence_mode = false;
  // The whole text is selected: typing replaces it, Backspace and Delete clear it. Editing
  // starts so when select_all_on_enter is set; Ctrl+A selects all.
  bool all_selected = false;
  bool select_all_on_enter = false;
  std::uint32_t selection_colour = 0xFF3060C0u;
  static constexpr int blink_ms = 200;

 private:
  int on_entry_event(platform::window_t& w, int event);
  void end_editing();
  void stop_entry();
  void commit();
  void colour_entry();
  void restart_blink();

  gui_context_t* ctx_ = nullptr;
  std::int64_t blink_due_ = 0;
  bool had_focus_ = false;
  int in_handler_ = 0;
  std::unique_ptr<platform::window_t> dying_;  // destroyed once its handler has returned
};

}  // namespace qo::gui
