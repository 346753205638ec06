// Fixture builder: code tables, compressed streams, palettes and tiles.
#include "tests/support/fixture_graphics.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "graphics/catalogue_listing.h"
#include "graphics/compress.h"
#include "graphics/decompress.h"
#include "tests/support/fixture_pages.h"

namespace fixture {

namespace listing = qo::gfx::listing;
namespace table = qo::gfx::code_table;

// Fills the tables that build_code_book reads back from the image, so it must run before any
// stream is planned or compressed. Each table sits at a fixed offset from the code table
// namespace, and the loops below only write the entries they name.
void write_code_tables(std::vector<std::uint8_t>& image) {
  // Every count and shift is stored doubled.
  for (unsigned k = 0; k <= 16; ++k) put_u16(image, table::mask + 2 * k, std::uint16_t((1u << k) - 1));
  for (unsigned i = 8; i < 64; ++i) {
    // For index i from 8: 32..63 give 2 or 3 from bit 4, 16..31 give 4..7 from bits 2-3, and 8..15
    // give 8..15 from the low three bits. For example, i = 50 gives 2 + 1 = 3 and i = 20 gives 4 +
    // 1 = 5.
    unsigned value = i >= 32 ? 2 + ((i >> 4) & 1) : i >= 16 ? 4 + ((i >> 2) & 3) : 8 + (i & 7);
    put_u8(image, table::length_value + i, std::uint8_t(value));
  }
  for (unsigned i = 0; i < 64; ++i) {
    // consumed = code bits - 1: the last bit stays in window bit 15, which the distance skips
    unsigned bits = i == 0 ? 13 : i < 8 ? 10 : i < 16 ? 6 : i < 32 ? 4 : 2;
    // Doubled as the tables need: i = 12 falls in 8..15, so 6 bits are stored as 12.
    put_u8(image, table::length_bits + i, std::uint8_t(2 * bits));
  }
  // Entries 1..7 get a shift of 4, stored as 8; entry 0 keeps whatever the image held.
  for (unsigned i = 1; i < 8; ++i) put_u8(image, table::length_shift + i, 2 * 4);
  for (unsigned j = 0; j < 0xC0; ++j) {
    // Entries 0..63 give (j >> 3) & 7, so 0..7; 64..127 give 8..71; 128..191 give 72..135. For
    // example, j = 0x85 gives 72 + 5 = 77.
    unsigned d = j < 64 ? (j >> 3) & 7 : j < 128 ? 8 + (j & 63) : 72 + (j & 63);
    put_u8(image, table::near_distance + j, std::uint8_t(d));
  }
  // The first four near classes take 7 bits (stored 14), the other eight take 10 (stored 20).
  for (unsigned k = 0; k < 12; ++k) put_u8(image, table::near_bits + k, std::uint8_t(2 * (k < 4 ? 7 : 10)));
  for (unsigned c = 3; c < 8; ++c) {
    unsigned shift = 8 - c;  // class 3: 128..255 ... class 7: 2048..4095
    // Class c gets shift 8 - c and 16 - shift bits: class 3 stores 10 and 22, class 7 stores 2 and
    // 30.
    put_u8(image, table::far_shift + c, std::uint8_t(2 * shift));
    put_u8(image, table::far_bits + c, std::uint8_t(2 * (16 - shift)));
  }
}

// The row count is rounded up, so the last row may hold unused cells. For example, 10 tiles at 4
// columns give a 32 x 24 image, and only its first 10 cells are cut. All randomness comes from
// rng, so the same state and arguments give the same tiles.
std::vector<std::uint8_t> picture_tiles(rng_t& rng, int columns, int tiles, int detail) {
  int rows = (tiles + columns - 1) / columns;
  int w = columns * 8, h = rows * 8;
  std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h));
  // The background is horizontal stripes, each band rows tall, whose index steps by one per stripe
  // mod 16.
  int band = 4 + int(rng.next(12));
  std::uint8_t base = std::uint8_t(rng.next(4));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px[std::size_t(y * w + x)] = std::uint8_t((base + y / band) & 15);
  }
  // detail 0 draws one shape, 1 draws five, 2 draws eight and 3 draws eleven.
  int shapes = detail == 0 ? 1 : 2 + detail * 3;
  for (int s = 0; s < shapes; ++s) {
    int cx = int(rng.next(std::uint32_t(w))), cy = int(rng.next(std::uint32_t(h)));
    int r = 2 + int(rng.next(std::uint32_t(std::max(3, std::min(w, h) / 3))));
    std::uint8_t colour = std::uint8_t(1 + rng.next(15));
    // A coin toss picks a disc or a square of side 2r; the loops clip both to the image.
    bool round = rng.next(2) == 0;
    for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y) {
      for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x) {
        if (!round || (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) px[std::size_t(y * w + x)] = colour;
      }
    }
  }
  // Noise is one random pixel per 64 at detail 2 and one per 16 at detail 3. For example, 32 x 24
  // at detail 3 gives 48 writes, which may hit the same pixel twice.
  int noise = detail <= 1 ? 0 : (w * h) / (detail == 2 ? 64 : 16);
  for (int k = 0; k < noise; ++k) px[rng.next(std::uint32_t(px.size()))] = std::uint8_t(rng.next(16));

  return planar_tiles(px, columns, tiles);
}

// px must hold at least rows x columns x 64 indices, in rows columns x 8 wide. Each 32-byte tile
// stores planes 0 and 1 interleaved row by row in bytes 0..15, then planes 2 and 3 in bytes
// 16..31, with the leftmost pixel in bit 7.
std::vector<std::uint8_t> planar_tiles(std::span<const std::uint8_t> px, int columns, int tiles) {
  const int w = columns * 8;
  std::vector<std::uint8_t> out(std::size_t(tiles) * 32, 0);
  for (int t = 0; t < tiles; ++t) {
    int x0 = (t % columns) * 8, y0 = (t / columns) * 8;
    std::uint8_t* tile = out.data() + std::size_t(t) * 32;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        unsigned v = px[std::size_t((y0 + y) * w + x0 + x)];
        for (int q = 0; q < 4; ++q) {
          // For index 5 at x = 0, y = 1, plane 0 sets bit 7 of byte 2 and plane 2 sets bit 7 of
          // byte 18.
          if ((v >> q) & 1) tile[16 * (q >> 1) + 2 * y + (q & 1)] |= std::uint8_t(0x80 >> x);
        }
      }
    }
  }
  return out;
}

namespace {

// One pending copy into the image at offset at. A plan is applied in order, so a later write over
// the same bytes wins.
struct write_t {
  std::size_t at;
  std::vector<std::uint8_t> bytes;
};
using plan_t = std::vector<write_t>;

std::size_t frame_tiles(const listing::tile_picture_t& row) {
  // The blocks layout counts four tiles per cell.
  return std::size_t(row.columns) * std::size_t(row.rows) * (row.layout == listing::layout_t::blocks ? 4 : 1);
}

// Offsets where something of the catalogue starts: a stream ends before the next one.
std::set<std::size_t> region_starts() {
  std::set<std::size_t> starts;
  auto add_rows = [&](std::span<const listing::tile_picture_t> rows) {
    for (const auto& r : rows) {
      starts.insert(r.offset);
      starts.insert(r.palette);
    }
  };
  add_rows(listing::pictures_before_combat);
  add_rows(listing::pictures_after_combat);
  for (const auto& g : listing::combat_groups) starts.insert(g.offset);
  starts.insert(listing::combat_palette);
  starts.insert(listing::monster_table);
  for (const auto& c : listing::compressed_pictures) {
    starts.insert(std::size_t(qo::gfx::image_offset(c.address)));
    starts.insert(c.palette);
  }
  // The image end counts as a start, so room_at finds a successor for any offset below rom_bytes.
  starts.insert(rom_bytes);
  return starts;
}

std::uint32_t room_at(const std::set<std::size_t>& starts, std::size_t offset) {
  // upper_bound returns the first start strictly after offset, so the result is the gap up to it.
  // offset must be below rom_bytes for that entry to exist.
  return std::uint32_t(*starts.upper_bound(offset) - offset);
}

// Fills tile, combat and palette areas with random bytes drawn in this fixed order, so reordering
// the calls changes every byte planned for a seed. Compressed pictures get only their palettes
// here.
void plan_tiles(rng_t& rng, plan_t& plan) {
  auto random_bytes = [&](std::size_t n) {
    std::vector<std::uint8_t> b(n);
    for (auto& v : b) v = rng.byte();
    return b;
  };
  auto add_rows = [&](std::span<const listing::tile_picture_t> rows) {
    for (const auto& r : rows) {
      // Frames times tiles per frame, capped by a non-negative limit; each tile takes 8 bytes per
      // plane.
      std::size_t tiles = frame_tiles(r) * std::size_t(r.frames);
      if (r.limit >= 0) tiles = std::min<std::size_t>(tiles, std::size_t(r.limit));
      plan.push_back({r.offset, random_bytes(tiles * std::size_t(r.planes) * 8)});
      plan.push_back({r.palette, random_bytes(32)});
    }
  };
  add_rows(listing::pictures_before_combat);
  for (const auto& g : listing::combat_groups) {
    std::size_t bytes = std::size_t(g.stride) * std::size_t(g.last - g.first + 1);
    plan.push_back({g.offset, random_bytes(bytes)});
  }
  plan.push_back({listing::combat_palette, random_bytes(32)});
  for (int n = listing::first_monster_sprite; n < listing::combat_sprites; ++n) {
    plan.push_back({listing::monster_palettes + 32u * std::uint32_t(n), random_bytes(32)});
  }
  add_rows(listing::pictures_after_combat);
  for (const auto& c : listing::compressed_pictures) plan.push_back({c.palette, random_bytes(32)});
}

// Uses the rng after plan_tiles. If no code book can be built, no stream is planned.
void plan_streams(rng_t& rng, const std::vector<std::uint8_t>& image, plan_t& plan) {
  auto book = qo::gfx::build_code_book(image);
  if (!book) return;
  auto starts = region_starts();
  for (const auto& c : listing::compressed_pictures) {
    std::size_t at = std::size_t(qo::gfx::image_offset(c.address));
    std::uint32_t room = room_at(starts, at);
    // Runs that repeat a decoded tile need that tile.
    int min_tiles = 1;
    // The fill list ends at its first entry with a negative gap; a null list leaves min_tiles at
    // 1.
    for (const auto* f = c.fill; f && f->gap >= 0; ++f) {
      if (f->from_tiles) min_tiles = std::max(min_tiles, f->value + 1);
    }
    int tiles = std::max(min_tiles, c.columns * (3 + int(rng.next(8))) - int(rng.next(std::uint32_t(c.columns))));
    int detail = 1 + int(rng.next(3));
    // The room runs past the end of the 0x8000-byte bank, so a large, detailed picture is tried
    // first.
    if ((at & 0x7FFF) + room > 0x8000) {
      // Room beyond the bank's end: make the stream cross into the next bank.
      tiles = c.columns * 24;
      detail = 3;
    }
    // If all 40 attempts fail, nothing is planned for this picture.
    for (int attempt = 0; attempt < 40; ++attempt) {
      auto data = picture_tiles(rng, c.columns, tiles, detail);
      auto packed = qo::gfx::compress_graphics(*book, data);
      if (packed.ok && packed.stream.size() <= room) {
        plan.push_back({at, std::move(packed.stream)});
        break;
      }
      std::size_t size = packed.stream.size();
      // Shrinks to 80% of the count that would just fit at the last ratio: 100 tiles packing to
      // 4000 bytes with 2000 of room give 100 x 2000 x 8 / 40000 = 40.
      int smaller = int(std::int64_t(tiles) * room * 8 / std::int64_t(std::max<std::size_t>(size, 1) * 10));
      // Forces progress when the estimate does not shrink.
      if (smaller >= tiles) smaller = tiles - 1;
      // At the floor, detail drops one step instead, so later streams compress smaller.
      if (smaller < min_tiles) {
        smaller = min_tiles;
        detail = std::max(0, detail - 1);
      }
      tiles = smaller;
    }
  }
}

// The "map" picture is drawn, not random: the provinces page needs its areas and palette.
void plan_map(const std::vector<std::uint8_t>& image, plan_t& plan) {
  auto book = qo::gfx::build_code_book(image);
  if (!book) return;
  std::vector<std::uint8_t> palette;
  // Each colour word is stored low byte first.
  for (std::uint16_t w : map_palette_words()) {
    palette.push_back(std::uint8_t(w));
    palette.push_back(std::uint8_t(w >> 8));
  }
  plan.push_back({map_palette_at, std::move(palette)});
  for (const auto& c : listing::compressed_pictures) {
    if (std::string_view(c.name) != "map") continue;
    std::size_t at = std::size_t(qo::gfx::image_offset(c.address));
    // The map is cut into 28 x 17 = 476 tiles. planar_tiles reads the pixels c.columns x 8 wide,
    // so the pixel rows only line up if that width is 224.
    auto packed =
        qo::gfx::compress_graphics(*book, planar_tiles(map_pixels(), c.columns, (map_width / 8) * (map_height / 8)));
    // plan_map runs after plan_streams, so this stream is applied after the random one at the same
    // offset and replaces it. If it does not fit, the random one stays.
    if (packed.ok && packed.stream.size() <= room_at(region_starts(), at))
      plan.push_back({at, std::move(packed.stream)});
  }
}

}  // namespace

// Plans are cached per process, keyed by rng.engine(), and never dropped. The lock covers both
// lookup and building, so concurrent callers with one seed build the plan once.
void add_graphics(std::vector<std::uint8_t>& image, rng_t& rng) {
  // The part is built from its own seed and kept: every build with it is the same.
  static std::mutex lock;
  static std::map<std::uint32_t, plan_t> plans;
  std::uint32_t seed = rng.engine();
  // Written on every call and before planning, because plan_streams and plan_map read the code
  // book from this image.
  write_code_tables(image);
  std::lock_guard<std::mutex> guard(lock);
  auto found = plans.find(seed);
  if (found == plans.end()) {
    // A fresh generator from the seed makes the plan independent of how far the caller's rng had
    // advanced.
    rng_t own(seed);
    plan_t plan;
    plan_tiles(own, plan);
    plan_streams(own, image, plan);
    plan_map(image, plan);
    found = plans.emplace(seed, std::move(plan)).first;
  }
  for (const auto& w : found->second) put_bytes(image, w.at, w.bytes);
}

// Decodes each listed stream from the image as it stands. size is how far decoding read, or 0 when
// the end offset is negative, and decoded is the output length.
std::vector<stream_placement_t> stream_placements(std::span<const std::uint8_t> image) {
  auto starts = region_starts();
  std::vector<stream_placement_t> out;
  for (const auto& c : listing::compressed_pictures) {
    stream_placement_t p;
    p.address = c.address;
    std::size_t at = std::size_t(qo::gfx::image_offset(c.address));
    p.room = room_at(starts, at);
    std::vector<std::uint8_t> data;
    auto r = qo::gfx::decompress_graphics(image, c.address, data);
    auto end = qo::gfx::image_offset(r.source_end);
    p.size = end < 0 ? 0 : std::uint32_t(std::size_t(end) - at);
    p.decoded = std::uint32_t(data.size());
    out.push_back(p);
  }
  return out;
}

}  // namespace fixture
