// Label file texts: name cleaning and uniqueness, one name per place in mlb, comments on one line.
#include <gtest/gtest.h>

#include "disasm/label_file.h"

namespace qo {
namespace {

// A 1 MiB image, the size ROM offsets are checked against.
constexpr std::size_t rom_size = 0x100000;

TEST(label_file, names_are_cleaned_and_made_unique) {
  const known_name_t names[] = {
      {0x008000, name_kind_t::function, "bios.reset"},
      {0x008010, name_kind_t::label, "bios_reset"},
      {0x008020, name_kind_t::generated, "case 1"},
      {0x008030, name_kind_t::generated, "case 1"},
      {0x008040, name_kind_t::data,
       "t\xc3\xa4"
       "ble"},
      {0x7E2000, name_kind_t::generated, "2000"},
      {0x002100, name_kind_t::data, "snes.INIDISP"},
  };
  // Dots, spaces and each non-ASCII byte become "_" (the two bytes of "ä" give "t__ble"). A
  // leading digit gets a "_" prefix, and a repeated cleaned name gets "_2". sym lines read
  // bank:address in address order.
  EXPECT_EQ(label_file_text(names, label_format_t::sym, rom_size),
            "[labels]\n"
            "00:2100 snes_INIDISP\n"
            "00:8000 bios_reset\n"
            "00:8010 bios_reset_2\n"
            "00:8020 case_1\n"
            "00:8030 case_1_2\n"
            "00:8040 t__ble\n"
            "7e:2000 _2000\n");
  // mlb gives each name its memory kind and the offset inside it, ordered by kind rather than by
  // address: 0x008040 is PrgRom 0040, and the register comes last.
  EXPECT_EQ(label_file_text(names, label_format_t::mlb, rom_size),
            "SnesPrgRom:0000:bios_reset\n"
            "SnesPrgRom:0010:bios_reset_2\n"
            "SnesPrgRom:0020:case_1\n"
            "SnesPrgRom:0030:case_1_2\n"
            "SnesPrgRom:0040:t__ble\n"
            "SnesWorkRam:2000:_2000\n"
            "SnesRegister:2100:snes_INIDISP\n");
}

TEST(label_file, mlb_keeps_one_name_and_one_line_comment_per_place) {
  const known_name_t names[] = {
      {0x008000, name_kind_t::comment, "first\n\nsecond: more\r"},
      {0x008000, name_kind_t::data, "table"},
      {0x808000, name_kind_t::function, "bios.start"},  // the same ROM byte through bank $80
      {0x0090A0, name_kind_t::comment, "only a comment"},
      {0x000100, name_kind_t::data, "low_ram"},  // work RAM seen from bank 0
      {0x7E0100, name_kind_t::label, "wram_label"},
      {0x700010, name_kind_t::data, "save_byte"},
      {0x600000, name_kind_t::data, "nowhere"},  // no memory answers there
  };
  // Addresses reaching the same place keep one name, and the data name loses both to the function
  // seen through bank $80 and to the work-RAM label. A comment is put on one line, with blank
  // lines and "\r" dropped and line breaks written as "\n". A place with only a comment gets an
  // empty name, and 0x600000 is left out.
  EXPECT_EQ(label_file_text(names, label_format_t::mlb, rom_size),
            "SnesPrgRom:0000:bios_start:first\\nsecond: more\n"
            "SnesPrgRom:10a0::only a comment\n"
            "SnesWorkRam:0100:wram_label\n"
            "SnesSaveRam:0010:save_byte\n");
  // sym keeps every name at its own address and has no place for comments.
  EXPECT_EQ(label_file_text(names, label_format_t::sym, rom_size),
            "[labels]\n"
            "00:0100 low_ram\n"
            "00:8000 table\n"
            "60:0000 nowhere\n"
            "70:0010 save_byte\n"
            "7e:0100 wram_label\n"
            "80:8000 bios_start\n");
}

TEST(label_file, format_from_name_and_extension) {
  struct case_t {
    const char* path;
    std::optional<label_format_t> format;
  } cases[] = {
      {"out/game.mlb", label_format_t::mlb},
      {"GAME.SYM", label_format_t::sym},
      {"game.txt", std::nullopt},
      {"labels.mlb/game", std::nullopt},
      {"mlb", std::nullopt},
  };
  // Only the file extension counts, in any case, so "mlb" as a folder or a whole name gives no
  // format.
  for (const auto& c : cases) EXPECT_EQ(label_format_of_path(c.path), c.format) << c.path;
  EXPECT_EQ(label_format_named("sym"), label_format_t::sym);
  // label_format_named matches lowercase names only.
  EXPECT_EQ(label_format_named("MLB"), std::nullopt);
}

TEST(label_file, addresses_locate_in_lorom) {
  struct case_t {
    std::uint32_t address;
    memory_t memory;
    std::uint32_t offset;
  } cases[] = {
      {0x008000, memory_t::prg_rom, 0x0000},     {0x1FFFFF, memory_t::prg_rom, 0xFFFFF},
      {0x9F8000, memory_t::prg_rom, 0xF8000},    {0x208000, memory_t::none, 0},  // past a 1 MiB image
      {0x7E4B25, memory_t::work_ram, 0x4B25},    {0x7F0000, memory_t::work_ram, 0x10000},
      {0x001FFF, memory_t::work_ram, 0x1FFF},    {0x00420B, memory_t::hw_register, 0x420B},
      {0x802100, memory_t::hw_register, 0x2100}, {0x006000, memory_t::none, 0},
  };
  // LoROM banks hold 0x8000 bytes from $8000 up, with bank bit 0x80 ignored. 0x9F8000 is 0x1F ×
  // 0x8000 = 0xF8000, and 0x208000 would be 0x100000, past the image.
  for (const auto& c : cases) {
    location_t at = locate(c.address, rom_size);
    EXPECT_EQ(at.memory, c.memory) << std::hex << c.address;
    if (c.memory != memory_t::none) {
      EXPECT_EQ(at.offset, c.offset) << std::hex << c.address;
    }
  }
}

}  // namespace
}  // namespace qo
