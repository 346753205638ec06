// Indexed PNG through libpng's simplified writer, and the choice of format by extension.
#include "editor/picture_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "graphics/bmp_writer.h"

namespace navero_edit {

namespace {

// The extension after the last dot of the file name, lower case.
std::string extension_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool indices_inside_palette(const qo::bitmap_t& b) {
  const std::size_t n = b.palette.size();
  if (n >= 256) return true;
  const std::uint8_t* p = b.pixels;
  return std::all_of(p, p + b.byte_count(), [n](std::uint8_t v) { return v < n; });
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png_indexed(const qo::bitmap_t& b) {
  if (b.bytes_per_pixel != 1 || !b.pixels || b.width <= 0 || b.height <= 0 || b.palette.empty() ||
      b.palette.size() > 256 || !indices_inside_palette(b))
    return std::nullopt;
  // Colour map entries in the order the format names: red, green, blue, alpha.
  std::vector<std::uint8_t> colormap(b.palette.size() * 4);
  for (std::size_t i = 0; i < b.palette.size(); ++i) {
    const std::uint32_t c = b.palette[i];
    colormap[4 * i + 0] = std::uint8_t(c >> 16);
    colormap[4 * i + 1] = std::uint8_t(c >> 8);
    colormap[4 * i + 2] = std::uint8_t(c);
    colormap[4 * i + 3] = std::uint8_t(c >> 24);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(b.width);
  image.height = png_uint_32(b.height);
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = png_uint_32(b.palette.size());
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, b.pixels, b.width, colormap.data())) {
    png_image_free(&image);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, b.pixels, b.width, colormap.data())) {
    png_image_free(&image);
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

qo::write_result_t save_picture(const qo::bitmap_t& bitmap, const std::string& path) {
  const std::string e = extension_of(path);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (e == "png") {
    bytes = encode_png_indexed(bitmap);
  } else if (e == "bmp") {
    bytes = qo::gfx::encode_bmp(bitmap);
  } else {
    return {false, "unknown picture type \"" + e + "\" (use .png or .bmp)"};
  }
  if (!bytes) return {false, "the picture can't be encoded as " + e};
  return qo::safe_write(path, *bytes);
}

}  // namespace navero_edit
