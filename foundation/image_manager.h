// Named, managed images: descriptors, file lookup in the resource folders, the disk cache and the manager.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "graphics/bitmap.h"

namespace qo {

// Holds the pixel record of a managed object.
template <class T>
struct bitmap_manager_data_t {
  virtual ~bitmap_manager_data_t() = default;
  bitmap_t bitmap;
};

}  // namespace qo

namespace qo::gui {

struct param_pair_t {
  std::int32_t first = 0;
  std::int32_t second = 0;
  bool is_zero() const { return first == 0 && second == 0; }
  bool operator==(const param_pair_t&) const = default;
};

struct image_bitmap_t : bitmap_manager_data_t<image_bitmap_t> {
  // Produces the pixels when no file supplies them; true on success.
  using generator_t = bool (*)(image_bitmap_t& image);

  image_bitmap_t(const char* image_name = nullptr, std::int32_t width = 0, std::int32_t height = 0);

  // The name with the non-zero parameter pairs appended: "%s%i%c%i" each, a
  // "," before it when text precedes, in the order x, c, m, o.
  std::string descriptor() const;
  bool has_size() const { return !x.is_zero(); }

  generator_t generator;
  std::string name;  // "/" separates folder parts, "," appends parameters
  bool named = false;
  std::string type = "image";
  param_pair_t o, x, c, m;  // x is the requested size
  param_pair_t construction_size;
  image_bitmap_t* owner = this;
  bool cacheable = false;
};

// The default generator: the image of the same name without size, scaled.
bool scale_generator(image_bitmap_t& image);

class image_manager_t {
 public:
  // The managed image equal to the request, created (and, with load, given
  // pixels) when missing. Images stay for the whole run.
  image_bitmap_t* get_image(const image_bitmap_t& request, bool load);

  const std::vector<std::unique_ptr<image_bitmap_t>>& images() const { return images_; }
  std::size_t count() const { return images_.size(); }

  bool write_cache = true;
  bool read_cache = true;
  // Where cached images live; empty means the machine's data folder.
  std::string cache_folder;
  // The toolkit's scaled copy; without one, nearest-neighbour sampling.
  void (*scaler)(const bitmap_t& from, bitmap_t& to) = nullptr;

  // The folder that cache files are read from and written to, ending in "/";
  // empty when there is none.
  std::string cache_root() const;

 private:
  void scan_resources();
  std::vector<std::unique_ptr<image_bitmap_t>> images_;
  bool scanned_ = false;
};

image_manager_t& image_manager();

// The resource folder tree consulted by the image loader (empty unless a caller fills it).
archive_folder_t& resource_root();

// Looks for descriptor.tga/.jpg/.bmp/.png/.gif in the resource folders and
// decodes it by its extension (JPEG and BMP made opaque, TGA alpha kept;
// PNG and GIF are recognised but not read); else, with read_cache, decodes
// the cached TGA. True when a decode succeeded.
bool load_image_file(const std::string& descriptor, bitmap_t& bitmap, bool read_cache);

}  // namespace qo::gui
