// The image manager: resource lookup by descriptor, the TGA disk cache and the scaling generator.
#include "foundation/image_manager.h"

#include <cstdio>

#include "foundation/filedata.h"
#include "foundation/image_codec.h"
#include "foundation/system.h"

namespace qo::gui {
namespace {

// Lookup tries these in order. A tga file wins over a jpg with the same descriptor.
constexpr const char* image_extensions[] = {"tga", "jpg", "bmp", "png", "gif"};

// Only 4-byte bitmaps with pixels are changed. The alpha byte is forced to 0xFF.
void make_opaque(bitmap_t& b) {
  if (b.bytes_per_pixel != 4 || !b.has_pixels) return;
  for (std::int32_t y = 0; y < b.height; ++y)
    for (std::int32_t x = 0; x < b.width; ++x) b.row32(y)[x] |= 0xFF000000u;
}

void nearest_scale(const bitmap_t& from, bitmap_t& to) {
  for (std::int32_t y = 0; y < to.height; ++y) {
    // Each destination row takes source row floor(y × from / to). Scaling 100 rows to 40, row 3
    // reads row 7. The 64-bit product keeps large sizes from overflowing.
    const std::uint32_t* src = from.row32(std::int32_t(std::int64_t(y) * from.height / to.height));
    std::uint32_t* dst = to.row32(y);
    for (std::int32_t x = 0; x < to.width; ++x) dst[x] = src[std::int64_t(x) * from.width / to.width];
  }
}

// A descriptor names files below the cache folder: no climbing out of it.
bool safe_descriptor(const std::string& d) {
  // Absolute paths are refused outright.
  if (d.empty() || d[0] == '/') return false;
  std::size_t start = 0;
  // The loop runs to start == size, so a trailing slash yields an empty part and is refused.
  // "a//b" and "a/../b" fail the same way.
  while (start <= d.size()) {
    std::size_t end = d.find('/', start);
    if (end == std::string::npos) end = d.size();
    const std::string part = d.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

// named tells a missing name apart from an empty one. x holds the requested size.
image_bitmap_t::image_bitmap_t(const char* image_name, std::int32_t width, std::int32_t height)
    : generator(&scale_generator), name(image_name ? image_name : ""), named(image_name != nullptr),
      x{width, height}, construction_size{width, height} {}

std::string image_bitmap_t::descriptor() const {
  std::string d = name;
  // Appends ",<first><letter><second>" for each nonzero pair, in the order x, c, m, o.
  // "image/logo" with x = (64, 32) becomes "image/logo,64x32". With an empty name, no leading
  // comma is written.
  const std::pair<char, const param_pair_t*> pairs[] = {{'x', &x}, {'c', &c}, {'m', &m}, {'o', &o}};
  for (auto [letter, p] : pairs) {
    if (p->is_zero()) continue;
    char text[40];
    std::snprintf(text, sizeof text, "%s%i%c%i", d.empty() ? "" : ",", int(p->first), letter, int(p->second));
    d += text;
  }
  return d;
}

bool scale_generator(image_bitmap_t& image) {
  // Without a size there is nothing to scale from: the source would be the image itself.
  if (!image.has_size() || image.x.first <= 0 || image.x.second <= 0) return false;
  // The request carries the name and o but no size. get_image matches by name and o, so this finds
  // an existing entry or loads the file.
  image_bitmap_t request(image.named ? image.name.c_str() : nullptr);
  request.o = image.o;
  image_bitmap_t* source = image_manager().get_image(request, true);
  // The image being generated is not yet in the manager's list. The identity check still rejects a
  // lookup that returns the image itself.
  if (!source || source == &image || !source->bitmap.has_pixels || source->bitmap.bytes_per_pixel != 4 ||
      source->bitmap.width <= 0 || source->bitmap.height <= 0)
    return false;
  if (source->bitmap.width == image.x.first && source->bitmap.height == image.x.second) {
    image.bitmap.copy_from(source->bitmap);
  } else {
    if (!image.bitmap.size(image.x.first, image.x.second, 4)) return false;
    // A scaler installed on the manager replaces nearest_scale.
    auto scale = image_manager().scaler ? image_manager().scaler : &nearest_scale;
    scale(source->bitmap, image.bitmap);
  }
  // Only generated images are marked for writing to the disk cache.
  image.cacheable = true;
  return true;
}

archive_folder_t& resource_root() {
  static archive_folder_t root;
  return root;
}

image_manager_t& image_manager() {
  static image_manager_t manager;
  return manager;
}

std::string image_manager_t::cache_root() const {
  // Adds a trailing slash when it is missing. An empty result means there is nowhere to cache.
  if (!cache_folder.empty()) return cache_folder.back() == '/' ? cache_folder : cache_folder + "/";
  std::string folder;
  return data_folder(folder) ? folder : std::string();
}

bool load_image_file(const std::string& descriptor, bitmap_t& bitmap, bool read_cache) {
  for (const char* ext : image_extensions) {
    // The first extension with a matching resource decides the outcome. Later extensions are not
    // tried, even if decoding fails.
    const archive_file_t* file = resource_root().find_path(descriptor + "." + ext);
    if (!file) continue;
    const std::string e = ext;
    if (e == "jpg") {
      const bool ok = decode_jpeg(file->data, bitmap) == 0;
      // The alpha is forced even when decoding fails. make_opaque skips bitmaps without pixels.
      make_opaque(bitmap);
      return ok;
    }
    if (e == "bmp") {
      const bool ok = decode_image(file->data, bitmap) == 0;
      if (ok) make_opaque(bitmap);
      return ok;
    }
    // TGA keeps its own alpha.
    if (e == "tga") return decode_image(file->data, bitmap) == 0;
    return false;  // PNG and GIF are recognised, not read
  }
  // The disk cache is read only when no resource matched and the descriptor stays inside the cache
  // folder.
  if (!read_cache || !safe_descriptor(descriptor)) return false;
  const std::string root = image_manager().cache_root();
  if (root.empty()) return false;
  const std::string path = root + descriptor + ".tga";
  filedata_t cached;
  if (!file_exists(path) || !file_load(cached, path)) return false;
  return decode_image(cached.bytes(), bitmap) == 0;
}

void image_manager_t::scan_resources() {
  // Marked first, so get_image scans only once even when the folder is missing.
  scanned_ = true;
  const archive_folder_t* folder = resource_root().folder("image");
  if (!folder) return;
  for (const auto& f : folder->files) {
    const auto dot = f.name.find('.');
    if (dot == std::string::npos) continue;
    const std::string ext = f.name.substr(dot + 1);
    bool known = false;
    for (const char* e : image_extensions) known |= ext == e;
    if (!known) continue;
    // The name is everything before the first dot. "a.b.png" has the extension "b.png", which is
    // not known, so it is skipped.
    const std::string image_name = "image/" + f.name.substr(0, dot);
    auto image = std::make_unique<image_bitmap_t>(image_name.c_str());
    // Resources load without the disk cache. A failed load still leaves the entry registered.
    load_image_file(image->descriptor(), image->bitmap, false);
    images_.push_back(std::move(image));
  }
}

image_bitmap_t* image_manager_t::get_image(const image_bitmap_t& request, bool load) {
  if (!scanned_) scan_resources();
  // Matches on name, and on o unless the request's o is zero. Size, c and m are not compared, so
  // the first entry with that name answers requests of any size.
  for (const auto& image : images_)
    if (image->name == request.name && (request.o.is_zero() || image->o == request.o)) return image.get();

  auto image = std::make_unique<image_bitmap_t>(request.named ? request.name.c_str() : nullptr, request.x.first,
                                                request.x.second);
  image->o = request.o;
  image->c = request.c;
  image->m = request.m;
  const std::string descriptor = image->descriptor();
  const bool loaded = load_image_file(descriptor, image->bitmap, read_cache);
  const bool wrong_size = image->has_size() && (image->bitmap.width != image->x.first ||
                                                image->bitmap.height != image->x.second);
  // The generator runs only when load is set and the file was missing or the wrong size. Its
  // result reaches the disk cache only when writing is enabled, the image is cacheable and the
  // descriptor is accepted.
  if ((!loaded || wrong_size) && load && image->generator && image->generator(*image) && write_cache &&
      image->cacheable && safe_descriptor(descriptor)) {
    const std::string root = cache_root();
    if (!root.empty()) {
      const std::string path = root + descriptor + ".tga";
      make_folders(path);
      if (!write_tga(image->bitmap, path)) log("image cache: cannot write %s\n", path.c_str());
    }
  }
  // The image is kept even if nothing could be loaded or generated, so later lookups by that name
  // return it.
  images_.push_back(std::move(image));
  return images_.back().get();
}

}  // namespace qo::gui
