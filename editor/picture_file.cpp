// The picture file's format chosen by its extension.
#include "editor/picture_file.h"

#include <cctype>
#include <optional>
#include <vector>

#include "graphics/bmp_writer.h"
#include "graphics/png_file.h"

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

}  // namespace

qo::write_result_t save_picture(const qo::bitmap_t& bitmap, const std::string& path) {
  const std::string e = extension_of(path);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (e == "png") {
    bytes = qo::gfx::encode_png(bitmap);
  } else if (e == "bmp") {
    bytes = qo::gfx::encode_bmp(bitmap);
  } else {
    return {false, "unknown picture type \"" + e + "\" (use .png or .bmp)"};
  }
  if (!bytes) return {false, "the picture can't be encoded as " + e};
  return qo::safe_write(path, *bytes);
}

}  // namespace navero_edit
