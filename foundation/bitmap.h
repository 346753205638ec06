// The pixel record shared by graphics, export, pages, images and fonts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qo {

// Largest pixel allocation a bitmap accepts (width x height x bytes per pixel).
inline constexpr std::size_t max_bitmap_bytes = std::size_t(1) << 28;

// Pixels row by row from the top, each row directly after the previous one.
// 4 bytes per pixel are 32-bit colours 0xAARRGGBB (memory: blue, green, red,
// alpha); 1 byte per pixel indexes the palette.
struct bitmap_t {
  bitmap_t() = default;
  bitmap_t(const bitmap_t& other) {
    copy_from(other);
    set_name(other.name());
  }
  bitmap_t& operator=(const bitmap_t& other);
  bitmap_t(bitmap_t&& other) noexcept { *this = std::move(other); }
  bitmap_t& operator=(bitmap_t&& other) noexcept;

  // Releases owned pixels and allocates width x height x bpp bytes (content
  // undefined, allocation rounded up to a multiple of 4). False, leaving the
  // bitmap without pixels, when a size is negative or the total exceeds
  // max_bitmap_bytes.
  bool size(std::int32_t w, std::int32_t h, std::int32_t bpp);
  // Points the bitmap at pixels owned elsewhere (for example a window buffer).
  void attach(std::uint8_t* bytes, std::int32_t w, std::int32_t h, std::int32_t bpp);
  void release();

  // Null when unnamed.
  const char* name() const { return named_ ? name_buffer_.c_str() : nullptr; }
  void set_name(const char* text);

  // Makes the palette exactly 16 entries and copies them.
  void set_palette16(const std::uint32_t* colours);
  // Size, pixels and palette of other; the name is kept.
  void copy_from(const bitmap_t& other);

  std::size_t byte_count() const { return std::size_t(width) * std::size_t(height) * std::size_t(bytes_per_pixel); }
  std::uint8_t* row(std::int32_t y) { return pixels + std::size_t(y) * std::size_t(width) * bytes_per_pixel; }
  const std::uint8_t* row(std::int32_t y) const {
    return pixels + std::size_t(y) * std::size_t(width) * bytes_per_pixel;
  }
  // 32-bit pixel access (bytes_per_pixel 4).
  std::uint32_t* row32(std::int32_t y) { return reinterpret_cast<std::uint32_t*>(row(y)); }
  const std::uint32_t* row32(std::int32_t y) const { return reinterpret_cast<const std::uint32_t*>(row(y)); }

  std::vector<std::uint32_t> palette;
  std::int32_t bytes_per_pixel = 4;
  std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool has_pixels = false;
  bool owns_pixels = false;

 private:
  std::string name_buffer_;
  bool named_ = false;
  std::unique_ptr<std::uint32_t[]> storage_;  // owned pixels, 4-byte aligned
};

}  // namespace qo
