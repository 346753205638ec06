// The SRAM model: checksums, loading (with short files refused), slots, saving.
#include <gtest/gtest.h>

#include "game/data.h"
#include "game/sram.h"
#include "tests/game/game_test_support.h"
#include "tests/support/file_size_limit.h"

namespace navero_edit {
namespace {

using testing::console_of;

// Turns the raw text of a read file into bytes for indexing.
std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// 3864 bytes (0x000-0xF17) are summed into 16 bits. All 0xFF gives 3864 * 255 = 985320, which is
// 0x08E8 after wrapping. 3864 * 0x80 = 494592 wraps to 0x8C00.
TEST(sram, checksum_cases) {
  struct {
    const char* what;
    std::uint8_t fill;
    std::uint8_t tail;  // bytes 0xF1A-0xFFF, outside the sum
    std::uint16_t sum;
  } cases[] = {
      {"all 0xFF", 0xFF, 0xFF, 0x08E8},
      {"all zero", 0x00, 0xFF, 0x0000},
      {"all one", 0x01, 0x00, 3864},
      {"0x80 wraps", 0x80, 0x12, std::uint16_t(3864 * 0x80)},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> slot(4096, c.fill);
    std::fill(slot.begin() + 0xF1A, slot.end(), c.tail);
    // Storing the complement makes the stored checksum wrong in every case, 0xFFFF for a zero sum,
    // so the first slot_checksum call must report a change.
    slot[0xF18] = std::uint8_t(~c.sum);
    slot[0xF19] = std::uint8_t(~c.sum >> 8);
    // The "all one" case sums to exactly 3864. This shows that the two checksum bytes and the tail
    // from 0xF1A are left out of the sum.
    EXPECT_EQ(slot_sum(slot.data()), c.sum) << c.what;
    EXPECT_TRUE(slot_checksum(slot.data())) << c.what;
    // The sum is stored low byte first at 0xF18.
    EXPECT_EQ(slot[0xF18], std::uint8_t(c.sum)) << c.what;
    EXPECT_EQ(slot[0xF19], std::uint8_t(c.sum >> 8)) << c.what;
    EXPECT_FALSE(slot_checksum(slot.data())) << c.what << ": a second pass changes nothing";
  }
}

// Files under 8192 bytes, the size of two slots, are refused; longer files load.
TEST(sram, short_files_are_refused) {
  std::string dir = fixture::temp_folder("sramshort");
  auto good = fixture::build_sram(2);
  struct {
    std::size_t size;
    bool loads;
  } cases[] = {{5, false}, {4096, false}, {8191, false}, {8192, true}, {9000, true}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> file(c.size, 0x5A);
    // Each file starts with the good image's bytes and is padded with 0x5A, so files of 8192 bytes
    // or more differ only past the two slots.
    std::copy(good.begin(), good.begin() + std::ptrdiff_t(std::min(c.size, good.size())), file.begin());
    ASSERT_TRUE(fixture::write_file(dir + "s.srm", file));
    data_t data;
    ASSERT_TRUE(testing::load_sram_bytes(data, good));  // an earlier image is dropped by a failed load
    // Cleared so that the load's own setting of changed can be seen.
    data.changed = false;
    std::string out = console_of([&] { EXPECT_EQ(data.load_sram(dir, "s.srm"), c.loads) << c.size; });
    if (c.loads) {
      EXPECT_EQ(out, "");
      // A loaded image points into the file buffer, which keeps the file's whole length, 9000
      // bytes included.
      EXPECT_EQ(data.sram, data.sram_file_data.data());
      EXPECT_EQ(data.sram_file_data.size, c.size);
      EXPECT_TRUE(data.changed);
    } else {
      EXPECT_EQ(out, dir + "s.srm is too short to be a save file\n");
      // A refused file also drops the image loaded before it: no pointer, no buffer and no slot
      // remain.
      EXPECT_EQ(data.sram, nullptr);
      EXPECT_EQ(data.sram_file_data.size, 0u);
      EXPECT_EQ(data.current_slot(), nullptr);
    }
  }
  data_t data;
  // A missing file fails without any message. An empty file fails too and leaves no image.
  EXPECT_EQ(console_of([&] { EXPECT_FALSE(data.load_sram(dir, "missing.srm")); }), "");
  ASSERT_TRUE(fixture::write_file(dir + "empty.srm", {}));
  EXPECT_FALSE(data.load_sram(dir, "empty.srm"));
  EXPECT_EQ(data.sram, nullptr);
}

TEST(sram, slot_selection) {
  data_t data;
  auto sram = fixture::build_sram(3);
  ASSERT_TRUE(testing::load_sram_bytes(data, sram));
  struct {
    int slot;
    const std::uint8_t* expected;
  } cases[] = {{0, data.sram}, {1, data.sram + 4096}, {2, data.init_save.data()}, {3, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    data.slot = c.slot;
    EXPECT_EQ(data.current_slot(), c.expected) << c.slot;
  }
}

// Saving recomputes the sums of both file slots. Bytes past 8192, 300 of them here, are written
// back exactly as read.
TEST(sram, save_recomputes_both_checksums_and_keeps_the_rest) {
  std::string dir = fixture::temp_folder("sramsave");
  auto sram = fixture::build_sram(4);
  std::vector<std::uint8_t> tail(300);
  // A position-dependent pattern, so any moved or lost tail byte would show.
  for (std::size_t k = 0; k < tail.size(); ++k) tail[k] = std::uint8_t(k * 7);
  sram.insert(sram.end(), tail.begin(), tail.end());
  ASSERT_TRUE(fixture::write_file(dir + "game.srm", sram));

  data_t data;
  ASSERT_TRUE(data.load_sram(dir, "game.srm"));
  data.sram[0x100] ^= 0xFF;         // an edit in slot 0
  data.sram[4096 + 0x200] ^= 0x0F;  // and in slot 1
  data.init_save[0] = 0x77;         // the initial block is never summed or written
  ASSERT_TRUE(data.save_sram(dir, "game.srm"));
  std::string written = fixture::read_file(dir + "game.srm");
  ASSERT_EQ(written.size(), sram.size());
  auto w = bytes_of(written);
  EXPECT_EQ(slot_sum(w.data()), stored_checksum(w.data()));
  EXPECT_EQ(slot_sum(w.data() + 4096), stored_checksum(w.data() + 4096));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), w.begin() + 8192)) << "bytes after 0x1FFF are kept";
  // The init block's checksum bytes stay 0, so save never sums this block.
  EXPECT_EQ(data.init_save[0xF18], 0);
  // The first successful save keeps the file as it stood before the save in a .bak copy.
  EXPECT_EQ(fixture::read_file(dir + "game.srm.bak"), std::string(sram.begin(), sram.end()));

  // A second save in the same run writes the same bytes and leaves the backup alone.
  ASSERT_TRUE(data.save_sram(dir, "game.srm"));
  EXPECT_EQ(fixture::read_file(dir + "game.srm"), written);
  data.sram[0x101] ^= 1;
  // dir + "./" names the same file. The backup still holds the original bytes, so only the first
  // successful save of a run writes it, even under another spelling of the path.
  ASSERT_TRUE(data.save_sram(dir + "./", "game.srm")) << "the same file by another path";
  EXPECT_NE(fixture::read_file(dir + "game.srm"), written);
  EXPECT_EQ(fixture::read_file(dir + "game.srm.bak"), std::string(sram.begin(), sram.end()));
}

TEST(sram, save_failures) {
  std::string dir = fixture::temp_folder("sramfail");
  data_t none;
  // Without loaded SRAM, save fails before creating any file.
  EXPECT_FALSE(none.save_sram(dir, "x.srm"));
  EXPECT_FALSE(qo::file_exists(dir + "x.srm"));

  data_t data;
  auto sram = fixture::build_sram(5);
  sram[0xF18] ^= 0xFF;  // a stale checksum
  ASSERT_TRUE(testing::load_sram_bytes(data, sram));
  EXPECT_FALSE(data.save_sram(dir + "no/such/folder/", "x.srm"));
  // The checksums are corrected in memory before the write, so a failed write still leaves them
  // matching.
  EXPECT_EQ(slot_sum(data.sram), stored_checksum(data.sram)) << "checksums are updated all the same";
}

// The backup keeps the file as it was before this run's first successful save: a failed
// first save does not use it up.
TEST(sram, backup_after_a_failed_first_save) {
  std::string dir = fixture::temp_folder("srambak");
  auto original = fixture::build_sram(6);
  ASSERT_TRUE(fixture::write_file(dir + "game.srm", original));
  data_t data;
  ASSERT_TRUE(data.load_sram(dir, "game.srm"));
  data.sram[0x100] ^= 0xFF;
  {
    // Within this scope, writes beyond 4096 bytes fail.
    fixture::file_size_limit_t full(4096);  // the disk is full, as far as this save goes
    qo::output_capture_t quiet_log(qo::output_capture_t::channel_t::log);
    EXPECT_FALSE(data.save_sram(dir, "game.srm"));
    EXPECT_NE(quiet_log.text().find("game.srm"), std::string::npos) << quiet_log.text();
  }
  // The failed save leaves the file as it was read and creates no backup. The next successful save
  // can therefore still back up the original.
  EXPECT_EQ(fixture::read_file(dir + "game.srm"), std::string(original.begin(), original.end()));
  EXPECT_FALSE(qo::file_exists(dir + "game.srm.bak"));

  ASSERT_TRUE(data.save_sram(dir, "game.srm"));
  EXPECT_EQ(fixture::read_file(dir + "game.srm.bak"), std::string(original.begin(), original.end()));
  auto saved = bytes_of(fixture::read_file(dir + "game.srm"));
  ASSERT_EQ(saved.size(), original.size());
  // The retry writes the edit made before the failure.
  EXPECT_EQ(saved[0x100], original[0x100] ^ 0xFF);
}

}  // namespace
}  // namespace navero_edit
