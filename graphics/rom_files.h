// Loading the game's files into the data owner: a ROM load builds the picture catalogue once.
#pragma once
#include <string>

#include "foundation/filedata.h"
#include "game/data.h"

namespace navero_edit {

// Loads folder + file as the game's ROM; the first valid image builds the catalogue and
// the item list. True when a valid image is loaded afterwards.
bool load_rom(data_t& data, const std::string& folder, const std::string& file);
// The same; a null text does nothing and tells whether an image is loaded.
bool load_rom(data_t& data, const char* folder, const char* file);
// The same from bytes already read.
bool load_rom_data(data_t& data, qo::filedata_t&& file, const std::string& folder, const std::string& name);
// Names the files and loads those named: the ROM first, then the save.
void load_initial_files(data_t& data, const initial_files_t& files);

}  // namespace navero_edit
