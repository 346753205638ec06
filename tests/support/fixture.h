// Synthetic cartridge and save images built from a seed, for tests, benchmarks and fuzzers.
#pragma once
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace fixture {

constexpr std::size_t rom_bytes = 0x100000;

// Deterministic random source for fixture content.
struct rng_t {
  std::mt19937 engine;
  explicit rng_t(std::uint32_t seed) : engine(seed) {}
  std::uint32_t next(std::uint32_t below) { return below ? engine() % below : 0; }
  std::uint8_t byte() { return std::uint8_t(engine()); }
};

// A 1 MiB LoROM image as the game has it: a header that passes validation and,
// from each subsystem's builder, its tables, strings, graphics and code at
// their real offsets. The same seed always gives the same image.
std::vector<std::uint8_t> build_rom(std::uint32_t seed = 1);

// The image with a 512-byte copier header in front.
std::vector<std::uint8_t> with_copier_header(std::span<const std::uint8_t> image);

// Header only: title "NAVERO" + padding at 0x7FC0, size code 10 at 0x7FD7.
void write_header(std::vector<std::uint8_t>& image);

// Little-endian stores into an image.
void put_u8(std::vector<std::uint8_t>& image, std::size_t at, std::uint8_t v);
void put_u16(std::vector<std::uint8_t>& image, std::size_t at, std::uint16_t v);
void put_bytes(std::vector<std::uint8_t>& image, std::size_t at, std::span<const std::uint8_t> bytes);
void put_text(std::vector<std::uint8_t>& image, std::size_t at, std::string_view text, bool terminate = true);

// SNES LoROM address <-> image offset.
constexpr std::size_t offset_of(unsigned bank, unsigned address) {
  return std::size_t(bank) * 0x8000 + (address - 0x8000);
}

// Each subsystem's part of the image (defined in fixture_<subsystem>.cpp).
void add_game_tables(std::vector<std::uint8_t>& image, rng_t& rng);
void add_graphics(std::vector<std::uint8_t>& image, rng_t& rng);
void add_code(std::vector<std::uint8_t>& image, rng_t& rng);

// An SRAM file (8192 bytes) with two different slots and valid checksums.
std::vector<std::uint8_t> build_sram(std::uint32_t seed = 1);

// Writes bytes to a file for tests that need one on disk.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes);
std::string read_file(const std::string& path);
std::vector<std::uint8_t> read_bytes(const std::string& path);

// A fresh empty folder below the system's temporary folder, ending with "/".
std::string temp_folder(const std::string& tag);

}  // namespace fixture
