// The fixture's graphics: every compressed stream decodes cleanly inside its room.
#include <gtest/gtest.h>

#include "graphics/catalogue_listing.h"
#include "graphics/decompress.h"
#include "tests/support/fixture_graphics.h"

namespace {

TEST(FixtureGraphics, EveryStreamDecodesInsideItsRoom) {
  auto image = fixture::build_rom(7);
  auto placements = fixture::stream_placements(image);
  // Exactly 44 placements are expected, and the loop names placement k after entry k of the
  // listing's compressed pictures, so placements must follow listing order.
  ASSERT_EQ(placements.size(), 44u);
  for (std::size_t k = 0; k < placements.size(); ++k) {
    const auto& p = placements[k];
    SCOPED_TRACE(qo::gfx::listing::compressed_pictures[k].name);
    std::vector<std::uint8_t> out;
    auto r = qo::gfx::decompress_graphics(image, p.address, out);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_GT(p.decoded, 0u);
    EXPECT_LE(p.size, p.room);
  }
}

TEST(FixtureGraphics, SameSeedSameImage) {
  // Building is deterministic per seed: seed 3 twice gives identical bytes, while seeds 3 and 4
  // must differ.
  EXPECT_EQ(fixture::build_rom(3), fixture::build_rom(3));
  EXPECT_NE(fixture::build_rom(3), fixture::build_rom(4));
}

}  // namespace
