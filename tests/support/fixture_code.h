// Fixture builder for code: what the seeded code regions hold, and a database naming it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace fixture {

// Where the seeded code put things, by 24-bit address.
struct code_layout_t {
  std::map<std::string, std::vector<std::uint32_t>> functions;     // region -> function starts
  std::map<std::string, std::vector<std::uint32_t>> instructions;  // region -> instruction starts
  std::vector<std::uint32_t> data;                                 // absolute operands used (bank 0 / $7E)
  std::vector<std::uint16_t> sysop_handlers;                       // 75 handler addresses
  std::vector<std::string> undecodable;                            // regions ending in a bad long opcode
};

// The layout of the code written by the last add_code call of this thread.
const code_layout_t& last_code_layout();

// A database text (wrapped in "navero { }") naming part of the layout's functions, data,
// labels and comments, global and per overlay, and some sysop handlers "bios.sysop_<name>".
std::string build_code_db(const code_layout_t& layout, std::uint32_t seed);

struct code_fixture_t {
  std::vector<std::uint8_t> rom;
  code_layout_t layout;
  std::string db_text;
};
code_fixture_t build_code_fixture(std::uint32_t seed);

}  // namespace fixture
