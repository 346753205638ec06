// The one place where the editor's pages are chosen by their tab label.
#pragma once
#include <memory>
#include <string>

#include "editor/gui.h"

namespace navero_edit {

// The page for a tab label (compared ignoring case), or null when none belongs to it.
std::unique_ptr<gui_page_t> make_page(const std::string& label, gui_t::callback_interface_t* callback, data_t* data);

}  // namespace navero_edit
