// The "Bitmap menu" description built from the catalogue's names.
#include "editor/bitmap_menu.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "graphics/catalogue.h"

namespace navero_edit {

namespace {

struct node_t {
  std::string name;
  std::int32_t value = -1;
  std::vector<std::size_t> children;  // indices into the tree
};

// A label may not hold the language's delimiters (there is no escape): a name
// taken from the ROM that does would break the menu's structure.
std::string label_of(std::string_view component) {
  std::string s(component);
  for (char& c : s)
    if (std::string_view(",{}=[]").find(c) != std::string_view::npos) c = '_';
  return s;
}

class tree_t {
 public:
  tree_t() { nodes_.push_back({"bitmaps", -1, {}}); }

  void add(std::string_view name, std::int32_t value) {
    std::size_t at = 0;
    bool made = false;
    for (std::size_t start = 0; start <= name.size();) {
      std::size_t dot = name.find('.', start);
      if (dot == std::string_view::npos) dot = name.size();
      const std::string_view component = name.substr(start, dot - start);
      start = dot + 1;
      if (component.empty()) continue;
      at = child(at, label_of(component), made);
    }
    // A path seen before keeps its first number, as the lookup by name does.
    if (at != 0 && made) nodes_[at].value = value;
  }

  std::string write() const {
    std::string out;
    out.reserve(nodes_.size() * 8);
    write_node(0, out);
    return out;
  }

 private:
  std::size_t child(std::size_t parent, const std::string& label, bool& made) {
    for (std::size_t c : nodes_[parent].children)
      if (nodes_[c].name == label) {
        made = false;
        return c;
      }
    nodes_.push_back({label, -1, {}});
    const std::size_t c = nodes_.size() - 1;
    nodes_[parent].children.push_back(c);
    made = true;
    return c;
  }

  void write_node(std::size_t n, std::string& out) const {
    const node_t& node = nodes_[n];
    out += node.name;
    if (node.children.empty()) {
      // The dropbox numbers a bare item one past the previous one. The first leaf
      // always carries its number, whatever it is.
      if (!first_written_ || node.value != previous_ + 1) {
        out += '=';
        out += std::to_string(node.value);
      }
      first_written_ = true;
      previous_ = node.value;
      return;
    }
    out += '{';
    for (std::size_t k = 0; k < node.children.size(); ++k) {
      if (k > 0 && out.back() != '}') out += ',';
      if (k > 0 && k % bitmap_menu_column == 0) out += "[n]";
      const node_t& c = nodes_[node.children[k]];
      if (c.children.size() >= bitmap_menu_big_group) {
        out += c.name;
        out += "{0[l... >128 entries]}";
      } else {
        write_node(node.children[k], out);
      }
    }
    out += '}';
  }

  std::vector<node_t> nodes_;
  mutable std::int32_t previous_ = 0;
  mutable bool first_written_ = false;
};

}  // namespace

std::string bitmap_menu_description(const std::vector<std::string_view>& names) {
  tree_t tree;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) tree.add(names[i], std::int32_t(i));
  return tree.write();
}

std::string bitmap_menu_description(const bitmaps_t& catalogue) {
  std::vector<std::string_view> names(std::size_t(std::max(catalogue.count, 0)));
  for (std::int32_t i = 0; i < catalogue.count; ++i)
    if (const qo::bitmap_t* b = catalogue.at(i); b && b->name()) names[std::size_t(i)] = b->name();
  return bitmap_menu_description(names);
}

}  // namespace navero_edit
