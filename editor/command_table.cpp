// The menu description and the key table, built from the command table.
#include "editor/command_table.h"

#include <string_view>
#include <vector>

namespace navero_edit {

namespace {

std::string_view parent_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
}

std::string_view last_part(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

bool inside(std::string_view path, std::string_view header) {
  return path == header ||
         (path.size() > header.size() && path.substr(0, header.size()) == header && path[header.size()] == '.');
}

const menu_header_t* header_of(std::string_view path) {
  for (const menu_header_t& h : menu_headers())
    if (path == h.path) return &h;
  return nullptr;
}

}  // namespace

const command_t* find_command(int id) {
  for (const command_t& c : commands())
    if (c.id == id) return &c;
  return nullptr;
}

const command_t* command_for_key(char key) {
  for (const command_t& c : commands())
    if (key && c.shortcut == key) return &c;
  return nullptr;
}

// Items in the table's order; a header opens before its first item and closes after its
// last. Ids run on from item to item (headers take none); an id that breaks the run, or
// that the row asks for, is written out.
std::string build_menu_description() {
  std::string out;
  std::vector<std::string_view> open;
  int counter = 0;
  bool comma = false;
  auto close = [&] {
    const menu_header_t* h = header_of(open.back());
    out += h ? h->after_last : "";
    out += '}';
    open.pop_back();
    comma = false;
  };
  for (const command_t& c : commands()) {
    if (!c.path) continue;
    const std::string_view path = c.path, parent = parent_of(path);
    while (!open.empty() && !inside(parent, open.back())) close();
    while (parent != (open.empty() ? std::string_view() : open.back())) {
      // The next header down towards the item.
      const std::size_t from = open.empty() ? 0 : open.back().size() + 1;
      const std::size_t dot = parent.find('.', from);
      const std::string_view next = parent.substr(0, dot == std::string_view::npos ? parent.size() : dot);
      const menu_header_t* h = header_of(next);
      if (comma) out += ',';
      out += h ? h->before : "";
      out += last_part(next);
      out += '{';
      out += h ? h->inside : "";
      open.push_back(next);
      comma = false;
    }
    if (comma) out += ',';
    out += c.layout;
    out += last_part(path);
    if (c.numbered || c.id != counter) {
      out += '=';
      out.append(std::to_string(c.id));
    }
    counter = c.id + 1;
    comma = true;
  }
  while (!open.empty()) close();
  return out;
}

}  // namespace navero_edit
