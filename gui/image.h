// Named images: the image manager with its descriptors and disk cache, and the image element.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/bitmap.h"
#include "gui/element.h"

namespace qo {

// Holds the pixel record of a managed object.
template <typename T>
struct bitmap_manager_data_t {
  virtual ~bitmap_manager_data_t() = default;
  bitmap_t bitmap;
};

}  // namespace qo

namespace qo::gui {

struct size_pair_t {
  int a = 0, b = 0;
  bool zero() const { return a == 0 && b == 0; }
  bool operator==(const size_pair_t&) const = default;
};

class image_bitmap_t : public bitmap_manager_data_t<image_bitmap_t> {
 public:
  // Produces the pixels when no file supplies them; true on success.
  using generator_t = bool (*)(image_bitmap_t& image);

  image_bitmap_t(const char* name, int width = 0, int height = 0);

  generator_t generator;
  std::string name;  // "/" separates folder parts, "," appends parameters
  const char* type = "image";
  size_pair_t o, x, c, m;  // x: the requested size
  size_pair_t construction_size;
  image_bitmap_t* owner = this;
  bool cacheable = false;
};

// The name with every pair that is not (0, 0) appended as ",<first><letter><second>",
// in the order x, c, m, o.
std::string descriptor(const image_bitmap_t& image);

// Scales the image of the same name (loaded without a size) to the requested size.
bool scale_generator(image_bitmap_t& image);

struct image_manager_t {
  std::vector<std::unique_ptr<image_bitmap_t>> images;  // in order of creation, kept for the run
  bool write_cache = true;
  bool read_cache = true;
  bool scanned = false;
  std::string cache_folder;  // empty: the data folder

  // The managed image equal to the request, created (and, with load, produced) when missing.
  image_bitmap_t* get_image(const image_bitmap_t& request, bool load);
  // Only for tests: forget every image.
  void clear();
};

image_manager_t& image_manager();
// The folder tree the manager and the loader look into (empty unless something adds files).
archive_folder_t& resource_root();

// Loads descriptor.<tga|jpg|bmp|png|gif> from the resource root, else (read_cache) the
// cached TGA. True when a decoder returned 0.
bool load_image_file(const std::string& descriptor, bitmap_t& bitmap, bool read_cache);

// Element showing a bitmap, or a managed image by name.
class image_t : public control_t {
 public:
  image_t(const rect_t<int>& r, notifier_t* notifier = nullptr, int id = 0);
  void draw(gui_context_t& ctx) override;

  std::string image_name;
  image_bitmap_t* managed = nullptr;
  const bitmap_t* bitmap = nullptr;  // takes precedence
  int offset_x = 0, offset_y = 0;
  bool centre = false, tile = false, flip_h = false, flip_v = false, blend = false;
  bool fit = false;  // ask the manager for an image of the element's size
};

}  // namespace qo::gui
