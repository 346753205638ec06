// Picture import. Sections: reading the picture file, colours to palette
// indices, where an entry's cells come from, writing tiles and streams, the
// check against a fresh catalogue build, the header checksum.
#include "graphics/picture_import.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/image_codec.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/catalogue_listing.h"
#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "graphics/png_file.h"
#include "graphics/tiles.h"

namespace qo::gfx {

namespace {

namespace listing = qo::gfx::listing;

// Writes a picture into the ROM image in place of one catalogue entry. The entry is found by name
// in a catalogue built from the image. The catalogue's build order then shows where the entry's
// cells come from: raw tiles at image offsets, or a compressed stream. Every pixel is mapped to
// the entry's palette indices and written into a copy of the image, either as tiles in place or as
// a recompressed stream that must fit in the old stream's bytes. The copy gets a new header
// checksum and must rebuild a catalogue in which only the target changed and shows the picture;
// only then are the changed bytes copied back.
std::string text_of(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string text_of(const char* f, ...) {
  char text[512];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

// Drops alpha, so 0x80FF0000 prints as #ff0000.
std::string hex_colour(std::uint32_t c) { return text_of("#%06x", unsigned(c & 0xFFFFFF)); }

// ---- colours to palette indices ------------------------------------------------------------

bool same_rgb(std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// The lowest palette index of an opaque colour; alpha 0 is index 0.
int index_of(std::uint32_t colour, const std::vector<std::uint32_t>& palette) {
  // Any colour with alpha 0 maps to index 0 whatever its RGB, so a transparent pixel needs no
  // matching palette entry.
  if ((colour >> 24) == 0) return 0;
  // Compares RGB only and returns the first match, so a colour listed twice always resolves to the
  // lower index.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (same_rgb(colour, palette[i])) return int(i);
  }
  return -1;
}

bool to_indices(const bitmap_t& picture, const bitmap_t& entry, std::vector<std::uint8_t>& out, std::string& why) {
  const std::vector<std::uint32_t>& palette = entry.palette;
  bool indexed = picture.bytes_per_pixel == 1;
  // An indexed picture whose palette has the entry's length and the same RGB at each position
  // keeps its indices as they are; any other picture has each colour looked up.
  bool same_palette = indexed && picture.palette.size() == palette.size();
  for (std::size_t i = 0; same_palette && i < palette.size(); ++i) {
    same_palette = same_rgb(picture.palette[i], palette[i]);
  }
  out.resize(std::size_t(picture.width) * std::size_t(picture.height));
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      std::uint32_t colour;
      int index;
      if (indexed) {
        std::uint8_t v = picture.row(y)[x];
        // An index past the picture's own palette is refused before picture.palette[v] is read out
        // of range.
        if (v >= picture.palette.size()) {
          why = text_of("pixel (%d, %d) has colour index %u, past the picture's palette", x, y, unsigned(v));
          return false;
        }
        colour = picture.palette[v];
        // With matching palettes the index is kept even when that colour has alpha 0; the lookup
        // path would turn such a colour into index 0.
        index = same_palette ? v : index_of(colour, palette);
      } else {
        colour = picture.row32(y)[x];
        index = index_of(colour, palette);
      }
      if (index < 0) {
        why = text_of("pixel (%d, %d) has colour %s, which is not in the palette of %s", x, y,
                      hex_colour(colour).c_str(), entry.name() ? entry.name() : "the entry");
        return false;
      }
      out[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] = std::uint8_t(index);
    }
  }
  return true;
}

// The 64 indices of the 8x8 cell at (x, y).
std::array<std::uint8_t, 64> cell_at(const std::vector<std::uint8_t>& indices, int width, int x, int y) {
  std::array<std::uint8_t, 64> cell;
  for (int r = 0; r < 8; ++r) {
    // No bounds check here: x + 8 must not pass the width, and y + 8 must not pass the picture's
    // height.
    std::memcpy(cell.data() + 8 * r, indices.data() + std::size_t(y + r) * std::size_t(width) + std::size_t(x), 8);
  }
  return cell;
}

// ---- where an entry's cells come from ------------------------------------------------------

// A cell of a tile picture: the image offset of its tile, or none (index 0 throughout).
struct tile_cell_t {
  // Pixel position of the cell's top-left corner in the picture.
  int x, y;
  std::int64_t offset;  // -1: past the limit or the image
};

// Holds either the tile cells with their plane count or, when compressed is set, the listing row
// of the entry's stream; entry_source fills one or the other.
struct entry_source_t {
  bool compressed = false;
  int planes = 4;
  std::vector<tile_cell_t> cells;
  const listing::compressed_picture_t* stream = nullptr;
};

void grid_cells(std::size_t image_size, std::size_t offset, int planes, std::size_t first, int columns, int rows,
                int limit, bool blocks, entry_source_t& out) {
  out.planes = planes;
  std::size_t bytes = tile_bytes(planes);
  // Counts only whole tiles after offset, so a tile cut off by the image's end is marked -1 and is
  // never partly written.
  std::size_t available = offset <= image_size ? (image_size - offset) / bytes : 0;
  auto add = [&](int x, int y, std::size_t k, bool zero) {
    out.cells.push_back({x, y, zero || k >= available ? -1 : std::int64_t(offset + k * bytes)});
  };
  std::size_t k = first;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      if (blocks) {
        // q of 0 to 3 places the tiles at (0,0), (8,0), (0,8) and (8,8) inside the 16x16 block at
        // (16i, 16j), taking consecutive tiles from first.
        for (int q = 0; q < 4; ++q, ++k) add(16 * i + 8 * (q & 1), 16 * j + 8 * (q >> 1), k, false);
      } else {
        int cell = j * columns + i;
        // In grid layout the tile number is first plus the cell number, and k is not used. A limit
        // of -1 turns off the empty cells.
        add(8 * i, 8 * j, first + std::size_t(cell), limit >= 0 && cell >= limit);
      }
    }
  }
}

// Follows the build order of the catalogue to entry `index`.
bool entry_source(std::size_t image_size, std::int32_t index, entry_source_t& out) {
  // Running count of entries before the current row. Each tile row adds its frames, each combat
  // group adds last - first + 1, and each compressed picture adds one.
  std::int32_t at = 0;
  auto tile_rows = [&](std::span<const listing::tile_picture_t> rows) {
    for (const auto& r : rows) {
      if (index < at + r.frames) {
        bool blocks = r.layout == listing::layout_t::blocks;
        // Tiles per frame are columns times rows, four times that in blocks. For example, a 4x2
        // block row has 32 tiles per frame, so its third frame starts 64 tiles after the row's
        // offset.
        std::size_t frame = std::size_t(r.columns) * std::size_t(r.rows) * (blocks ? 4 : 1);
        grid_cells(image_size, r.offset, r.planes, frame * std::size_t(index - at), r.columns, r.rows, r.limit, blocks,
                   out);
        return true;
      }
      at += r.frames;
    }
    return false;
  };
  if (tile_rows(listing::pictures_before_combat)) return true;
  for (const auto& g : listing::combat_groups) {
    std::int32_t n = g.last - g.first + 1;
    if (index < at + n) {
      // Each group member is one frame, stride bytes after the previous one, with 4 planes and no
      // empty cells.
      std::size_t offset = g.offset + std::size_t(g.stride) * std::size_t(index - at);
      grid_cells(image_size, offset, 4, 0, g.columns, g.rows, -1, false, out);
      return true;
    }
    at += n;
  }
  if (tile_rows(listing::pictures_after_combat)) return true;
  for (const auto& c : listing::compressed_pictures) {
    if (index == at++) {
      out.compressed = true;
      out.stream = &c;
      return true;
    }
  }
  // An index past every listed row has no source, and find_target reports that as no such picture.
  return false;
}

// ---- writing tiles and streams -------------------------------------------------------------

bool write_tiles(const entry_source_t& source, const std::vector<std::uint8_t>& indices, int width,
                 std::vector<std::uint8_t>& image, std::string& why) {
  std::uint8_t bytes[64];
  for (const tile_cell_t& c : source.cells) {
    auto cell = cell_at(indices, width, c.x, c.y);
    // A cell with no tile cannot be written, so the picture must hold index 0 there; other pixels
    // would otherwise be lost without notice.
    if (c.offset < 0) {
      for (int k = 0; k < 64; ++k) {
        if (cell[std::size_t(k)] != 0) {
          why = text_of(
              "the cell at (%d, %d) lies past the entry's tiles and must hold index 0 (pixel (%d, %d) holds %u)", c.x,
              c.y, c.x + k % 8, c.y + k / 8, unsigned(cell[std::size_t(k)]));
          return false;
        }
      }
      continue;
    }
    // When encode_tile refuses the cell, the first pixel whose index needs more planes than the
    // tiles have gives the reason. Tiles already written stay only in the copy, which import_into
    // then drops.
    if (!encode_tile(cell.data(), source.planes, bytes)) {
      for (int k = 0; k < 64; ++k) {
        if (cell[std::size_t(k)] >= (1u << source.planes)) {
          why = text_of("pixel (%d, %d) has index %u; tiles of %d planes hold 0 to %u", c.x + k % 8, c.y + k / 8,
                        unsigned(cell[std::size_t(k)]), source.planes, (1u << source.planes) - 1);
          break;
        }
      }
      return false;
    }
    // Copies only tile_bytes(planes) of the encoded buffer to the tile's image offset.
    std::memcpy(image.data() + c.offset, bytes, tile_bytes(source.planes));
  }
  return true;
}

// Counts records up to the one with a negative gap, which ends the list; a null list counts 0.
std::size_t fill_records(const listing::compressed_picture_t& row) {
  std::size_t n = 0;
  while (row.fill && row.fill[n].gap >= 0) ++n;
  return n;
}

// The entry's tile data from the picture; the cells the fill list places must show what it places.
bool stream_data(const listing::compressed_picture_t& row, const std::vector<std::uint8_t>& old_data,
                 const std::vector<std::uint8_t>& indices, int width, std::vector<std::uint8_t>& data,
                 std::string& why) {
  fill_layout_t layout;
  // Counts whole 32-byte tiles of the decoded stream; any leftover bytes belong to no cell.
  std::size_t tiles = old_data.size() / 32;
  // The fill list's layout must be exactly as many cells wide as the picture, or nothing is
  // encoded.
  if (!fill_list_layout(tiles, {row.fill, fill_records(row)}, row.columns, layout) || layout.columns * 8 != width) {
    why = "the entry's layout does not match its picture";
    return false;
  }
  data = old_data;                                 // bytes past the last whole tile stay as they are
  std::vector<std::int64_t> placed_at(tiles, -1);  // cell of each data tile
  using kind_t = fill_cell_t::kind_t;
  // First pass: every data cell encodes its pixels as 4-plane tile c.tile of the new data.
  for (std::size_t n = 0; n < layout.cells.size(); ++n) {
    const fill_cell_t& c = layout.cells[n];
    if (c.kind != kind_t::data) continue;
    int x = int(n % std::size_t(layout.columns)) * 8, y = int(n / std::size_t(layout.columns)) * 8;
    auto cell = cell_at(indices, width, x, y);
    encode_tile(cell.data(), 4, data.data() + std::size_t(c.tile) * 32);
    placed_at[std::size_t(c.tile)] = std::int64_t(n);
  }
  // Second pass, run only after every data tile is rewritten. Solid cells must still show their
  // one index, and repeat cells must match the new pixels of the tile they repeat. Editing a tile
  // therefore changes its repeats too, and the picture must agree.
  for (std::size_t n = 0; n < layout.cells.size(); ++n) {
    const fill_cell_t& c = layout.cells[n];
    if (c.kind == kind_t::data) continue;
    int x = int(n % std::size_t(layout.columns)) * 8, y = int(n / std::size_t(layout.columns)) * 8;
    auto cell = cell_at(indices, width, x, y);
    std::array<std::uint8_t, 64> expected;
    if (c.kind == kind_t::solid) {
      expected.fill(c.value);
    } else {
      expected = decode_tile(data.data() + std::size_t(c.tile) * 32, 4);
    }
    if (cell != expected) {
      why = c.kind == kind_t::solid
                ? text_of("the cell at (%d, %d) is filled with index %u by the entry's fill list and must keep it", x,
                          y, unsigned(c.value))
                : text_of("the cell at (%d, %d) repeats tile %lld of the entry and must show the same pixels", x, y,
                          static_cast<long long>(c.tile));
      return false;
    }
  }
  return true;
}

bool write_stream(const listing::compressed_picture_t& row, const std::vector<std::uint8_t>& indices, int width,
                  std::vector<std::uint8_t>& image, import_result_t& result) {
  std::vector<std::uint8_t> old_data;
  // Decoding the present stream gives both the old tile data and, through source_end, the bytes
  // the stream occupies. Those bytes are all the room a new stream may use.
  auto decoded = decompress_graphics(image, row.address, old_data);
  std::int64_t start = image_offset(row.address), end = image_offset(decoded.source_end);
  // An undecodable stream, or one whose start or end has no image offset, is refused as damaged.
  if (!decoded.ok() || start < 0 || end < start) {
    result.message = text_of("the entry's stream is damaged: %s", decoded.message.c_str());
    return false;
  }
  std::vector<std::uint8_t> data;
  if (!stream_data(row, old_data, indices, width, data, result.message)) return false;
  result.stream_room = std::size_t(end - start);
  if (data == old_data) {
    result.stream_size = result.stream_room;
    return true;  // nothing to recompress
  }
  auto book = build_code_book(image, &result.message);
  if (!book) return false;
  // Uses the default parse, with the code book read from the bank $00 tables of the image copy.
  auto packed = compress_graphics(*book, data);
  if (!packed.ok) {
    result.message = packed.message;
    return false;
  }
  result.stream_size = packed.stream.size();
  // The new stream must fit within the old one's bytes. After a shorter stream, the old bytes past
  // its end stay as they were.
  if (packed.stream.size() > result.stream_room) {
    result.message = text_of("the compressed picture takes %zu bytes; the entry's stream has room for %zu",
                             packed.stream.size(), result.stream_room);
    return false;
  }
  std::memcpy(image.data() + start, packed.stream.data(), packed.stream.size());
  return true;
}

// ---- the check against a fresh build -------------------------------------------------------

bool same_bitmap(const bitmap_t& a, const bitmap_t& b) {
  // byte_count comes from a alone, so the dimensions and bytes per pixel are compared first,
  // before memcmp reads b's pixels.
  return a.width == b.width && a.height == b.height && a.bytes_per_pixel == b.bytes_per_pixel &&
         a.palette == b.palette && std::memcmp(a.pixels, b.pixels, a.byte_count()) == 0;
}

bool build_quietly(std::span<const std::uint8_t> image, navero_edit::bitmaps_t& catalogue) {
  qo::output_capture_t quiet;  // the build prints its group lines
  return catalogue.build(image);
}

// Returns the first entry with the name, so when names repeat only the lowest index can be the
// target.
std::int32_t find_entry(const navero_edit::bitmaps_t& catalogue, std::string_view name) {
  for (std::int32_t i = 0; i < catalogue.count; ++i) {
    const bitmap_t* b = catalogue.at(i);
    if (b && b->name() && name == b->name()) return i;
  }
  return -1;
}

bool verify(const navero_edit::bitmaps_t& before, std::span<const std::uint8_t> image, std::int32_t entry,
            const std::vector<std::uint8_t>& indices, import_result_t& result) {
  navero_edit::bitmaps_t after;
  // A failed build or a different entry count means the change broke something the catalogue
  // reads, so the import is refused.
  if (!build_quietly(image, after) || after.count != before.count) {
    result.message = "the changed image does not build the catalogue";
    return false;
  }
  for (std::int32_t i = 0; i < before.count; ++i) {
    const bitmap_t* a = before.at(i);
    const bitmap_t* b = after.at(i);
    if (i == entry) {
      // The target must rebuild to exactly the written indices, byte for byte; its new bitmap is
      // returned in the result.
      if (b->byte_count() != indices.size() || std::memcmp(b->pixels, indices.data(), indices.size()) != 0) {
        result.message = text_of("after the import the entry %s does not show the picture", a->name());
        return false;
      }
      result.picture = *b;
    } else if (!same_bitmap(*a, *b)) {
      result.message = text_of("the import would also change the entry %s, which shares its bytes", a->name());
      return false;
    }
  }
  return true;
}

}  // namespace

// Picks the decoder by the file's signature; a BMP error code becomes its text.
bool read_picture(std::span<const std::uint8_t> bytes, bitmap_t& out, std::string& why) {
  if (looks_like_png(bytes)) return decode_png(bytes, out, why);
  if (looks_like_bmp(bytes)) {
    int code = decode_bmp_picture(bytes, out);
    if (code == bmp_code::ok) return true;
    why = image_code_text(image_format_t::bmp, code);
    return false;
  }
  why = "not a PNG or BMP file";
  return false;
}

namespace {

// The catalogue as the image builds it and the entry named `name` in it; false with the
// result's message when there is no such entry.
bool find_target(std::span<const std::uint8_t> image, std::string_view name, navero_edit::bitmaps_t& before,
                 entry_source_t& source, import_result_t& result) {
  // Accepts only an image of exactly 0x100000 bytes.
  if (image.size() != 0x100000) {
    result.message = "no ROM image";
    return false;
  }
  // The build's return value is ignored; the entry is looked up in whatever the build produced.
  build_quietly(image, before);
  result.entry = find_entry(before, name);
  if (result.entry < 0 || !entry_source(image.size(), result.entry, source)) {
    result.message = text_of("there is no picture named %.*s", int(name.size()), name.data());
    return false;
  }
  return true;
}

bool same_size(std::int32_t width, std::int32_t height, const bitmap_t& entry, import_result_t& result) {
  if (width == entry.width && height == entry.height) return true;
  result.message = text_of("the picture is %dx%d pixels; %s is %dx%d", int(width), int(height), entry.name(),
                           int(entry.width), int(entry.height));
  return false;
}

void import_into(std::span<std::uint8_t> image, const navero_edit::bitmaps_t& before, const entry_source_t& source,
                 const bitmap_t& picture, import_result_t& result) {
  // find_entry returns only indices whose bitmap is not null, so this reference is valid.
  const bitmap_t& entry = *before.at(result.entry);
  if (!same_size(picture.width, picture.height, entry, result)) return;
  if (!picture.pixels) {
    result.message = "the picture has no pixels";
    return;
  }
  std::vector<std::uint8_t> indices;
  if (!to_indices(picture, entry, indices, result.message)) return;

  // Every write goes to this copy, so a failure at any later step leaves the caller's image
  // untouched.
  std::vector<std::uint8_t> changed(image.begin(), image.end());
  bool written = source.compressed ? write_stream(*source.stream, indices, entry.width, changed, result)
                                   : write_tiles(source, indices, entry.width, changed, result.message);
  if (!written) return;
  // Recomputed before the check, so the verified bytes include the new checksum and complement.
  update_rom_checksum(changed);
  if (!verify(before, changed, result.entry, indices, result)) return;
  // Copies back only the bytes that differ and counts them, checksum bytes included when they
  // changed.
  for (std::size_t i = 0; i < image.size(); ++i) {
    if (image[i] != changed[i]) {
      image[i] = changed[i];
      ++result.bytes_changed;
    }
  }
  result.ok = true;
}

}  // namespace

// The catalogue built by find_target is the one import_into checks against; verify compares a
// second build with it.
import_result_t import_picture(std::span<std::uint8_t> image, std::string_view name, const bitmap_t& picture) {
  import_result_t result;
  navero_edit::bitmaps_t before;
  entry_source_t source;
  if (find_target(image, name, before, source, result)) import_into(image, before, source, picture, result);
  return result;
}

import_result_t import_picture_file(std::span<std::uint8_t> image, std::string_view name,
                                    std::span<const std::uint8_t> file) {
  import_result_t result;
  navero_edit::bitmaps_t before;
  entry_source_t source;
  if (!find_target(image, name, before, source, result)) return result;
  // The header's size first: a small file can declare a huge picture.
  std::int32_t width = 0, height = 0;
  // A size mismatch is refused from the header alone, so a file is fully decoded only once its
  // size matches the entry.
  if (!read_picture_size(file, width, height, result.message) ||
      !same_size(width, height, *before.at(result.entry), result)) {
    return result;
  }
  bitmap_t picture;
  if (!read_picture(file, picture, result.message)) return result;
  import_into(image, before, source, picture, result);
  return result;
}

namespace {
constexpr std::size_t checksum_complement_at = 0x7FDC;  // then the checksum at 0x7FDE
}

std::uint16_t rom_checksum(std::span<const std::uint8_t> image) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < image.size(); ++i) {
    // Skips the stored complement and checksum and adds 0xFF + 0xFF for them instead, because a
    // word and its complement sum to 0xFF in each byte: 0x1234 with 0xEDCB gives 0x34 + 0xCB and
    // 0x12 + 0xED, each 0xFF.
    if (i >= checksum_complement_at && i < checksum_complement_at + 4) continue;
    sum += image[i];
  }
  // The sum wraps to 16 bits.
  return std::uint16_t(sum + 0xFF + 0xFF);  // the four bytes of a checksum and its complement
}

void update_rom_checksum(std::span<std::uint8_t> image) {
  // An image too short to hold the four header bytes is left unchanged.
  if (image.size() < checksum_complement_at + 4) return;
  std::uint16_t sum = rom_checksum(image);
  std::uint16_t complement = std::uint16_t(~sum);
  // Both words are stored low byte first: the complement at 0x7FDC-0x7FDD, then the checksum at
  // 0x7FDE-0x7FDF.
  image[checksum_complement_at] = std::uint8_t(complement);
  image[checksum_complement_at + 1] = std::uint8_t(complement >> 8);
  image[checksum_complement_at + 2] = std::uint8_t(sum);
  image[checksum_complement_at + 3] = std::uint8_t(sum >> 8);
}

}  // namespace qo::gfx
