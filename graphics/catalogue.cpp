// Building the picture catalogue from the listing, and looking pictures up by name.
#include "graphics/catalogue.h"

#include <cstring>

#include "foundation/system.h"
#include "graphics/catalogue_listing.h"
#include "graphics/decompress.h"
#include "graphics/palette.h"
#include "graphics/tiles.h"

namespace navero_edit {

namespace {

namespace listing = qo::gfx::listing;
using qo::bitmap_t;
using qo::gfx::tile_source_t;

// Tiles from offset to the end of the image: a grid never reads past it.
tile_source_t tiles_at(std::span<const std::uint8_t> image, std::size_t offset, int planes) {
  // Clamping makes an offset past the end give an empty source, not an out-of-range subspan.
  if (offset > image.size()) offset = image.size();
  return {image.subspan(offset), planes};
}

class builder_t {
 public:
  builder_t(bitmaps_t& catalogue, std::span<const std::uint8_t> image) : catalogue_(catalogue), image_(image) {}

  // Slot count, created when empty, named and given its palette; the caller fills the pixels.
  bitmap_t& next(const std::string& name, std::uint32_t palette) {
    // The slot at index count is grown when the list is full and reused when it already holds a
    // bitmap. The palette is read from the image at `palette` before count advances.
    auto index = std::size_t(catalogue_.count);
    if (index >= catalogue_.slots.size()) catalogue_.slots.resize(index + 1);
    auto& slot = catalogue_.slots[index];
    if (!slot) slot = std::make_unique<bitmap_t>();
    slot->set_name(name.c_str());
    auto colours = qo::gfx::rom_palette(image_, palette);
    slot->set_palette16(colours.data());
    ++catalogue_.count;
    return *slot;
  }

  void tile_picture(const listing::tile_picture_t& row) {
    // A block is four 8x8 tiles, giving 16x16 pixels: 2 columns by 3 rows of blocks use 24 tiles
    // per frame, so frame k starts at tile 24k.
    std::size_t frame_tiles =
        std::size_t(row.columns) * std::size_t(row.rows) * (row.layout == listing::layout_t::blocks ? 4 : 1);
    tile_source_t source = tiles_at(image_, row.offset, row.planes);
    for (int k = 0; k < row.frames; ++k) {
      std::string name = row.name;
      if (row.frames > 1) {
        name += '.';
        name += std::to_string(k);
      }
      bitmap_t& b = next(name, row.palette);
      std::size_t first = frame_tiles * std::size_t(k);
      if (row.layout == listing::layout_t::blocks) {
        b.size(row.columns * 16, row.rows * 16, 1);
        qo::gfx::place_block_grid(source, first, row.columns, row.rows, b);
      } else {
        b.size(row.columns * 8, row.rows * 8, 1);
        qo::gfx::place_tile_grid(source, first, row.columns, row.rows, b, 0, 0, row.limit);
      }
    }
  }

  void combat_sprites() {
    for (const auto& group : listing::combat_groups) {
      for (int n = group.first; n <= group.last; ++n) {
        std::optional<std::string> monster;
        // Sprites from first_monster_sprite on take the name of the monster record using them;
        // others and unused sprites are named by number.
        if (n >= listing::first_monster_sprite) monster = qo::gfx::combat_monster_name(image_, n);
        bool named = monster.has_value();
        std::string name = "combat.";
        name += named ? *monster : std::to_string(n);
        // A named monster's palette lies at monster_palettes plus 32 bytes per sprite number.
        std::uint32_t palette = named ? listing::monster_palettes + 32u * std::uint32_t(n) : listing::combat_palette;
        bitmap_t& b = next(name, palette);
        b.size(group.columns * 8, group.rows * 8, 1);
        // Sprites of a group lie `stride` bytes apart from the group's offset.
        std::size_t offset = group.offset + std::size_t(group.stride) * std::size_t(n - group.first);
        qo::gfx::place_tile_grid(tiles_at(image_, offset, 4), 0, group.columns, group.rows, b);
      }
    }
  }

  void compressed_picture(const listing::compressed_picture_t& row) {
    if (row.group) qo::print("%s", row.group);
    // data_ is reused for every compressed picture.
    qo::gfx::decompress_graphics(image_, row.address, data_);  // a damaged stream keeps what it decoded
    bitmap_t& b = next(row.name, row.palette);
    std::size_t records = 0;
    if (row.fill) {
      while (row.fill[records].gap >= 0) ++records;
    }
    qo::gfx::build_fill_list_picture({data_, 4}, {row.fill, records}, row.columns, b);
  }

 private:
  bitmaps_t& catalogue_;
  std::span<const std::uint8_t> image_;
  std::vector<std::uint8_t> data_;
};

}  // namespace

// Entry numbers follow this order of groups, and operator[] returns them, so reordering the calls
// renumbers pictures. Slots are reset to initial_capacity before filling.
bool bitmaps_t::build(std::span<const std::uint8_t> image) {
  if (count != 0) {
    qo::log("bitmaps_t::build: the catalogue is already built (%d entries)\n", int(count));
    return false;
  }
  if (slots.size() != std::size_t(initial_capacity)) {
    slots.clear();
    slots.resize(std::size_t(initial_capacity));
  }
  builder_t builder(*this, image);
  for (const auto& row : listing::pictures_before_combat) builder.tile_picture(row);
  builder.combat_sprites();
  for (const auto& row : listing::pictures_after_combat) builder.tile_picture(row);
  for (const auto& row : listing::compressed_pictures) builder.compressed_picture(row);
  return true;
}

std::int32_t bitmaps_t::operator[](const char* text) const {
  // Compares only the first n bytes, so the first name beginning with text wins.
  std::size_t n = text ? std::strlen(text) : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const char* name = slots[std::size_t(i)] ? slots[std::size_t(i)]->name() : nullptr;
    if (name && std::strncmp(name, text ? text : "", n) == 0) return i;
  }
  qo::log("bitmaps_t::operator[](%s) doesn't exist!\n", text ? text : "(null)");
  return -1;
}

}  // namespace navero_edit

namespace qo::gfx {

std::optional<std::string> combat_monster_name(std::span<const std::uint8_t> image, int sprite) {
  // Records are read until one holds the sprite number or the next field would pass the image end.
  for (int r = 0; r < listing::monster_records; ++r) {
    std::size_t record = listing::monster_table + std::size_t(r) * listing::monster_record_bytes;
    std::size_t field = record + listing::monster_sprite_field;
    if (field + 2 > image.size()) break;
    // The sprite field is read as a little-endian 16-bit number.
    int number = image[field] | (image[field + 1] << 8);
    if (number != sprite) continue;
    std::string name;
    // The name stops at its zero byte or after monster_name_bytes bytes.
    for (std::size_t k = 0; k < std::size_t(listing::monster_name_bytes) && image[record + k] != 0; ++k) {
      name += char(image[record + k]);
    }
    return name;
  }
  return std::nullopt;
}

}  // namespace qo::gfx
