// Key codes: the toolkit's codes, the platform key numbers they come from, US-layout characters.
#pragma once
#include <array>
#include <cstdint>

namespace qo::platform {

// Platform key numbers (the numbering the key table is indexed by).
// clang-format off
enum vk_t : int {
  vk_back = 8, vk_tab = 9, vk_return = 13, vk_shift = 16, vk_control = 17, vk_alt = 18,
  vk_pause = 19, vk_caps_lock = 20, vk_escape = 27, vk_space = 32, vk_page_up = 33,
  vk_page_down = 34, vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38, vk_right = 39,
  vk_down = 40, vk_select = 41, vk_insert = 45, vk_delete = 46, vk_help = 47,
  vk_0 = 48, vk_a = 65, vk_numpad0 = 96, vk_multiply = 106, vk_add = 107, vk_separator = 108,
  vk_subtract = 109, vk_decimal = 110, vk_divide = 111, vk_f1 = 112, vk_f16 = 127,
  vk_semicolon = 186, vk_equals = 187, vk_comma = 188, vk_minus = 189, vk_period = 190,
  vk_slash = 191, vk_grave = 192, vk_left_bracket = 219, vk_backslash = 220,
  vk_right_bracket = 221, vk_apostrophe = 222,
};
// clang-format on

// Toolkit key codes of the special keys.
// clang-format off
enum key_code_t : int {
  key_backspace = 8, key_enter = 13, key_shift = 20, key_ctrl = 21, key_pause = 23,
  key_caps_lock = 24, key_escape = 27, key_end = 130, key_home = 131, key_left = 132,
  key_up = 133, key_right = 134, key_down = 135, key_select = 136, key_insert = 140,
  key_delete = 141, key_help = 142, key_numpad0 = 143, key_multiply = 153, key_divide = 158,
  key_grave = 160, key_page_up = 161, key_page_down = 162, key_tab = 163, key_alt = 164,
};
// clang-format on

// Fixed table from platform key number to toolkit code (0 where it names nothing).
extern const std::array<std::uint8_t, 256> key_table;

// The toolkit code of a platform key: the table's entry, else the number itself
// when it lies in 32..127, else 0.
int key_code(int vk);
// The shifted partner of a character on a US keyboard (the character itself when none).
int us_shifted(int c);
// The character a key produces without modifiers on a US keyboard, 0 when none.
int us_plain_char(int vk);

}  // namespace qo::platform
