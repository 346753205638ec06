// The item option text behind the editor's item dropboxes.
#include "editor/item_options.h"

#include <cstddef>

namespace navero_edit {

namespace {

constexpr int column_entries = 16;  // entries before a column break
constexpr std::size_t text_buffer_bytes = 4096;

struct group_writer_t {
  std::string& text;
  int& next;
  int entries = 0;
  int since_break = 0;

  void add(const item_entry_t& entry) {
    if (entries > 0) text += ',';
    if (since_break == column_entries) {
      text += "[n]";
      since_break = 0;
    }
    text += entry.name;
    if (entry.index != next) {
      text += '=';
      text += std::to_string(entry.index);
      next = entry.index;
    }
    ++next;
    ++entries;
    ++since_break;
  }
};

}  // namespace

std::string item_option_text(const std::vector<item_group_t>& list) {
  std::string text;
  text.reserve(text_buffer_bytes);
  text += "-=255,";
  if (list.empty()) {
    text += "0,";
    return text;
  }
  // `next` is the value the option syntax gives the next entry when none is written.
  int next = 0;
  for (const item_group_t& group : list) {
    text += group.name;
    text += '{';
    group_writer_t writer{text, next};
    for (const item_entry_t& entry : group.entries) writer.add(entry);
    text += '}';
  }
  if (text.size() >= text_buffer_bytes) text.resize(text_buffer_bytes - 1);
  return text;
}

}  // namespace navero_edit
