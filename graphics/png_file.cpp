// PNG writer and reader over libpng's classic interface, from and to memory.
// libpng reports errors by longjmp: the functions that call it hold no objects
// with destructors between setjmp and the calls, only plain pointers into
// state that their callers own.
#include "graphics/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/filedata.h"

namespace qo::gfx {

namespace {

// Holds the vector that write_bytes appends to; libpng gets it back through png_get_io_ptr.
struct sink_t {
  std::vector<std::uint8_t>* out;
};

// Each block libpng emits is appended at the end, so out ends up holding the whole file in write
// order.
void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<sink_t*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + length);
}
// Output goes to memory, so there is nothing to flush.
void flush_nothing(png_structp) {}

struct source_t {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

// Copies the next length bytes and advances at; a request past the end raises a libpng error,
// which longjmps back to the stage's setjmp instead of reading out of bounds.
void read_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* src = static_cast<source_t*>(png_get_io_ptr(png));
  if (length > src->size - src->at) png_error(png, "the file ends early");
  std::memcpy(data, src->data + src->at, length);
  src->at += length;
}

// Error text kept for the caller; libpng then longjmps back to the setjmp.
struct error_sink_t {
  char text[160];
};
void on_error(png_structp png, png_const_charp message) {
  auto* e = static_cast<error_sink_t*>(png_get_error_ptr(png));
  // "%s" copies the message without treating it as a format, cut to 159 characters plus the
  // terminator; a null message gets a default text.
  std::snprintf(e->text, sizeof e->text, "%s", message ? message : "damaged PNG");
  // Value 1 makes the pending setjmp return non-zero, which the caller reads as failure.
  png_longjmp(png, 1);
}
// Warnings are dropped; only errors stop a read or write.
void on_warning(png_structp, png_const_charp) {}

// What the writer needs, prepared before libpng is called.
struct write_plan_t {
  std::uint32_t width = 0, height = 0;
  int depth = 8;
  int colour_type = PNG_COLOR_TYPE_PALETTE;
  png_color plte[256];
  png_byte trns[256];
  int colours = 0;
  int trns_count = 0;
  std::vector<std::uint8_t> rows;  // packed rows
  std::size_t stride = 0;
};

// Creates the write struct, writes the header, palette and tRNS, then each packed row from y = 0
// down, stride bytes apart. Any libpng error lands at the setjmp, frees both structs and gives
// false with the text in error.
bool run_writer(const write_plan_t& plan, std::vector<std::uint8_t>& out, error_sink_t& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  sink_t sink{&out};
  // The setjmp comes after info is created, so a later error frees both structs here; a failed
  // info allocation takes the same path.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, write_bytes, flush_nothing);
  png_set_IHDR(png, info, plan.width, plan.height, plan.depth, plan.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (plan.colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, plan.plte, plan.colours);
    if (plan.trns_count > 0) png_set_tRNS(png, info, plan.trns, plan.trns_count, nullptr);
  }
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < plan.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(plan.rows.data() + std::size_t(y) * plan.stride));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Fills PLTE and tRNS from the 0xAARRGGBB palette and packs each pixel's first byte as an index.
// False as soon as an index lies past the palette.
bool plan_indexed(const bitmap_t& b, write_plan_t& plan) {
  plan.colours = int(b.palette.size());
  plan.depth = plan.colours <= 16 ? 4 : 8;
  for (int i = 0; i < plan.colours; ++i) {
    std::uint32_t c = b.palette[std::size_t(i)];
    // Example: 0x80FF0000 gives PLTE entry {FF, 00, 00} and tRNS byte 0x80.
    plan.plte[i] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
    plan.trns[i] = png_byte(c >> 24);
    if (plan.trns[i] != 0xFF) plan.trns_count = i + 1;  // trailing opaque entries need no tRNS byte
  }
  // Two pixels share a byte at depth 4, so width 5 takes 3 bytes; rows start zeroed because the
  // nibbles are ORed in.
  plan.stride = plan.depth == 4 ? (plan.width + 1) / 2 : plan.width;
  plan.rows.assign(plan.stride * plan.height, 0);
  for (std::uint32_t y = 0; y < plan.height; ++y) {
    const std::uint8_t* src = b.row(std::int32_t(y));
    std::uint8_t* dst = plan.rows.data() + std::size_t(y) * plan.stride;
    for (std::uint32_t x = 0; x < plan.width; ++x) {
      std::uint8_t v = src[std::size_t(x) * std::size_t(b.bytes_per_pixel)];
      if (v >= plan.colours) return false;
      if (plan.depth == 8) {
        dst[x] = v;
      } else {
        // Example: v = 3 at x = 0, then v = 5 at x = 1, makes the byte 0x35.
        dst[x / 2] |= std::uint8_t(x % 2 ? v : v << 4);  // left pixel in the high half
      }
    }
  }
  return true;
}

// Splits each 0xAARRGGBB word into the R, G, B, A byte order that PNG RGBA rows use.
void plan_rgba(const bitmap_t& b, write_plan_t& plan) {
  plan.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  plan.stride = std::size_t(plan.width) * 4;
  plan.rows.resize(plan.stride * plan.height);
  for (std::uint32_t y = 0; y < plan.height; ++y) {
    const std::uint32_t* src = b.row32(std::int32_t(y));
    std::uint8_t* dst = plan.rows.data() + std::size_t(y) * plan.stride;
    for (std::uint32_t x = 0; x < plan.width; ++x, dst += 4) {
      std::uint32_t c = src[x];
      dst[0] = std::uint8_t(c >> 16);
      dst[1] = std::uint8_t(c >> 8);
      dst[2] = std::uint8_t(c);
      dst[3] = std::uint8_t(c >> 24);
    }
  }
}

// The image's rows after the transforms, read into rows (sized by the caller's plan).
struct read_state_t {
  source_t source;
  std::int32_t max_side;
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour_type = 0;
  bool palette = false;
  png_color plte[256];
  int colours = 0;
  png_byte trns[256];
  int trns_count = 0;
  int passes = 1;
  std::uint8_t* pixels = nullptr;  // filled in the second stage
  std::size_t stride = 0;
};

// Stage 1 reads the header and sets the transforms; stage 2 reads the rows into
// state.pixels. Both run under one setjmp, split by a callback-free pause: the
// caller allocates the pixels between them.
bool read_header(png_structp png, png_infop info, read_state_t& s) {
  // Reads come from the in-memory source; the user limits make libpng reject a side larger than
  // max_side.
  png_set_read_fn(png, &s.source, read_bytes);
  png_set_user_limits(png, png_uint_32(s.max_side), png_uint_32(s.max_side));
  png_read_info(png, info);
  png_get_IHDR(png, info, &s.width, &s.height, &s.depth, &s.colour_type, nullptr, nullptr, nullptr);
  s.palette = s.colour_type == PNG_COLOR_TYPE_PALETTE;
  if (s.palette) {
    png_colorp plte = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &plte, &count) && plte && count > 0) {
      // At most 256 palette and tRNS entries are kept, the size of the fixed arrays.
      s.colours = count > 256 ? 256 : count;
      std::memcpy(s.plte, plte, sizeof(png_color) * std::size_t(s.colours));
    }
    png_bytep trns = nullptr;
    int trns_count = 0;
    if (png_get_tRNS(png, info, &trns, &trns_count, nullptr) && trns && trns_count > 0) {
      s.trns_count = trns_count > 256 ? 256 : trns_count;
      std::memcpy(s.trns, trns, std::size_t(s.trns_count));
    }
    // Indices of 1, 2 or 4 bits are widened to one byte each, matching the 1-byte stride
    // decode_png sets.
    if (s.depth < 8) png_set_packing(png);
  } else {
    png_set_expand(png);  // low-bit grey to 8 bits, tRNS to an alpha channel
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Together these turn every non-palette kind into 8-bit R, G, B, A: the 0xFF filler is added
    // only when the transforms have not already produced alpha.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // For an interlaced file this returns the number of passes; read_rows then reads every row once
  // per pass into the same buffer, and libpng combines the passes.
  s.passes = png_set_interlace_handling(png);
  // Applies the transforms to info so the rows read in stage 2 have the transformed layout.
  png_read_update_info(png, info);
  return true;
}

bool read_rows(png_structp png, png_infop info, read_state_t& s) {
  for (int pass = s.passes; pass > 0; --pass) {
    for (png_uint_32 y = 0; y < s.height; ++y) png_read_row(png, s.pixels + std::size_t(y) * s.stride, nullptr);
  }
  png_read_end(png, info);
  return true;
}

}  // namespace

// Rejects empty bitmaps, pixel sizes other than 1 or 4, palettes over 256 and indexed bitmaps
// without a palette. The presence of a palette, not the pixel size, then chooses the indexed or
// RGBA plan.
std::optional<std::vector<std::uint8_t>> encode_png(const bitmap_t& b) {
  if (b.width <= 0 || b.height <= 0 || !b.pixels || !b.has_pixels) return std::nullopt;
  if (b.bytes_per_pixel != 1 && b.bytes_per_pixel != 4) return std::nullopt;
  if (b.palette.size() > 256 || (b.bytes_per_pixel == 1 && b.palette.empty())) return std::nullopt;
  write_plan_t plan;
  plan.width = std::uint32_t(b.width);
  plan.height = std::uint32_t(b.height);
  if (!b.palette.empty()) {
    if (!plan_indexed(b, plan)) return std::nullopt;
  } else {
    plan_rgba(b, plan);
  }
  std::vector<std::uint8_t> out;
  error_sink_t error{};
  if (!run_writer(plan, out, error)) return std::nullopt;
  return out;
}

png_write_result_t write_png(const bitmap_t& bitmap, const std::string& path) {
  png_write_result_t result;
  auto bytes = encode_png(bitmap);
  if (!bytes) {
    result.message = path + ": the picture cannot be written as PNG";
    return result;
  }
  auto written = qo::safe_write(path, *bytes);
  result.ok = written.ok;
  result.message = written.message;
  return result;
}

// Checks the 8-byte PNG signature.
bool looks_like_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

namespace {

// The two stages with their own setjmp each: nothing with a destructor lives in these frames.
bool stage_header(png_structp png, png_infop info, read_state_t& s) {
  // A longjmp from libpng lands here, in the frame that called it, and the stage returns false;
  // on_error has already put the text into the error sink.
  if (setjmp(png_jmpbuf(png))) return false;
  return read_header(png, info, s);
}
bool stage_rows(png_structp png, png_infop info, read_state_t& s) {
  if (setjmp(png_jmpbuf(png))) return false;
  return read_rows(png, info, s);
}

}  // namespace

bool decode_png(std::span<const std::uint8_t> bytes, bitmap_t& out, std::string& why, std::int32_t max_side) {
  if (!looks_like_png(bytes)) {
    why = "not a PNG file";
    return false;
  }
  error_sink_t error{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  if (!png) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The state lives on the heap, outside the setjmp frames, and the stages reach it through the
  // plain reference s.
  auto state = std::make_unique<read_state_t>();
  read_state_t& s = *state;
  s.source = {bytes.data(), bytes.size(), 0};
  s.max_side = max_side;
  bool ok = info && stage_header(png, info, s);
  if (ok) {
    // A palette file without a PLTE chunk leaves colours at 0 and is refused here.
    if (s.palette && s.colours == 0) {
      std::snprintf(error.text, sizeof error.text, "palette image without a palette");
      ok = false;
    } else if (!out.size(std::int32_t(s.width), std::int32_t(s.height), s.palette ? 1 : 4)) {
      std::snprintf(error.text, sizeof error.text, "the picture is too large");
      ok = false;
    }
  }
  if (ok) {
    s.pixels = out.pixels;
    s.stride = std::size_t(s.width) * (s.palette ? 1 : 4);
    ok = stage_rows(png, info, s);
  }
  // Frees the read structs on every path; a null info is not passed on.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) {
    // A failure with no libpng text falls back to "damaged PNG", and the partly filled bitmap is
    // released.
    why = error.text[0] ? error.text : "damaged PNG";
    out.release();
    return false;
  }
  out.palette.clear();
  if (s.palette) {
    for (int i = 0; i < s.colours; ++i) {
      // Palette entries past the tRNS count are opaque.
      std::uint32_t alpha = i < s.trns_count ? s.trns[i] : 0xFFu;
      out.palette.push_back(alpha << 24 | std::uint32_t(s.plte[i].red) << 16 | std::uint32_t(s.plte[i].green) << 8 |
                            s.plte[i].blue);
    }
    return true;
  }
  // RGBA bytes in memory to 0xAARRGGBB.
  for (std::int32_t y = 0; y < out.height; ++y) {
    std::uint8_t* p = out.row(y);
    for (std::int32_t x = 0; x < out.width; ++x, p += 4) {
      // Example: bytes 10 20 30 FF become 0xFF102030, stored back over the same 4 bytes in native
      // order.
      std::uint32_t c = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
      std::memcpy(p, &c, 4);
    }
  }
  return true;
}

}  // namespace qo::gfx
