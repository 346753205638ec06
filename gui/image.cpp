// The image manager, the image loader with its disk cache, and the image element.
#include "gui/image.h"

#include <cstdio>
#include <cstring>

#include "foundation/filedata.h"
#include "foundation/image_codec.h"
#include "foundation/system.h"

namespace qo::gui {

namespace {

constexpr const char* extensions[] = {"tga", "jpg", "bmp", "png", "gif"};

bool known_extension(const std::string& ext) {
  for (const char* e : extensions)
    if (ext == e) return true;
  return false;
}

// Forces the top byte of each 32-bit pixel to 0xFF; bitmaps of other depths or without pixels are
// left alone.
void make_opaque(bitmap_t& b) {
  if (b.bytes_per_pixel != 4 || !b.pixels) return;
  for (std::int32_t y = 0; y < b.height; ++y) {
    std::uint32_t* row = b.row32(y);
    for (std::int32_t x = 0; x < b.width; ++x) row[x] |= 0xFF000000u;
  }
}

// A descriptor names files below a folder: no part may climb out of it.
bool safe_descriptor(const std::string& d) {
  // Rejects an empty descriptor, a leading slash and any empty, "." or ".." part: "icons/ok"
  // passes, while "icons//ok", "icons/" and "icons/../ok" fail.
  if (d.empty() || d[0] == '/') return false;
  std::size_t at = 0;
  while (at <= d.size()) {
    std::size_t slash = d.find('/', at);
    if (slash == std::string::npos) slash = d.size();
    std::string part = d.substr(at, slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = slash + 1;
  }
  return true;
}

std::string cache_path() {
  const std::string& chosen = image_manager().cache_folder;
  // A chosen folder gets a trailing slash if it lacks one; otherwise the data folder is used, and
  // an empty result means there is no cache.
  if (!chosen.empty()) return chosen.back() == '/' ? chosen : chosen + "/";
  std::string folder;
  return data_folder(folder) ? folder : std::string();
}

}  // namespace

image_bitmap_t::image_bitmap_t(const char* name_, int width, int height)
    : generator(&scale_generator), name(name_ ? name_ : ""), x{width, height}, construction_size{width, height} {}

// Example: name "btn", x (16, 16), c (2, 3) and zero m and o give "btn,16x16,2c3"; an empty name
// drops the leading comma.
std::string descriptor(const image_bitmap_t& image) {
  std::string d = image.name;
  const std::pair<const size_pair_t*, char> pairs[] = {
      {&image.x, 'x'}, {&image.c, 'c'}, {&image.m, 'm'}, {&image.o, 'o'}};
  for (const auto& [pair, letter] : pairs) {
    if (pair->zero()) continue;
    char text[40];
    std::snprintf(text, sizeof text, "%s%i%c%i", d.empty() ? "" : ",", pair->a, letter, pair->b);
    d += text;
  }
  return d;
}

archive_folder_t& resource_root() {
  static archive_folder_t root;
  return root;
}

image_manager_t& image_manager() {
  static image_manager_t manager;
  return manager;
}

void image_manager_t::clear() {
  images.clear();
  scanned = false;
}

image_bitmap_t* image_manager_t::get_image(const image_bitmap_t& request, bool load) {
  // The first call lists the folder named by the request's type, once: each file with a known
  // extension becomes an image named "type/stem", the stem ending at the first dot, and is loaded
  // at once.
  if (!scanned) {
    scanned = true;
    if (const archive_folder_t* folder = resource_root().folder(request.type))
      for (const archive_file_t& f : folder->files) {
        std::size_t dot = f.name.find('.');
        if (dot == std::string::npos || !known_extension(f.name.substr(dot + 1))) continue;
        std::string name = std::string(request.type) + "/" + f.name.substr(0, dot);
        auto image = std::make_unique<image_bitmap_t>(name.c_str());
        load_image_file(name, image->bitmap, read_cache);
        images.push_back(std::move(image));
      }
  }
  // Only the name and o are compared, a zero o matching any; x, c and m are not, so a request for
  // another size gets the first stored image of that name.
  for (const auto& image : images)
    if (image->name == request.name && (request.o.zero() || image->o == request.o)) return image.get();

  // A missing image is created from the request and looked up under its full descriptor, in the
  // resources and then the cache.
  auto image = std::make_unique<image_bitmap_t>(request.name.c_str(), request.x.a, request.x.b);
  image->o = request.o;
  image->c = request.c;
  image->m = request.m;
  std::string d = descriptor(*image);
  bool loaded = load_image_file(d, image->bitmap, read_cache);
  bool sized = !request.x.zero();
  bool wrong_size = sized && (image->bitmap.width != request.x.a || image->bitmap.height != request.x.b);
  // The generator runs only with load set and when loading failed or gave a size other than the
  // requested one; its result is written only when writing is on, the generator marked the image
  // cacheable and the descriptor stays below its folder.
  if ((!loaded || wrong_size) && load && image->generator && image->generator(*image) && write_cache &&
      image->cacheable && safe_descriptor(d)) {
    std::string folder = cache_path();
    if (!folder.empty()) {
      std::string path = folder + d + ".tga";
      // Creates the folders named by the descriptor's parts, so "a/b,16x16" lands in the cache's
      // folder "a".
      make_folders(path);
      write_tga(image->bitmap, path);
    }
  }
  // The image is kept even without pixels, so a later request returns it instead of trying again.
  images.push_back(std::move(image));
  return images.back().get();
}

bool scale_generator(image_bitmap_t& image) {
  // Without a requested size the source would be the image itself, still being made:
  // fetching it would start the same generator again.
  if (image.x.zero()) return false;
  // The source request has the same name and o but no size, so that lookup cannot run this
  // generator again; the image being made is not yet in the list.
  image_bitmap_t request(image.name.c_str());
  request.o = image.o;
  image_bitmap_t* source = image_manager().get_image(request, true);
  if (!source || source == &image || !source->bitmap.pixels || source->bitmap.width <= 0 || source->bitmap.height <= 0)
    return false;
  const bitmap_t& from = source->bitmap;
  // An equal size leaves nothing to scale, so the generator reports failure and nothing is cached.
  if (image.x.a == from.width && image.x.b == from.height) return false;
  if (!image.bitmap.size(image.x.a, image.x.b, 4)) return false;
  painter_t p(surface_t::of(image.bitmap));
  p.fill({0, 0, image.x.a, image.x.b}, 0);
  p.blit_scaled(from, {0, 0, from.width, from.height}, {0, 0, image.x.a, image.x.b});
  // Lets get_image write the scaled result to the disk cache.
  image.cacheable = true;
  return true;
}

// Extensions are tried in the table's order and the first with a file decides, even when decoding
// fails; the cache is then not read. JPEG and BMP pixels are made opaque, TGA keeps its alpha.
bool load_image_file(const std::string& d, bitmap_t& bitmap, bool read_cache) {
  for (const char* ext : extensions) {
    const archive_file_t* f = resource_root().find_path(d + "." + ext);
    if (!f) continue;
    std::string e = ext;
    if (e == "jpg") {
      int r = decode_jpeg(f->data, bitmap);
      make_opaque(bitmap);
      return r == 0;
    }
    if (e == "bmp") {
      int r = decode_image(f->data, bitmap);
      if (r == 0) make_opaque(bitmap);
      return r == 0;
    }
    if (e == "tga") return decode_image(f->data, bitmap) == 0;
    return false;  // png and gif are recognised, not decoded
  }
  if (!read_cache || !safe_descriptor(d)) return false;
  std::string folder = cache_path();
  if (folder.empty()) return false;
  std::string path = folder + d + ".tga";
  if (!file_exists(path)) return false;
  filedata_t file;
  if (!file_load(file, path)) return false;
  return decode_image(file.bytes(), bitmap) == 0;
}

// --- image element ------------------------------------------------------------

image_t::image_t(const rect_t<int>& r, notifier_t* notifier_, int id_) : control_t(r, notifier_, id_) {
  type_name = "image";
}

void image_t::draw(gui_context_t& ctx) {
  // Resolved on the first draw, only when no bitmap is set; with fit the request carries the
  // element's size, so the manager scales the image to it. The pointer stays valid because the
  // manager holds each image in its own allocation.
  if (!bitmap && !managed && !image_name.empty()) {
    image_bitmap_t request(image_name.c_str(), fit ? rect.width() : 0, fit ? rect.height() : 0);
    managed = image_manager().get_image(request, true);
  }
  const bitmap_t* b = bitmap ? bitmap : managed ? &managed->bitmap : nullptr;
  if (b && b->pixels && b->width > 0 && b->height > 0 && ctx.painter) {
    painter_t& p = *ctx.painter;
    copy_flags_t flags{blend, flip_h, flip_v};
    if (tile) {
      p.blit_tiled(*b, rect, offset_x, offset_y, flags);
    } else if (centre) {
      // A 40-pixel-wide bitmap in a 100-pixel-wide element starts 30 pixels in.
      p.blit(*b, rect.left + (rect.width() - b->width) / 2, rect.top + (rect.height() - b->height) / 2, flags);
    } else {
      // The first offset pixels are cut off.
      rect_t<int> part{offset_x, offset_y, b->width, b->height};
      // Mirroring puts the source's right edge on screen first, so the cut moves to that side:
      // width 50 with offset_x 10 keeps columns 0 to 40.
      if (flags.flip_h) part = {0, part.top, b->width - offset_x, part.bottom};
      if (flags.flip_v) part = {part.left, 0, part.right, b->height - offset_y};
      p.blit_part(*b, rect.left, rect.top, part, flags);
    }
  }
  // The hover highlight is drawn over the image.
  element_t::draw(ctx);
}

}  // namespace qo::gui
