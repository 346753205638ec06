// Our own file dialog, drawn with the toolkit: a path field, a folder listing, OK and Cancel.
// The window layer shows it when the desktop has no dialog program.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/window.h"
#include "platform/backend.h"

namespace qo::gui {

class own_file_dialog_t {
 public:
  // folder: the dialog chooses a folder (the list shows folders only, "./" first).
  own_file_dialog_t(bool save, const std::string& title, const std::string& filter, const std::string& name,
                    bool folder = false);
  ~own_file_dialog_t();

  // One frame: render, pump, and finish on a choice or a cancel. False once finished.
  bool step();
  platform::dialog_result_t run();  // steps until finished, waiting between frames

  // Where the keyboard is: the path field, the list, OK or Cancel (Tab moves on).
  enum focus_t { focus_field, focus_list, focus_ok, focus_cancel };

  // What the user does, also reachable from the tests.
  void type(int ch);
  void key(int code, bool shift = false);
  void click_row(int row, bool double_click);
  void ok();
  void cancel();

  platform::window_t& window() { return *window_; }
  const std::string& folder() const { return folder_; }
  const std::string& field() const { return field_; }
  const std::vector<std::string>& rows() const { return rows_; }  // folders end with "/"
  int selected() const { return selected_; }
  focus_t focus() const { return focus_; }
  // What the dialog says below its list (a refused or missing path), empty when nothing.
  const std::string& message() const { return message_; }
  bool finished() const { return finished_; }
  platform::dialog_result_t result() const { return result_; }
  const std::string& chosen() const { return chosen_; }

 private:
  friend class dialog_view_t;
  void list(const std::string& folder);
  bool matches(const std::string& file) const;
  void finish(bool chosen);
  void enter();
  void open_row(int row);
  void select(int row);
  void go_up();
  void choose_folder(const std::string& path);
  void say(const std::string& text);

  bool save_, folder_mode_;
  std::string title_;
  std::vector<std::string> patterns_;
  std::string folder_, field_, chosen_, message_, offered_;
  std::vector<std::string> rows_;
  int selected_ = -1, scroll_ = 0;
  focus_t focus_ = focus_field;
  bool finished_ = false;
  platform::dialog_result_t result_;
  std::unique_ptr<platform::window_t> window_;
  std::unique_ptr<window_t> root_;
  class dialog_view_t* view_ = nullptr;
};

// Runs the dialog as the layer's fallback (see platform::set_fallback_dialog).
platform::dialog_result_t own_file_dialog(bool save, const std::string& title, const std::string& filter,
                                          std::string& name, bool folder);
// Makes the window layer use our dialog when no desktop dialog program is installed.
void install_own_file_dialog();

}  // namespace qo::gui
