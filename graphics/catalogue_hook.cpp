// The data owner's calls into the catalogue: build once from the loaded image, and its size.
#include "game/bitmap_catalogue_hook.h"

#include "game/data.h"
#include "graphics/catalogue.h"

namespace navero_edit {

void build_bitmap_catalogue(data_t& data) {
  if (!data.catalogue) data.catalogue = std::make_shared<bitmaps_t>();
  data.catalogue->build(data.image());
}

std::int32_t bitmap_catalogue_count(const data_t& data) { return data.catalogue ? data.catalogue->count : 0; }

}  // namespace navero_edit
