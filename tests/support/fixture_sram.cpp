// Fixture builder: save slots and SRAM images.
#include <algorithm>

#include "tests/support/fixture.h"
#include "tests/support/fixture_game.h"

namespace fixture {

void set_slot_checksum(std::span<std::uint8_t> slot) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 0xF18; ++i) sum += slot[i];
  slot[0xF18] = std::uint8_t(sum);
  slot[0xF19] = std::uint8_t(sum >> 8);
}

std::vector<std::uint8_t> build_slot(rng_t& rng) {
  std::vector<std::uint8_t> slot(4096);
  for (auto& b : slot) b = rng.byte();
  slot[0x002] = std::uint8_t(rng.next(40));      // year - 1572
  slot[0x003] = std::uint8_t(1 + rng.next(12));  // month
  slot[0x004] = std::uint8_t(1 + rng.next(30));  // day
  // party: gold, size, members (0 the hero, 255 empty), inventories
  put_u16(slot, 0x00F + 12, std::uint16_t(rng.next(0x10000)));
  slot[0x00F + 14] = std::uint8_t(1 + rng.next(3));
  slot[0x00F + 15] = 0;
  slot[0x00F + 16] = std::uint8_t(rng.next(105));
  slot[0x00F + 17] = rng.next(2) ? 255 : std::uint8_t(rng.next(105));
  for (int k = 0; k < 45; ++k) slot[0x00F + 24 + k] = rng.next(3) ? std::uint8_t(rng.next(138)) : 255;
  // the save's name, zero-terminated in its 11 bytes
  static constexpr const char* names[] = {"Hanzo", "Kagemaru", "Ayame", "Jubei"};
  std::string name = names[rng.next(4)];
  for (std::size_t k = 0; k < 11; ++k) slot[0x0A9 + k] = k < name.size() ? std::uint8_t(name[k]) : 0;
  // status records: character indices, some past the table
  for (int j = 0; j < 63; ++j) slot[0x0B4 + 32 * j] = std::uint8_t(rng.next(8) ? rng.next(105) : 105 + rng.next(151));
  for (int f = 0; f < 20; ++f) slot[0xF04 + f] = std::uint8_t(rng.next(3));
  set_slot_checksum(slot);
  return slot;
}

std::vector<std::uint8_t> make_sram(std::span<const std::uint8_t> slot0, std::span<const std::uint8_t> slot1,
                                    std::span<const std::uint8_t> tail) {
  std::vector<std::uint8_t> sram(slot0.begin(), slot0.end());
  sram.insert(sram.end(), slot1.begin(), slot1.end());
  sram.insert(sram.end(), tail.begin(), tail.end());
  return sram;
}

// Slot 1 is slot 0 after a little play: a few fields changed, so comparisons stay short.
std::vector<std::uint8_t> build_sram(std::uint32_t seed) {
  rng_t rng(seed);
  std::vector<std::uint8_t> slot0 = build_slot(rng);
  std::vector<std::uint8_t> slot1 = slot0;
  slot1[0x004] = std::uint8_t(slot1[0x004] % 30 + 1);
  put_u16(slot1, 0x00F + 12, std::uint16_t(slot1[0x00F + 12] + 100));
  for (int k = 0; k < 12; ++k) {
    std::size_t at = 0x008 + rng.next(0xF04 - 0x008);
    slot1[at] = std::uint8_t(slot1[at] ^ (1u << rng.next(8)));
  }
  set_slot_checksum(slot0);
  set_slot_checksum(slot1);
  return make_sram(slot0, slot1);
}

}  // namespace fixture
