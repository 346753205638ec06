// Where the catalogue's pictures lie in the ROM image: the listing as data, in build order.
#pragma once
#include <cstdint>
#include <iterator>

#include "graphics/tiles.h"

namespace qo::gfx::listing {

// Chooses how a tile_picture_t's columns and rows are read: grid counts cells, blocks counts 16x16
// blocks (for example, "boss.nicolai" is 3 x 2 blocks).
enum class layout_t : std::uint8_t { grid, blocks };
// Short names so that the table rows can write grid and blocks without the enum prefix.
constexpr layout_t grid = layout_t::grid;
constexpr layout_t blocks = layout_t::blocks;

// A tile picture or frame series: frames x (columns x rows cells, or 16x16 blocks),
// from consecutive tiles at offset; cells from limit on hold index 0 (-1: none).
struct tile_picture_t {
  // Dotted name of the picture or series, such as "town.portrait.hero".
  const char* name;
  layout_t layout;
  // Number of frames, and so the number of catalogue entries this row adds; frames_in sums this
  // field to fix the entry numbering, so "text.kerned1" with 42 frames takes entries 0 to 41 and
  // "text.kerned2" starts at 42.
  int frames;
  // Width of one frame, in cells for grid and in 16x16 blocks for blocks.
  int columns;
  int rows;
  // First cell that holds index 0 instead of tile data, or -1 when every cell has data; for
  // "ts.nihon" the frame has 16 x 16 = 256 cells, so cells 248 to 255 hold index 0.
  int limit;
  // Position in the ROM image of the first tile; the rest of the picture's tiles follow it with no
  // gaps.
  std::uint32_t offset;
  // Position in the ROM image of the palette this picture is drawn with; many rows share one, such
  // as 0x177EA for the magic and warfare series.
  std::uint32_t palette;
  // Planes per tile: 4 in every row except "numbers", which has 2.
  int planes;
};

// Entries 0 to 348: up to and including the "numbers" series.
inline constexpr tile_picture_t pictures_before_combat[] = {
    {"text.kerned1", grid, 42, 6, 2, -1, 0x64100, 0x15660, 4},
    {"text.kerned2", grid, 76, 6, 2, -1, 0xF0000, 0x15660, 4},
    {"boss.nicolai", blocks, 1, 3, 2, -1, 0x6DC0C, 0x15AE0, 4},
    {"boss.varukane", blocks, 1, 3, 2, -1, 0x6DF0C, 0x15AE0, 4},
    {"boss.varukane2", blocks, 1, 3, 2, -1, 0x6FC8C, 0x15AE0, 4},
    {"boss.kaison", blocks, 1, 3, 2, -1, 0x6E20C, 0x15AE0, 4},
    {"boss.ghost", blocks, 1, 3, 2, -1, 0x6E50C, 0x15AE0, 4},
    {"boss.sagamibo", blocks, 1, 3, 2, -1, 0x6E80C, 0x15AE0, 4},
    {"boss.ashura", blocks, 1, 3, 2, -1, 0x6EB0C, 0x15AE0, 4},
    {"boss.b", blocks, 1, 2, 2, -1, 0x6FA8C, 0x15AE0, 4},
    {"boss.ring", blocks, 1, 3, 2, -1, 0x6EE0C, 0x15AE0, 4},
    {"boss.otoko1", grid, 4, 2, 2, -1, 0x6F10C, 0x15AE0, 4},
    {"boss.otoko2", grid, 4, 2, 2, -1, 0x6F30C, 0x15AE0, 4},
    {"boss.s1", grid, 3, 2, 2, -1, 0x6F50C, 0x15AE0, 4},
    {"boss.s2", grid, 1, 2, 16, -1, 0x6F68C, 0x15AE0, 4},
    {"magic.flame", grid, 1, 4, 2, -1, 0x791F8, 0x177EA, 4},
    {"magic.fiero", grid, 1, 16, 2, -1, 0x792F8, 0x177EA, 4},
    {"magic.lines", grid, 1, 8, 1, -1, 0x796F8, 0x177EA, 4},
    {"magic.heal", grid, 3, 16, 2, -1, 0x797F8, 0x177EA, 4},
    {"magic.wind", grid, 1, 16, 4, -1, 0x7A3F8, 0x177EA, 4},
    {"magic.spark", grid, 1, 16, 4, -1, 0x7ABF8, 0x177EA, 4},
    {"magic.star1", grid, 1, 2, 2, -1, 0x7B3F8, 0x177EA, 4},
    {"magic.scroll", grid, 1, 2, 2, -1, 0x7B478, 0x177EA, 4},
    {"magic.star2", grid, 1, 4, 2, -1, 0x7B4F8, 0x177EA, 4},
    {"magic.blank1", grid, 1, 4, 1, -1, 0x7B5F8, 0x177EA, 4},
    {"magic.sprites", grid, 1, 16, 4, -1, 0x7B678, 0x177EA, 4},
    {"magic.bomb", grid, 1, 8, 2, -1, 0x7BE78, 0x177EA, 4},
    {"magic.bullet", grid, 1, 1, 1, -1, 0x7C078, 0x177EA, 4},
    {"magic.question", grid, 1, 1, 1, -1, 0x7C098, 0x177EA, 4},
    {"magic.blank2", grid, 1, 1, 1, -1, 0x7C0B8, 0x177EA, 4},
    {"magic.fire", grid, 23, 6, 1, -1, 0x7C0D8, 0x177EA, 4},
    {"magic.ring1", grid, 1, 4, 29, -1, 0x7D218, 0x177EA, 4},
    {"magic.ring2", grid, 3, 2, 2, -1, 0x7E098, 0x177EA, 4},
    {"magic.checkered", grid, 1, 12, 12, -1, 0x7E218, 0x177EA, 4},
    {"magic.lightning", grid, 2, 2, 13, -1, 0x7F418, 0x177EA, 4},
    {"magic.weird", grid, 1, 4, 4, -1, 0x7FA98, 0x177EA, 4},
    {"bingo.tile", grid, 31, 3, 3, -1, 0x95192, 0x158C0, 4},
    {"bingo.bottom", grid, 1, 3, 1, -1, 0x97472, 0x158C0, 4},
    {"bingo.multiplier", grid, 5, 2, 2, -1, 0x974D2, 0x158C0, 4},
    {"bingo.left", grid, 1, 3, 10, -1, 0x97752, 0x158E0, 4},
    {"bingo.background", grid, 1, 2, 3, -1, 0x97B72, 0x158C0, 4},
    {"bingo.pattern.star", grid, 1, 2, 2, -1, 0x97C32, 0x15660, 4},
    {"bingo.frame", grid, 16, 1, 1, -1, 0x97CB2, 0x15B80, 4},
    {"dungeon.sprite", grid, 17, 2, 2, -1, 0xAE9D8, 0x15AE0, 4},
    {"dungeon.gate", blocks, 1, 2, 2, -1, 0xAF258, 0x15AE0, 4},
    {"ts.nihon", grid, 1, 16, 16, 248, 0x98000, 0x15960, 4},
    {"ts.town", grid, 1, 16, 12, 186, 0x99F00, 0x159A0, 4},
    {"ts.train", grid, 1, 16, 12, 186, 0x9B640, 0x159C0, 4},
    {"ts.cave", grid, 1, 16, 12, 178, 0x9CD80, 0x159E0, 4},
    {"ts.fuji", grid, 1, 16, 12, 178, 0x9E3C0, 0x15A00, 4},
    {"ts.blue", grid, 1, 16, 12, 178, 0xA0000, 0x15A20, 4},
    {"ts.tomb", grid, 1, 16, 12, 178, 0xA1640, 0x15A40, 4},
    {"ts.mine", grid, 1, 16, 12, 178, 0xA2C80, 0x15A60, 4},
    {"ts.mountain", grid, 1, 16, 12, 178, 0xA42C0, 0x15A80, 4},
    {"ts.forest", grid, 1, 16, 12, 178, 0xA5900, 0x15AA0, 4},
    {"ts.azuchi", grid, 1, 16, 12, 178, 0xA8000, 0x15AC0, 4},
    {"ts.movement_circle", grid, 1, 2, 2, -1, 0xA72A0, 0x156E0, 4},
    {"ts.map_marker", grid, 1, 1, 1, -1, 0xA7720, 0x156E0, 4},
    {"ts.box", grid, 1, 3, 3, -1, 0xA7C20, 0x156E0, 4},
    {"ts.hundred", grid, 1, 2, 2, -1, 0xA7D40, 0x156E0, 4},
    {"bingo.pattern", grid, 5, 2, 2, -1, 0x9FA00, 0x15660, 4},
    {"ts.frame1", grid, 8, 1, 1, -1, 0xA7060, 0x156E0, 4},
    {"ts.frame2", grid, 8, 1, 1, -1, 0xA7760, 0x156E0, 4},
    {"ts.condition.1", grid, 8, 2, 2, -1, 0xA7320, 0x156E0, 4},
    {"ts.condition.2", grid, 5, 2, 2, -1, 0xA7860, 0x156E0, 4},
    {"ts.background", grid, 10, 1, 1, -1, 0xA7AE0, 0x156E0, 4},
    {"ts.arrows.up", grid, 1, 2, 1, -1, 0xA6F40, 0x156E0, 4},
    {"ts.arrows.left", grid, 1, 1, 2, -1, 0xA6F80, 0x156E0, 4},
    {"ts.arrows.right", grid, 1, 1, 2, -1, 0xA6FC0, 0x156E0, 4},
    {"ts.arrows.down", grid, 1, 2, 1, -1, 0xA7000, 0x156E0, 4},
    {"ts.arrows.up_right", grid, 1, 1, 1, -1, 0xA7040, 0x156E0, 4},
    {"ts.text_arrows.up", grid, 1, 2, 2, -1, 0xA7160, 0x156E0, 4},
    {"ts.text_arrows.down", grid, 1, 2, 2, -1, 0xA71E0, 0x156E0, 4},
    {"ts.text_arrows.right", grid, 1, 1, 2, -1, 0xA7260, 0x156E0, 4},
    {"spy.castle", grid, 1, 8, 4, 27, 0xD8000, 0x274FD, 4},
    {"spy.interior1", grid, 1, 8, 6, 48, 0xD8360, 0x274FD, 4},
    {"spy.interior2", grid, 1, 8, 3, 22, 0xD8960, 0x274FD, 4},
    {"spy.sabotage", grid, 1, 8, 11, 85, 0xD8C20, 0x274FD, 4},
    {"spy.climbing", grid, 4, 2, 2, -1, 0xE78CE, 0x2753D, 4},
    {"spy.bales", grid, 1, 2, 4, -1, 0xE7ACE, 0x2753D, 4},
    {"spy.shelf", grid, 1, 2, 4, -1, 0xE7BCE, 0x2753D, 4},
    {"numbers", grid, 11, 1, 1, -1, 0xE8010, 0x177EA, 2},
};

// Combat sprites 0 to 89: runs of equal pictures at consecutive blocks.
struct combat_group_t {
  // First and last are both inclusive combat sprite numbers, so {0, 12, ...} covers the 13 sprites
  // 0 to 12.
  int first;
  int last;
  // Columns and rows give the size of each sprite in the group; all sprites in a group share this
  // size.
  int columns;
  int rows;
  // Position in the ROM image of the group's first sprite; sprite s is found at offset + (s -
  // first) x stride.
  std::uint32_t offset;
  // Bytes from one sprite to the next; in every row this equals columns x rows x 32, so the first
  // group has 3 x 9 x 32 = 864, and 0xB0000 + 13 x 864 = 0xB2BE0 is exactly where the second group
  // starts.
  std::uint32_t stride;
};
// Eleven groups whose ranges run without gaps or overlaps from sprite 0 to sprite 89, which
// matches combat_sprites.
inline constexpr combat_group_t combat_groups[] = {
    {0, 12, 3, 9, 0xB0000, 864},    {13, 15, 3, 6, 0xB2BE0, 576},   {16, 32, 3, 12, 0xB32A0, 1152},
    {33, 35, 3, 12, 0xB8000, 1152}, {36, 42, 3, 8, 0xB8D80, 768},   {43, 57, 4, 9, 0xBA280, 1152},
    {58, 65, 4, 6, 0xBE600, 768},   {66, 70, 4, 6, 0xC0000, 768},   {71, 82, 5, 15, 0xC0F00, 2400},
    {83, 86, 5, 15, 0xC8000, 2400}, {87, 89, 5, 10, 0xCA580, 1600},
};
// Number of combat sprites; they take entries 349 to 438, between the two tile picture tables,
// which is why pictures_after_combat starts at 349 + 90 = 439.
constexpr int combat_sprites = 90;
constexpr int first_monster_sprite = 16;  // sprites 0-15 are never named after a monster
// Palette position shared by the combat sprites, set apart from the per-sprite palettes at
// monster_palettes.
constexpr std::uint32_t combat_palette = 0x1788A;
// For example, sprite 16, the first one named after a monster, gets its palette at 0x176CA + 16 x
// 32 = 0x178CA.
constexpr std::uint32_t monster_palettes = 0x176CA;  // + 32 x sprite number
// Start in the ROM image of the monster records, which are laid out back to back.
constexpr std::uint32_t monster_table = 0xD806;
constexpr int monster_records = 136;
// With 136 records of 39 bytes each the table spans 5304 bytes, from 0xD806 up to 0xECBE.
constexpr int monster_record_bytes = 39;
// Number of bytes set aside for a monster's name within a record.
constexpr int monster_name_bytes = 16;
// Byte position inside a 39-byte record, so record k has this byte at 0xD806 + 39 x k + 37.
constexpr int monster_sprite_field = 37;

// Entries 439 to 541.
inline constexpr tile_picture_t pictures_after_combat[] = {
    {"warfare.sprites1", grid, 1, 8, 2, -1, 0xCB840, 0x177EA, 4},
    {"warfare.sprites2", grid, 1, 16, 2, -1, 0xCBA40, 0x177EA, 4},
    {"warfare.dragon", grid, 1, 16, 4, -1, 0xCBE40, 0x177EA, 4},
    {"warfare.ogre", grid, 1, 16, 4, -1, 0xCC640, 0x177EA, 4},
    {"warfare.tiger", grid, 1, 16, 4, -1, 0xCCE40, 0x177EA, 4},
    {"warfare.giant", grid, 1, 16, 4, -1, 0xCD640, 0x177EA, 4},
    {"warfare.magic", grid, 1, 16, 4, -1, 0xCDE40, 0x177EA, 4},
    {"warfare.flame1", grid, 1, 3, 9, -1, 0xCE640, 0x177EA, 4},
    {"warfare.flame2", grid, 1, 3, 10, -1, 0xCEA20, 0x177EA, 4},
    {"warfare.explosion", grid, 2, 3, 3, -1, 0xCEDE0, 0x177EA, 4},
    {"warfare.lightning", grid, 1, 11, 5, -1, 0xCF020, 0x177EA, 4},
    {"warfare.numbers", grid, 10, 1, 1, -1, 0xCF700, 0x177EA, 4},
    {"town.location.tower", grid, 1, 3, 4, -1, 0xD0000, 0x15880, 4},
    {"town.location.inn", grid, 1, 3, 4, -1, 0xD0180, 0x15880, 4},
    {"town.location.tea", grid, 1, 3, 4, -1, 0xD0300, 0x15880, 4},
    {"town.location.guild", grid, 1, 3, 4, -1, 0xD0480, 0x15880, 4},
    {"town.location.arms", grid, 1, 3, 4, -1, 0xD0600, 0x15880, 4},
    {"town.location.medic", grid, 1, 3, 4, -1, 0xD0780, 0x15880, 4},
    {"town.location.pawn", grid, 1, 3, 4, -1, 0xD0900, 0x15880, 4},
    {"town.location.bingo", grid, 1, 3, 4, -1, 0xD0A80, 0x15880, 4},
    {"town.location.seer", grid, 1, 3, 4, -1, 0xD0C00, 0x15880, 4},
    {"town.portrait.tea", grid, 1, 3, 4, -1, 0xD0D80, 0x15840, 4},
    {"town.portrait.inn", grid, 1, 3, 4, -1, 0xD0F00, 0x15860, 4},
    {"town.portrait.guild", grid, 1, 3, 4, -1, 0xD1080, 0x15860, 4},
    {"town.portrait.bingo", grid, 1, 3, 4, -1, 0xD1200, 0x15840, 4},
    {"town.portrait.tower", grid, 1, 3, 4, -1, 0xD1380, 0x15840, 4},
    {"town.portrait.hero", grid, 1, 3, 4, -1, 0xD1500, 0x15800, 4},
    {"town.portrait.iga", grid, 1, 3, 4, -1, 0xD1680, 0x15800, 4},
    {"town.portrait.koga", grid, 1, 3, 4, -1, 0xD1800, 0x15860, 4},
    {"town.portrait.female", grid, 1, 3, 4, -1, 0xD1980, 0x15820, 4},
    {"town.portrait.negoro", grid, 1, 3, 4, -1, 0xD1B00, 0x15820, 4},
    {"town.portrait.fuma", grid, 1, 3, 4, -1, 0xD1C80, 0x15820, 4},
    {"town.portrait.mendicant", grid, 1, 3, 4, -1, 0xD1E00, 0x15860, 4},
    {"town.portrait.sohei", grid, 1, 3, 4, -1, 0xD1F80, 0x15800, 4},
    {"town.portrait.hermit", grid, 1, 3, 4, -1, 0xD2100, 0x15800, 4},
    {"town.portrait.sage", grid, 1, 3, 4, -1, 0xD2280, 0x15820, 4},
    {"town.portrait.sorcerer", grid, 1, 3, 4, -1, 0xD2400, 0x15800, 4},
    {"town.portrait.magician", grid, 1, 3, 4, -1, 0xD2580, 0x15860, 4},
    {"town.portrait.mystic", grid, 1, 3, 4, -1, 0xD2700, 0x15800, 4},
    {"town.portrait.samurai", grid, 1, 3, 4, -1, 0xD2880, 0x15800, 4},
    {"town.portrait.ronin", grid, 1, 3, 4, -1, 0xD2A00, 0x15800, 4},
    {"town.portrait.swordsman", grid, 1, 3, 4, -1, 0xD2B80, 0x15800, 4},
    {"town.sprite.hero", grid, 1, 16, 2, -1, 0xD2D00, 0x15900, 4},
    {"town.sprite.otoko1", grid, 1, 16, 2, -1, 0xD3100, 0x15900, 4},
    {"town.sprite.otoko2", grid, 1, 16, 2, -1, 0xD3500, 0x15900, 4},
    {"town.sprite.onna1", grid, 1, 16, 2, -1, 0xD3900, 0x15920, 4},
    {"town.sprite.onna2", grid, 1, 16, 2, -1, 0xD3D00, 0x15920, 4},
    {"town.sprite.otoko3", grid, 1, 16, 2, -1, 0xD4100, 0x15920, 4},
    {"town.sprite.otoko4", grid, 1, 16, 2, -1, 0xD4500, 0x15900, 4},
    {"town.sprite.otoko5", grid, 1, 16, 2, -1, 0xD4900, 0x15920, 4},
    {"town.sprite.ko1", grid, 1, 16, 2, -1, 0xD4D00, 0x15920, 4},
    {"town.sprite.otoko6", grid, 1, 16, 2, -1, 0xD5100, 0x15900, 4},
    {"town.sprite.otoko7", grid, 1, 16, 2, -1, 0xD5500, 0x15900, 4},
    {"town.sprite.otoko8", grid, 1, 16, 2, -1, 0xD5900, 0x15900, 4},
    {"town.sprite.guard", grid, 1, 4, 2, -1, 0xD5D00, 0x15900, 4},
    {"town.sprite.elder", grid, 1, 4, 2, -1, 0xD5E00, 0x15900, 4},
    {"town.sprite.otoko9", grid, 1, 16, 2, -1, 0xD5F00, 0x15920, 4},
    {"town.sprite.otokoa", grid, 1, 16, 2, -1, 0xD6300, 0x15920, 4},
    {"town.sprite.otokob", grid, 1, 16, 2, -1, 0xD6700, 0x15900, 4},
    {"town.sprite.otokoc", grid, 1, 16, 2, -1, 0xD6B00, 0x15920, 4},
    {"town.sprite.otokod", grid, 1, 16, 2, -1, 0xD6F00, 0x15900, 4},
    {"town.sprite.otokoe", grid, 1, 16, 2, -1, 0xD7300, 0x15900, 4},
    {"town.sprite.boat", grid, 1, 16, 2, -1, 0xD7700, 0x15920, 4},
    {"town.cards", grid, 4, 2, 2, -1, 0xD7B00, 0x156E0, 4},
    {"bg.sky1", grid, 1, 11, 1, -1, 0xF8020, 0x197EA, 4},
    {"bg.sky2", grid, 1, 11, 1, -1, 0xF8180, 0x197EA, 4},
    {"bg.tree1", grid, 1, 3, 1, -1, 0xF82E0, 0x197EA, 4},
    {"bg.tree2", grid, 1, 5, 1, -1, 0xF8340, 0x197EA, 4},
    {"bg.grass", grid, 1, 9, 1, -1, 0xF83E0, 0x197EA, 4},
    {"bg.cave_wall_floor", grid, 1, 4, 6, -1, 0xF8520, 0x1980A, 4},
    {"bg.cave_floor", grid, 1, 1, 1, -1, 0xF8820, 0x1980A, 4},
    {"bg.blue_wall_floor", grid, 1, 3, 8, -1, 0xF8860, 0x1984A, 4},
    {"bg.wood_wall_floor", grid, 1, 6, 6, -1, 0xF8B80, 0x1990A, 4},
    {"bg.cloud1", grid, 1, 11, 1, -1, 0xF9020, 0x198AA, 4},
    {"bg.cloud2", grid, 1, 11, 1, -1, 0xF9180, 0x198AA, 4},
    {"bg.brick", grid, 1, 4, 3, -1, 0xF92E0, 0x198AA, 4},
    {"bg.top", grid, 3, 4, 1, -1, 0xF9480, 0x198EA, 4},
    {"bg.mid1", grid, 1, 4, 1, -1, 0xF9600, 0x198EA, 4},
    {"bg.mid2", grid, 1, 3, 1, -1, 0xF9680, 0x198EA, 4},
    {"bg.mid3", grid, 1, 4, 1, -1, 0xF96E0, 0x198EA, 4},
    {"bg.low1", grid, 3, 4, 1, -1, 0xF9760, 0x198EA, 4},
    {"bg.low2", grid, 1, 3, 1, -1, 0xF98E0, 0x198EA, 4},
    {"bg.bottom", grid, 1, 4, 1, -1, 0xF9940, 0x198EA, 4},
    {"bg.board1", grid, 1, 4, 1, -1, 0xF99C0, 0x198EA, 4},
    {"bg.board2", grid, 1, 3, 1, -1, 0xF9A40, 0x198EA, 4},
    {"bg.wood_floor", grid, 1, 12, 1, -1, 0xF9AA0, 0x198EA, 4},
};

// The 44 compressed pictures (entries 542 to 585): stream address (SNES), cells
// per row, palette, fill list, and the console line printed before a group.
struct compressed_picture_t {
  // Picture name, written in the same dotted form the tile tables use.
  const char* name;
  // Cells per row of the decompressed picture; the height is not listed here and comes from how
  // much data the stream yields.
  int columns;
  // Where the compressed stream begins, as a SNES address and not a plain offset into the image,
  // unlike every other position in this file.
  std::uint32_t address;
  // Position in the ROM image of the picture's palette; some pictures share one, such as
  // "ending.swordsman", "ending.hermit" and "ending.smile".
  std::uint32_t palette;
  const fill_record_t* fill;  // ends with a negative gap; null: none
  // Set only on the first picture of each group, for example "iga\n" on "iga.hiding"; every later
  // picture in the same group has null and prints nothing.
  const char* group;
};
// Marks the end of every fill list below; its negative gap is what stops a reader walking the
// list.
inline constexpr fill_record_t end_of_list{-1, 0, 0, 0};
// clang-format off
inline constexpr fill_record_t fill_ending_varukane[] = {{2, 1, 0, 0}, {16, 2, 0, 0}, end_of_list};
// Each fill list is used by the ending picture of the same name and closes with end_of_list;
// "ending.flower2", "ending.smile" and the other ending pictures with null have no list at all.
inline constexpr fill_record_t fill_ending_azuchi[] = {{165, 6, 1, 0}, {4, 8, 1, 0}, {6, 5, 1, 0}, {3, 1, 9, 0}, {4, 4, 1, 0}, {2, 3, 9, 0}, {3, 2, 1, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_rei[] = {{1, 3, 0, 0}, {4, 4, 0, 0}, {6, 3, 0, 0}, {7, 2, 0, 0}, {8, 2, 0, 0}, {8, 2, 0, 0}, {8, 4, 0, 0}, {6, 2, 0, 0}, {9, 1, 0, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_rei2[] = {{1, 2, 0, 0}, {5, 4, 0, 0}, {5, 3, 0, 0}, {6, 3, 0, 0}, {6, 3, 0, 0}, {6, 3, 0, 0}, {6, 3, 0, 0}, {6, 2, 0, 0}, {7, 1, 0, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_swordsman[] = {{9, 2, 0, 0}, {10, 1, 0, 0}, {2, 3, 0, 0}, {5, 6, 0, 0}, {5, 1, 0, 0}, {10, 1, 0, 0}, {10, 1, 0, 0}, {10, 1, 0, 0}, {15, 1, 65, 1}, end_of_list};
inline constexpr fill_record_t fill_ending_monk[] = {{1, 3, 0, 0}, {4, 8, 0, 0}, {4, 8, 0, 0}, {4, 7, 0, 0}, {6, 4, 0, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_hermit[] = {{5, 3, 0, 0}, {5, 2, 0, 0}, {5, 2, 0, 0}, {5, 3, 0, 0}, {4, 3, 0, 0}, {4, 3, 0, 0}, {4, 3, 0, 0}, {6, 1, 12, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_mage[] = {{1, 7, 8, 0}, {3, 9, 8, 0}, {3, 8, 8, 0}, {4, 1, 8, 0}, {0, 1, 8, 0}, {10, 5, 8, 0}, {7, 1, 8, 0}, {2, 2, 8, 0}, {7, 1, 8, 0}, {2, 1, 8, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_minka[] = {{10, 1, 10, 1}, {25, 1, 13, 1}, end_of_list};
inline constexpr fill_record_t fill_ending_flower[] = {{68, 1, 7, 0}, {25, 2, 13, 0}, {0, 1, 7, 0}, {9, 2, 13, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_sohei[] = {{1, 6, 0, 0}, {5, 6, 0, 0}, {5, 7, 0, 0}, {6, 6, 0, 0}, {6, 1, 0, 0}, {2, 1, 0, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_spell[] = {{0, 1, 0, 0}, {4, 1, 0, 0}, {6, 1, 0, 0}, {5, 1, 0, 0}, {4, 2, 0, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_hero_back[] = {{1, 2, 0, 0}, {3, 5, 0, 0}, {5, 3, 0, 0}, {4, 3, 0, 0}, {6, 1, 0, 0}, {23, 1, 0, 0}, end_of_list};
inline constexpr fill_record_t fill_ending_end[] = {{21, 1, 13, 1}, {7, 1, 23, 1}, end_of_list};
// clang-format on

inline constexpr compressed_picture_t compressed_pictures[] = {
    {"iga.hiding", 10, 0x159640, 0x2A0C6, nullptr, "iga\n"},
    {"iga.burned", 10, 0x159D64, 0x2A0E6, nullptr, nullptr},
    {"iga.sorcerer", 10, 0x15A723, 0x2A106, nullptr, nullptr},
    {"iga.wait", 10, 0x15AE4D, 0x2A126, nullptr, nullptr},
    {"azuchi.enter", 10, 0x15B6A7, 0x2A146, nullptr, nullptr},
    {"warcmb", 9, 0x15BE5B, 0x2A146, nullptr, "war/map\n"},
    {"map", 28, 0x15CC67, 0x158A0, nullptr, nullptr},
    {"zuno.text", 22, 0x1BE41B, 0x5FC10, nullptr, "zuno\n"},
    {"zuno.logo", 12, 0x1BF266, 0x0B4E1, nullptr, nullptr},
    {"font", 12, 0x1EF200, 0x15660, nullptr, "font\n"},
    {"opening.minka", 14, 0x1F9C20, 0x60310, nullptr, "opening\n"},
    {"opening.moon", 8, 0x1FA25F, 0x60330, nullptr, nullptr},
    {"opening.window", 12, 0x1FA4C9, 0x60390, nullptr, nullptr},
    {"opening.winmoon", 12, 0x1FABA3, 0x60390, nullptr, nullptr},
    {"opening.kusabe1", 12, 0x1FB388, 0x603B0, nullptr, nullptr},
    {"opening.kusabe2", 12, 0x1FB97E, 0x603B0, nullptr, nullptr},
    {"opening.attack", 12, 0x1FBF79, 0x60450, nullptr, nullptr},
    {"opening.varukane", 9, 0x1FC72A, 0x60550, nullptr, nullptr},
    {"opening.hero", 6, 0x1FCF53, 0x605F0, nullptr, nullptr},
    {"opening.title", 24, 0x1FD2D4, 0x60690, nullptr, nullptr},
    {"opening.meet", 12, 0x1FDAF5, 0x60750, nullptr, nullptr},
    {"opening.back", 8, 0x1FE21A, 0x60770, nullptr, nullptr},
    {"opening.jump", 12, 0x1FE62A, 0x60790, nullptr, nullptr},
    {"opening.train", 12, 0x1FED73, 0x607B0, nullptr, nullptr},
    {"opening.rei", 12, 0x1FF60D, 0x607D0, nullptr, nullptr},
    {"ending.varukane", 5, 0x1DDA15, 0x627C6, fill_ending_varukane, "ending\n"},
    {"ending.azuchi", 12, 0x1D80C1, 0x62006, fill_ending_azuchi, nullptr},
    {"ending.rei", 10, 0x1D8F5C, 0x620C6, fill_ending_rei, nullptr},
    {"ending.rei2", 9, 0x1DDBCD, 0x62186, fill_ending_rei2, nullptr},
    {"ending.swordsman", 11, 0x1D95B7, 0x62246, fill_ending_swordsman, nullptr},
    {"ending.monk", 12, 0x1D9B62, 0x62306, fill_ending_monk, nullptr},
    {"ending.hermit", 7, 0x1DAAB7, 0x62246, fill_ending_hermit, nullptr},
    {"ending.mage", 12, 0x1DAE0D, 0x623C6, fill_ending_mage, nullptr},
    {"ending.minka", 24, 0x1DB45E, 0x624A6, fill_ending_minka, nullptr},
    {"ending.flower", 12, 0x1DC618, 0x62566, fill_ending_flower, nullptr},
    {"ending.flower2", 12, 0x1DCE27, 0x62566, nullptr, nullptr},
    {"ending.smile", 2, 0x1DE0C4, 0x62246, nullptr, nullptr},
    {"ending.sohei", 12, 0x1DE17E, 0x62186, fill_ending_sohei, nullptr},
    {"ending.spell", 6, 0x1DE86E, 0x623E6, fill_ending_spell, nullptr},
    {"ending.hero_back", 8, 0x1DEA4D, 0x627A6, fill_ending_hero_back, nullptr},
    {"ending.end", 8, 0x1DEE54, 0x627E6, fill_ending_end, nullptr},
    {"ending.flames", 8, 0x1DEF31, 0x62006, nullptr, nullptr},
    {"ending.petals", 2, 0x1DF9DF, 0x626E6, nullptr, nullptr},
    {"ending.angle", 2, 0x1DF9FC, 0x627E6, nullptr, nullptr},
};

// Adds up the frames of the first n rows; it is constexpr so that the entry counts below are known
// at compile time and can be checked by static_assert.
constexpr int frames_in(const tile_picture_t* rows, int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += rows[i].frames;
  return total;
}
// Comes to 349, so the pre-combat pictures fill entries 0 to 348, and the last of them, "numbers",
// adds 11 frames.
constexpr int before_combat = frames_in(pictures_before_combat, int(std::size(pictures_before_combat)));
// Comes to 103, filling entries 439 to 541 once the 90 combat sprites have taken 349 to 438.
constexpr int after_combat = frames_in(pictures_after_combat, int(std::size(pictures_after_combat)));
// Each compressed picture is a single entry whatever its size, so this counts rows rather than
// frames.
constexpr int compressed = int(std::size(compressed_pictures));
// These checks make the build fail if a table edit shifts entry numbers; 349 + 90 + 103 + 44 = 586
// entries in all, and the compressed pictures take 542 to 585.
static_assert(before_combat == 349);
static_assert(before_combat + combat_sprites + after_combat == 542);
static_assert(compressed == 44);
static_assert(before_combat + combat_sprites + after_combat + compressed == 586);

}  // namespace qo::gfx::listing
