// Disassembler configuration: name sections of the game database, and the files derived from ROM tables.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disasm/disasm_context.h"
#include "disasm/name_map.h"
#include "foundation/db.h"

namespace qo {

// ROM tables read by the auxiliary files (image offsets).
constexpr std::size_t sysop_table_offset = 0x18B9;  // $00:98B9, 75 handler words
constexpr int sysop_count = 75;
constexpr std::size_t vm_op_table_offset = 0x266A;       // $00:A66A, 256 handler words
constexpr std::size_t vm_long_op_table_offset = 0x2882;  // $00:A882, 48 handler words

// Parses a key as a base-16 integer conversion of the standard library would (white space,
// sign, "0x", digits up to the first other character). nullopt when it has no digit or does
// not fit a signed 32-bit number; problem then says which.
std::optional<std::uint32_t> parse_key(std::string_view text, const char** problem = nullptr);

// Adds the section's entries to map: first key wins, entries without value are skipped, the
// name is prefix + "." + value with a prefix. A key that cannot be converted is printed once
// per run (through reported, when given) and skipped.
void load_section(const db_t& section, std::optional<std::string_view> prefix, name_map_t& map,
                  error_list_t* reported = nullptr);

// The configuration root: the database node, or its child "navero" when it has one.
const db_t& configuration_root(const db_t& db);

// Empties db, loads it again from db_location and returns its configuration root. report,
// when given, says whether reading stopped early, and why a database that is there could
// not be read (its error stays empty for a missing one).
const db_t& reload_configuration(db_t& db, const std::string& db_location, db_load_report_t* report = nullptr);
// Reads the sections a run reads at its start into the context's maps.
void populate_maps(disasm_t& d, const db_t& root);
// Reloads db from db_location, saves the configuration root as folder + "navero.db.txt"
// (never over the file it was read from), prints "populating maps" and reads the sections
// read at the start of a run. Files not written go to d.failed_writes.
const db_t& load_configuration(disasm_t& d, db_t& db, const std::string& db_location);

// Writes folder + "sysops.txt" and fills sysop_map from the handler names. A file that
// cannot be written is reported; the names are kept. False when the file was not written.
bool write_sysops(std::span<const std::uint8_t> rom, const name_map_t& func_map, name_map_t& sysop_map,
                  const std::string& folder, std::vector<std::string>* failed = nullptr);

// Writes folder + "disasm/vm_op.db.txt" and "vm_op_long.db.txt" naming the opcode handlers;
// the reason for each file not written is added to failed when given.
void write_vm_op_db(std::span<const std::uint8_t> rom, const std::string& folder,
                    std::vector<std::string>* failed = nullptr);

}  // namespace qo
