// The key table and the US-layout character helpers.
#include "platform/keys.h"

namespace qo::platform {

namespace {

// Builds the table at compile time. Every entry starts at 0, then the named keys get their toolkit
// codes, then the sixteen keypad numbers from vk_numpad0 (96) to vk_divide (111) get 143 through
// 158 in the same order.
constexpr std::array<std::uint8_t, 256> make_key_table() {
  std::array<std::uint8_t, 256> t{};
  struct pair_t {
    int vk, code;
  };
  // clang-format off
  constexpr pair_t named[] = {
      {vk_back, key_backspace},     {vk_tab, key_tab},         {vk_return, key_enter},
      {vk_shift, key_shift},        {vk_control, key_ctrl},    {vk_alt, key_alt},
      {vk_pause, key_pause},        {vk_caps_lock, key_caps_lock}, {vk_escape, key_escape},
      {vk_page_up, key_page_up},    {vk_page_down, key_page_down}, {vk_end, key_end},
      {vk_home, key_home},          {vk_left, key_left},       {vk_up, key_up},
      {vk_right, key_right},        {vk_down, key_down},       {vk_select, key_select},
      {vk_insert, key_insert},      {vk_delete, key_delete},   {vk_help, key_help},
      {vk_grave, key_grave},
  };
  // clang-format on
  for (const auto& p : named) t[std::size_t(p.vk)] = std::uint8_t(p.code);
  // Keypad digits, then multiply, add, separator, subtract, decimal point, divide.
  for (int i = 0; i < 16; ++i) t[std::size_t(vk_numpad0 + i)] = std::uint8_t(key_numpad0 + i);
  return t;
}

}  // namespace

const std::array<std::uint8_t, 256> key_table = make_key_table();
// The keypad loop assumes both ranges are sixteen consecutive numbers ending at the divide key, so
// these checks stop the build if either enum breaks that.
static_assert(key_numpad0 + 15 == key_divide);
static_assert(vk_numpad0 + 15 == vk_divide);

// The bounds check keeps the table index within 0..255. Examples: vk_left (37) has the entry 132
// and returns 132. vk_space (32) has no entry, so it returns 32 itself. vk_f1 (112) also has no
// entry but lies in 32..127, so it returns 112. vk_semicolon (186) has no entry and lies outside
// that range, so it returns 0.
int key_code(int vk) {
  if (vk < 0 || vk > 255) return 0;
  if (key_table[std::size_t(vk)]) return key_table[std::size_t(vk)];
  return vk >= 32 && vk <= 127 ? vk : 0;
}

// Other characters are looked up in two parallel strings, where position i of one pairs with
// position i of the other. For example, '/' sits at index 19 and pairs with '?'. The loop stops at
// the terminating null, so a character found in neither string comes back unchanged.
int us_shifted(int c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  static constexpr char plain[] = "1234567890-=[]\\;',./`";
  static constexpr char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; plain[i]; ++i)
    if (plain[i] == c) return shifted[i];
  return c;
}

// Digit keys 48..57 already equal ASCII '0'..'9' and are returned as they are. Letter keys are
// lowered. vk_separator is not listed, so it gives 0. A keypad digit such as 99 gives '3'.
int us_plain_char(int vk) {
  if (vk == vk_space) return ' ';
  if (vk >= vk_0 && vk <= vk_0 + 9) return vk;
  if (vk >= vk_a && vk <= vk_a + 25) return vk - vk_a + 'a';
  switch (vk) {
    case vk_semicolon: return ';';
    case vk_equals: return '=';
    case vk_comma: return ',';
    case vk_minus: return '-';
    case vk_period: return '.';
    case vk_slash: return '/';
    case vk_grave: return '`';
    case vk_left_bracket: return '[';
    case vk_backslash: return '\\';
    case vk_right_bracket: return ']';
    case vk_apostrophe: return '\'';
    case vk_multiply: return '*';
    case vk_add: return '+';
    case vk_subtract: return '-';
    case vk_decimal: return '.';
    case vk_divide: return '/';
    default: break;
  }
  if (vk >= vk_numpad0 && vk <= vk_numpad0 + 9) return '0' + vk - vk_numpad0;
  return 0;
}

}  // namespace qo::platform
