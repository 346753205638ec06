// Disassembler configuration: key parsing, sections into name maps, the configuration step,
// "sysops.txt" and the opcode handler databases.
#include "disasm/configuration.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "disasm/listing_output.h"
#include "disasm/text_format.h"
#include "disasm/vm_opcodes.h"
#include "foundation/filedata.h"
#include "foundation/system.h"

namespace qo {

std::optional<std::uint32_t> parse_key(std::string_view text, const char** problem) {
  std::string copy(text);  // strtol needs the terminating zero
  const char* start = copy.c_str();
  char* end = nullptr;
  // errno is reset first, so an ERANGE seen below comes from this conversion alone.
  errno = 0;
  long v = std::strtol(start, &end, 16);
  if (end == start) {
    if (problem) *problem = "is not a hexadecimal number";
    return std::nullopt;
  }
  // A long wider than 32 bits can hold values past the int range without ERANGE being set; e.g.
  // "100000000" is 2^32, which is above INT_MAX and so out of range.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    if (problem) *problem = "is out of range";
    return std::nullopt;
  }
  // Negative values wrap through int32 into the unsigned result; e.g. "-1" gives 0xFFFFFFFF.
  return std::uint32_t(std::int32_t(v));
}

void load_section(const db_t& section, std::optional<std::string_view> prefix, name_map_t& map,
                  error_list_t* reported) {
  for (const auto& entry : section.children()) {
    if (!entry->has_value()) continue;
    const char* problem = "";
    std::optional<std::uint32_t> key = parse_key(entry->name, &problem);
    if (!key) {
      // The standard conversion would end the run here; the entry is left out instead.
      std::string message;
      append_format(message, "%s: key \"%s\" %s, skipped\n", section.full_name().c_str(), entry->name.c_str(), problem);
      // The message is printed when no list is given, or when reported->add returns true.
      if (!reported || reported->add(message)) print_text(message);
      continue;
    }
    // The first key wins across every section loaded into the same map, so the order of loads
    // decides which name a shared key keeps.
    if (map.count(*key)) continue;
    // With prefix "bios" and value "reset", the stored name is "bios.reset".
    if (prefix) map.emplace(*key, std::string(*prefix) + "." + *entry->value);
    else map.emplace(*key, *entry->value);
  }
}

const db_t& configuration_root(const db_t& db) {
  if (const db_t* wrapped = db.find("navero")) return *wrapped;
  return db;
}

const db_t& reload_configuration(db_t& db, const std::string& db_location, db_load_report_t* out) {
  // The old children are removed first, so a reload never merges with an earlier load.
  db.clear_children();
  db_load_report_t report;
  struct stat st;
  // A missing database is allowed (generated names only); one that is there but unreadable is said.
  if (db.load_file(db_location, &report) || ::stat(db_location.c_str(), &st) != 0) {
    report.error.clear();
  } else {
    log("%s\n", report.error.c_str());
  }
  // The caller receives the report with the error already cleared in those cases.
  if (out) *out = report;
  // An early stop is logged whether or not the load returned success.
  if (report.stopped)
    log("%s: reading stopped at line %d%s: %s (%s)\n", db_location.c_str(), report.line,
        report.includes ? " of the text after includes" : "", report.statement.c_str(), report.reason.c_str());
  return configuration_root(db);
}

void populate_maps(disasm_t& d, const db_t& root) {
  // Gives child a, or child a's child b when b is given.
  auto section = [&](std::string_view a, std::string_view b = {}) -> const db_t& {
    const db_t& s = root.child(a);
    return b.empty() ? s : s.child(b);
  };
  // Since the first key wins, this order sets priority: snes names beat bios, vm, root and state
  // names for the same data key, and bios comments beat the top-level comments.
  load_section(section("snes", "data"), "snes", d.data_map, &d.reported);
  load_section(section("bios", "func"), "bios", d.func_map, &d.reported);
  load_section(section("bios", "data"), "bios", d.data_map, &d.reported);
  load_section(section("bios", "comments"), std::nullopt, d.comment_map, &d.reported);
  load_section(section("vm", "func"), "vm", d.func_map, &d.reported);
  load_section(section("vm", "data"), "vm", d.data_map, &d.reported);
  load_section(section("root", "func"), "root", d.func_map, &d.reported);
  load_section(section("root", "data"), "root", d.data_map, &d.reported);
  load_section(section("state", "data"), "state", d.data_map, &d.reported);
  load_section(section("comments"), std::nullopt, d.comment_map, &d.reported);
}

const db_t& load_configuration(disasm_t& d, db_t& db, const std::string& db_location) {
  const db_t& root = reload_configuration(db, db_location);
  // The output folder must exist before the copy is written into it.
  make_folders(d.folder);
  // The copy is written from the parsed tree, which can hold less than the file: never
  // write it over the database it was read from.
  std::string copy = d.folder + "navero.db.txt";
  if (same_file(copy, db_location)) {
    log("%s is the database this run reads: its copy is not written\n", copy.c_str());
  } else {
    // A failed write is recorded in d.failed_writes and does not stop the run.
    write_text_file(copy, root.to_text(), &d.failed_writes);
  }
  print("populating maps\n");
  // The maps are filled only after the copy step, from the same root.
  populate_maps(d, root);
  return root;
}

bool write_sysops(std::span<const std::uint8_t> rom, const name_map_t& func_map, name_map_t& sysop_map,
                  const std::string& folder, std::vector<std::string>* failed) {
  std::string text;
  for (int i = 0; i < sysop_count; ++i) {
    // Each handler is a 16-bit word at the table offset plus 2 × i, one for each of the
    // sysop_count entries.
    std::uint32_t handler = word_at(rom, sysop_table_offset + 2 * std::size_t(i));
    // Each line holds a two-digit index and a four-digit handler, e.g. "03 9a10", then a name.
    append_format(text, "%.2x %.4x", unsigned(i), handler);
    if (const std::string* name = find_name(func_map, handler)) {
      append_format(text, " %s", name->c_str());
      std::size_t underscore = name->find('_');
      // The map gets the part after the first underscore, e.g. "sys_print" gives "print"; a name
      // without an underscore leaves sysop_map unchanged for that index.
      if (underscore != std::string::npos) sysop_map[std::uint32_t(i)] = name->substr(underscore + 1);
    } else {
      // An unnamed handler gets a name generated from its index, e.g. "so03".
      append_format(text, " so%02x", unsigned(i));
    }
    text += '\n';
  }
  make_folders(folder);
  std::string path = folder + "sysops.txt";
  write_result_t written = safe_write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!written) {
    print("couldn't write %s (%s)\n", path.c_str(), written.message.c_str());
    // sysop_map has already been filled at this point, so the names stay even when writing fails.
    if (failed) failed->push_back(written.message);
    return false;
  }
  return true;
}

namespace {

// One child per handler address, named after the last opcode that uses it.
template <std::size_t N>
void write_handler_db(std::span<const std::uint8_t> rom, const std::array<vm_op_t, N>& ops, std::size_t table,
                      const char* node_name, const std::string& path, std::vector<std::string>* failed) {
  // The std::map keeps handlers in ascending order for the file; when opcodes share a handler, the
  // later opcode's text overwrites the earlier one.
  std::map<std::uint32_t, std::string> by_handler;
  for (std::size_t n = 0; n < N; ++n) {
    std::string text;
    append_format(text, "vm_op_%.2x_%s", unsigned(n), ops[n].mnemonic);
    by_handler[word_at(rom, table + 2 * n)] = text;
  }
  db_t node(node_name);
  for (const auto& [handler, text] : by_handler) {
    std::string key;
    // The key is six hex digits, e.g. handler 0x9A10 gives "009a10".
    append_format(key, "%06x", handler);
    node.add(key, text);
  }
  write_text_file(path, node.to_text(), failed);
}

}  // namespace

void write_vm_op_db(std::span<const std::uint8_t> rom, const std::string& folder, std::vector<std::string>* failed) {
  std::string disasm_folder = folder + "disasm/";
  make_folders(disasm_folder);
  // The short table is named from vm_ops and the long table from vm_long_ops, each into its own
  // file.
  write_handler_db(rom, vm_ops, vm_op_table_offset, "vm_op", disasm_folder + "vm_op.db.txt", failed);
  write_handler_db(rom, vm_long_ops, vm_long_op_table_offset, "vm_op_long", disasm_folder + "vm_op_long.db.txt",
                   failed);
}

}  // namespace qo
