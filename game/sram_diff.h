// Comparison of the two save slots of the SRAM file, field by field.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

// A name for element `index` of a field, or an empty text.
using element_namer_t = std::function<std::string(const field_t& field, std::uint32_t index)>;

// Only the fields that differ, in the line form of the full comparison: each differing
// field's heading and element lines (a nested table's length line and differing inner
// fields). A namer's non-empty name follows an element's first line after two spaces.
// Texts compare as the full comparison compares them, up to the block's `length`. True when
// all fields are equal.
bool diff_changed_fields(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t length, const field_table_t& table,
                         const element_namer_t& namer = {});

// Names from the ROM image for the elements of "status" (the character of the record in
// slot), "province" and "location".
element_namer_t rom_element_namer(std::span<const std::uint8_t> image, const std::uint8_t* slot);

// Compares slot `slot` of two SRAM images (both slots when it is -1): for each slot that
// differs, "slot N\n" and its changed fields, with ROM names when the image is not empty.
// True when the compared slots are equal.
bool diff_sram_files(const std::uint8_t* a, const std::uint8_t* b, int slot, std::span<const std::uint8_t> image);

}  // namespace navero_edit
