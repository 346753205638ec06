// Weak stand-ins for the catalogue calls until the graphics code defines them.
#include "game/bitmap_catalogue_hook.h"

namespace navero_edit {

__attribute__((weak)) void build_bitmap_catalogue(data_t&) {}
__attribute__((weak)) std::int32_t bitmap_catalogue_count(const data_t&) { return 0; }

}  // namespace navero_edit
