// Comparison of the two save slots of the SRAM file, field by field.
#pragma once
#include <cstdint>

#include "game/sram.h"

namespace navero_edit {

struct data_t;

// Test 0: every field; 1: unassigned fields and location values; 2: nothing.
// False after a "can't do diff" or "no implementation" message.
bool run_sram_test(data_t& data, int test, const char* text = nullptr);
// Compares `count` elements of `size` bytes; true when all are equal.
bool diff_elements(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t size, std::uint32_t count);
// Compares a block of `length` bytes field by field; true when all fields are equal.
bool diff_fields(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t length, const field_table_t& table);

}  // namespace navero_edit
