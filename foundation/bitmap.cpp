// Sizing, naming, palette and copy operations of bitmap_t.
#include "foundation/bitmap.h"

#include <cstring>

namespace qo {

// The copy gets its own pixel storage even when the source's pixels are attached, and it also
// takes the source's name.
bitmap_t& bitmap_t::operator=(const bitmap_t& other) {
  if (this != &other) {
    copy_from(other);
    set_name(other.name());
  }
  return *this;
}

bitmap_t& bitmap_t::operator=(bitmap_t&& other) noexcept {
  if (this != &other) {
    palette = std::move(other.palette);
    bytes_per_pixel = other.bytes_per_pixel;
    // The pointer moves together with storage_; owned pixels live on the heap, so their address
    // stays valid in the destination.
    pixels = other.pixels;
    width = other.width;
    height = other.height;
    has_pixels = other.has_pixels;
    owns_pixels = other.owns_pixels;
    name_buffer_ = std::move(other.name_buffer_);
    named_ = other.named_;
    storage_ = std::move(other.storage_);
    // The source is left with no pixels, no size and no name.
    other.pixels = nullptr;
    other.has_pixels = other.owns_pixels = other.named_ = false;
    other.width = other.height = 0;
  }
  return *this;
}

// Frees only owned storage; attached pixels are just forgotten. Width and height are kept.
void bitmap_t::release() {
  storage_.reset();
  pixels = nullptr;
  has_pixels = owns_pixels = false;
}

bool bitmap_t::size(std::int32_t w, std::int32_t h, std::int32_t bpp) {
  release();
  if (w < 0 || h < 0 || bpp <= 0 || bpp > 4) return false;
  std::size_t bytes = std::size_t(w) * std::size_t(h);
  // The check divides the limit instead of multiplying by bpp, so the product cannot overflow.
  // 8192 x 8192 x 4 equals the limit and passes; 8192 x 8193 x 4 is refused.
  if (bytes != 0 && bytes > max_bitmap_bytes / std::size_t(bpp)) return false;
  bytes *= std::size_t(bpp);
  std::size_t words = (bytes + 3) / 4;
  // Rounds up to whole 32-bit words, keeping at least one, so even a 0 x 0 bitmap has non-null
  // pixels. For example, 3 x 1 x 1 takes one word.
  storage_.reset(new std::uint32_t[words ? words : 1]);
  pixels = reinterpret_cast<std::uint8_t*>(storage_.get());
  width = w;
  height = h;
  bytes_per_pixel = bpp;
  has_pixels = owns_pixels = true;
  return true;
}

void bitmap_t::attach(std::uint8_t* bytes, std::int32_t w, std::int32_t h, std::int32_t bpp) {
  release();
  pixels = bytes;
  width = w;
  height = h;
  bytes_per_pixel = bpp;
  // A null pointer leaves the bitmap without pixels, but it keeps the given size.
  has_pixels = bytes != nullptr;
}

void bitmap_t::set_name(const char* text) {
  named_ = text != nullptr;
  name_buffer_ = text ? text : "";
}

void bitmap_t::set_palette16(const std::uint32_t* colours) {
  if (palette.size() != 16) palette.assign(16, 0);
  std::memcpy(palette.data(), colours, 16 * sizeof(std::uint32_t));
}

void bitmap_t::copy_from(const bitmap_t& other) {
  if (this == &other) return;
  palette = other.palette;
  // When the source has no pixels, only its size and format are copied.
  if (!other.has_pixels || !other.pixels) {
    release();
    width = other.width;
    height = other.height;
    bytes_per_pixel = other.bytes_per_pixel;
    return;
  }
  // If size() refuses, the bitmap ends up without pixels and nothing is copied.
  if (size(other.width, other.height, other.bytes_per_pixel)) std::memcpy(pixels, other.pixels, other.byte_count());
}

}  // namespace qo
