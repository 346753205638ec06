// The editor's pages by tab label.
#include "editor/pages.h"

#include <strings.h>

#include "editor/bitmaps_page.h"
#include "editor/characters_page.h"
#include "editor/province_page.h"
#include "editor/status_page.h"

namespace navero_edit {

namespace {

// strcasecmp compares ignoring ASCII case, so a tab labelled "Status" or "STATUS" matches
// "status".
bool is(const std::string& label, const char* name) { return strcasecmp(label.c_str(), name) == 0; }

}  // namespace

// Labels are tried in a fixed order and the first match builds its page with the same callback and
// data owner; an unknown label returns null, so the caller must handle a tab that has no page.
std::unique_ptr<gui_page_t> make_page(const std::string& label, gui_t::callback_interface_t* callback, data_t* data) {
  if (is(label, "status")) return std::make_unique<status>(callback, data);
  if (is(label, "characters")) return std::make_unique<characters>(callback, data);
  if (is(label, "provinces")) return std::make_unique<province>(callback, data);
  if (is(label, "bitmaps")) return std::make_unique<bitmaps>(callback, data);
  return nullptr;
}

}  // namespace navero_edit
