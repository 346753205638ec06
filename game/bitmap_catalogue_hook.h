// The two calls by which a ROM load reaches the picture catalogue of the graphics code.
#pragma once
#include <cstdint>

namespace navero_edit {

struct data_t;

// Builds data.catalogue from data.image(); called by the first successful ROM
// load while the catalogue holds no entries.
void build_bitmap_catalogue(data_t& data);
// Number of entries in data.catalogue; 0 while it is not built.
std::int32_t bitmap_catalogue_count(const data_t& data);

}  // namespace navero_edit
