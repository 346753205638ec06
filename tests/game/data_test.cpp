// The data owner: construction and slot selection.
#include <gtest/gtest.h>

#include "foundation/system.h"
#include "game/data.h"
#include "graphics/rom_files.h"

namespace navero_edit {
namespace {

// A fresh data_t has no ROM and starts with changed set. Without SRAM slots 0 and 1 give nullptr,
// as do out-of-range 3 and −1, while slot 2 gives the all-zero init_save buffer.
TEST(data_owner, fresh_object) {
  data_t data;
  EXPECT_FALSE(data.rom_loaded());
  EXPECT_TRUE(data.changed);
  EXPECT_EQ(data.db.name, "navero");
  EXPECT_EQ(data.db_file, "navero.db.txt");
  EXPECT_EQ(data.db_path, qo::program_folder() + "disasm_map/");
  EXPECT_TRUE(data.item_list.empty());
  EXPECT_FALSE(data.item_list_built);
  EXPECT_EQ(data.image().size(), 0u);
  for (int slot : {0, 1, 3, -1}) {
    data.slot = slot;
    EXPECT_EQ(data.current_slot(), nullptr) << slot;
  }
  data.slot = 2;
  ASSERT_EQ(data.current_slot(), data.init_save.data());
  for (auto b : data.init_save) ASSERT_EQ(b, 0);
}

// A null file name or text is refused with false and leaves changed untouched.
TEST(data_owner, null_texts_do_nothing) {
  data_t data;
  data.changed = false;
  EXPECT_FALSE(load_rom(data, nullptr, "x"));
  EXPECT_FALSE(load_rom(data, "x", nullptr));
  EXPECT_FALSE(data.load_sram(nullptr, "x"));
  EXPECT_FALSE(data.changed);
}

}  // namespace
}  // namespace navero_edit
