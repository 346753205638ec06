// The text database: a tree of named nodes with optional text values, read from and written to text.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

// A list of texts that keeps each text once (case-sensitive).
class error_list_t {
 public:
  bool add(const std::string& text);  // false when already present
  const std::vector<std::string>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

 private:
  std::vector<std::string> items_;
};

// Where a parse stopped before the end of its text (an offset in the cleaned text).
struct db_stop_t {
  bool stopped = false;
  std::size_t offset = 0;
  std::string reason;
};

// What load_file met: a read failure, or where and why reading stopped early.
struct db_load_report_t {
  std::string error;      // why the file could not be read, empty when it was
  bool stopped = false;   // the text was not read to its end
  int line = 0;           // line (from 1) of the statement where reading stopped
  std::string statement;  // that line's text
  std::string reason;
  bool includes = false;  // includes were expanded, so lines count in the expanded text
};

class db_t {
 public:
  using value_t = std::optional<std::string>;

  db_t() = default;
  explicit db_t(std::string name, value_t value = std::nullopt, db_t* parent = nullptr);
  virtual ~db_t();
  db_t(const db_t&) = delete;
  db_t& operator=(const db_t&) = delete;

  std::string name;
  value_t value;
  db_t* parent = nullptr;

  const std::vector<std::unique_ptr<db_t>>& children() const { return children_; }
  bool has_value() const { return value.has_value(); }
  // The value, or "" when absent.
  const std::string& text() const;

  db_t* find(std::string_view child_name) const;
  // The child, or the shared empty node (no name, no value, no children).
  const db_t& child(std::string_view child_name) const;
  static const db_t& empty_node();

  db_t* add(std::string child_name, value_t child_value = std::nullopt);
  db_t* set(std::string_view child_name, value_t child_value);
  void set_node_value(value_t new_value) { value = std::move(new_value); }
  std::string full_name() const;
  void clear_children();

  // Reads statements of cleaned text into this node. Returns the position after
  // the text consumed (after the "}" that ends the outermost level), or nullptr
  // when the text ended or the parse stopped.
  const char* parse(std::string_view text, db_stop_t* stop = nullptr);
  // Cleans and parses a text held in memory (what load_file does after includes).
  bool load_text(std::string_view text, db_load_report_t* report = nullptr);
  // Reads a file, expands includes, cleans and parses it. False when the file
  // cannot be read or is empty.
  bool load_file(const std::string& path, db_load_report_t* report = nullptr);
  // Writes this node and its subtree as text through the safe-write path.
  bool save_file(const std::string& path) const;
  // The text save_file writes.
  std::string to_text() const;

  // Converts the value through an enumeration text such as "helmet=1,armor".
  // True when the value was present but matched no entry (a message is added).
  bool get_enum(int& out, std::string_view enumeration, error_list_t& errors) const;

  static constexpr int max_depth = 1000;  // deeper blocks stop the parse
  static constexpr int max_include_passes = 30;
  static constexpr std::size_t max_expanded_size = 16u << 20;  // include expansion limit

 private:
  std::vector<std::unique_ptr<db_t>> children_;
  // Open-addressing name index (hash, child), built once a node has many
  // children, so loading stays linear. Holds the name a child was added with.
  struct slot_t {
    std::size_t hash;
    db_t* node;
  };
  std::vector<slot_t> index_;
  void index_child(db_t* c);
  void index_insert(std::size_t hash, db_t* c);
};

// Cleaning before parsing: removes whitespace outside quotes, converts escapes
// inside quotes, and cuts the text where the assignment counter says so.
std::string db_clean(std::string_view text);
// Include expansion relative to base_folder; returns the number of passes run.
int db_expand_includes(std::string& text, const std::string& base_folder);

}  // namespace qo
