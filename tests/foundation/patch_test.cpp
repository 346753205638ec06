// BPS and IPS patches: round trips over random edits, patches written by hand from the formats' documents,
// the records the IPS format cannot hold, copier headers, and damaged patches.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "foundation/patch.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// Turns a string's characters into patch bytes.
bytes_t of(const std::string& s) { return {s.begin(), s.end()}; }

// Recomputes the patch's own CRC-32 after a test changed it, so only the change is wrong.
void reseal(bytes_t& bps) {
  // The CRC-32 covers everything but the last four bytes and is stored there least significant
  // byte first.
  std::uint32_t crc = std::uint32_t(::crc32(0, bps.data(), uInt(bps.size() - 4)));
  for (int k = 0; k < 4; ++k) bps[bps.size() - 4 + std::size_t(k)] = std::uint8_t(crc >> (8 * k));
}

TEST(Patch, CreateThenApplyGivesTheModifiedFile) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // Sizes run from 1 to 70000. The source is never empty, so the modulo on target.size() below
    // cannot divide by zero.
    bytes_t source(1 + rng() % 70000);
    for (auto& b : source) b = std::uint8_t(rng() % 5);  // small alphabet: runs and equal bytes
    bytes_t target = source;
    int edits = int(rng() % 200);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % target.size();
      // Every tenth edit may span up to 300 bytes, the rest up to 6.
      std::size_t n = 1 + rng() % (e % 10 == 0 ? 300 : 6);
      std::uint8_t v = std::uint8_t(rng());
      bool run = rng() % 3 == 0;
      // Edits are clipped at the end of the file rather than growing it.
      for (std::size_t k = at; k < std::min(target.size(), at + n); ++k) target[k] = run ? v : std::uint8_t(rng());
    }
    // Rounds cycle through equal size, grown with a random fill byte, halved, and grown with
    // zeros.
    if (round % 4 == 1) target.resize(target.size() + rng() % 3000, std::uint8_t(rng()));
    if (round % 4 == 2) target.resize(target.size() / 2);
    if (round % 4 == 3) target.resize(target.size() + 1000, 0);  // a longer file ending in zeros

    auto bps = qo::create_bps(source, target);
    ASSERT_TRUE(bps.ok);
    // Each patch is applied to the same source it was created from, and the result must equal the
    // target byte for byte.
    auto back = qo::apply_bps(source, bps.bytes);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_TRUE(back.bytes == target);

    auto ips = qo::create_ips(source, target);
    ASSERT_TRUE(ips.ok);
    back = qo::apply_ips(source, ips.bytes);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_TRUE(back.bytes == target);
  }
}

TEST(Patch, HandWrittenBpsPatchesApply) {
  // "abcdef" to "abXYcdXYcdab": SourceRead 2; TargetRead 2 "XY"; SourceCopy 2 from +2;
  // TargetCopy 4 from +2; SourceCopy 2 from -4; then the CRC-32s of source, target, patch.
  const bytes_t patch = {0x42, 0x50, 0x53, 0x31, 0x86, 0x8c, 0x80, 0x84, 0x85, 0x58, 0x59, 0x86, 0x84, 0x8f, 0x84,
                         0x86, 0x89, 0xef, 0x39, 0x8e, 0x4b, 0x6d, 0x71, 0xfc, 0xf9, 0xc0, 0x33, 0x57, 0xf2};
  auto r = qo::apply_bps(of("abcdef"), patch);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "abXYcdXYcdab");

  // An empty source to 33 "z": one TargetRead whose length takes two bytes (129 = 0x01 0x80).
  bytes_t second = {0x42, 0x50, 0x53, 0x31, 0x80, 0xa1, 0x80, 0x01, 0x80};
  second.insert(second.end(), 33, 'z');
  second.insert(second.end(), {0x00, 0x00, 0x00, 0x00, 0x88, 0x66, 0x2d, 0xf4, 0x0d, 0x9e, 0xd3, 0xb1});
  // The empty source is accepted as long as its CRC matches the patch.
  r = qo::apply_bps({}, second);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.bytes, bytes_t(33, 'z'));
}

TEST(Patch, HandWrittenIpsPatchesApply) {
  const bytes_t source(16, 0);
  // Three bytes at 2, a run of four 0x7e at 8, four bytes at 16 (growing the file), "EOF".
  bytes_t patch = {'P',  'A',  'T',  'C',  'H',  0x00, 0x00, 0x02, 0x00, 0x03, 'A', 'B', 'C', 0x00, 0x00, 0x08, 0x00,
                   0x00, 0x00, 0x04, 0x7e, 0x00, 0x00, 0x10, 0x00, 0x04, 1,    2,   3,   4,   'E',  'O',  'F'};
  auto r = qo::apply_ips(source, patch);
  ASSERT_TRUE(r.ok) << r.message;
  bytes_t expected = {0, 0, 'A', 'B', 'C', 0, 0, 0, 0x7e, 0x7e, 0x7e, 0x7e, 0, 0, 0, 0, 1, 2, 3, 4};
  EXPECT_EQ(r.bytes, expected);
  // The size after "EOF" cuts the file.
  patch.insert(patch.end(), {0x00, 0x00, 0x05});
  r = qo::apply_ips(source, patch);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.bytes, bytes_t({0, 0, 'A', 'B', 'C'}));
}

// Offsets where the patch's records start.
std::vector<std::size_t> record_starts(const bytes_t& ips) {
  std::vector<std::size_t> starts;
  // Records start after the 5-byte "PATCH" header. Each has a 3-byte big-endian offset and a
  // 2-byte size.
  std::size_t at = 5;
  while (at + 3 <= ips.size()) {
    std::size_t offset = std::size_t(ips[at]) << 16 | std::size_t(ips[at + 1]) << 8 | ips[at + 2];
    // This offset would read as the end marker, so parsing stops there.
    if (offset == 0x454F46) break;
    starts.push_back(offset);
    std::size_t size = std::size_t(ips[at + 3]) << 8 | ips[at + 4];
    // A size of zero marks a run record: a 2-byte count and one value byte, 3 bytes instead of the
    // data.
    at += 5 + (size ? size : 3);
  }
  return starts;
}

TEST(Patch, IpsRecordsAvoidTheEofOffsetAndUseRunsAndItsLimit) {
  const std::size_t eof = 0x454F46;
  // The source reaches 0x20000 bytes past the marker offset, so each case and the byte at eof +
  // 10000 stay inside it.
  bytes_t source(eof + 0x20000, 0);
  struct case_t {
    const char* what;
    std::size_t from, count;
    bool run;
  };
  const case_t cases[] = {
      {"literal at the offset", eof, 3, false},
      {"run at the offset", eof, 40, true},
      {"long run over the offset", eof - 70000, 140000, true},
      {"literal ending there", eof - 4, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bytes_t target = source;
    for (std::size_t k = 0; k < c.count; ++k) target[c.from + k] = c.run ? 9 : std::uint8_t(k + 1);
    target[eof + 10000] = 5;  // a second record after it
    auto ips = qo::create_ips(source, target);
    ASSERT_TRUE(ips.ok);
    // A record starting at the marker offset would end the patch early, so the writer must start
    // such a change elsewhere.
    for (std::size_t s : record_starts(ips.bytes)) EXPECT_NE(s, eof);
    auto back = qo::apply_ips(source, ips.bytes);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_TRUE(back.bytes == target);
    if (c.run) {
      // Runs of 40 or 140000 equal bytes must be stored as run records, which keeps the patch
      // under 60 bytes.
      EXPECT_LT(ips.bytes.size(), 60u);  // run records, not the bytes
    }
  }
  // A target of 2^24 + 1 bytes cannot be described, so creation reports failure.
  EXPECT_FALSE(qo::create_ips(source, bytes_t(0x1000001, 0)).ok);
}

TEST(Patch, CopierHeaderedRomsAreMatchedOnTheirImage) {
  bytes_t image(0x8000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 7);
  bytes_t modified = image;
  modified[100] ^= 0xFF;
  // A 512-byte header of 0xEE is put in front of the image the patches were made on.
  bytes_t headered(512, 0xEE);
  headered.insert(headered.end(), image.begin(), image.end());
  for (bool bps : {true, false}) {
    auto patch = bps ? qo::create_bps(image, modified) : qo::create_ips(image, modified);
    // The patch matches the image after the header, and the header is kept, so the size stays that
    // of the headered file.
    auto r = qo::apply_patch(headered, patch.bytes);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.bytes.size(), headered.size());
    EXPECT_TRUE(std::equal(r.bytes.begin() + 512, r.bytes.end(), modified.begin()));
    EXPECT_EQ(r.bytes[0], 0xEE);
  }
  EXPECT_TRUE(qo::has_copier_header(0x100200));
  EXPECT_FALSE(qo::has_copier_header(0x100000));
  EXPECT_FALSE(qo::has_copier_header(0x180200));
}

// The byte patterns make the 100 edited bytes differ from the source throughout.
TEST(Patch, DamagedOrForeignPatchesAreRefused) {
  bytes_t source(5000), target;
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = std::uint8_t(i % 251);
  target = source;
  for (std::size_t i = 1000; i < 1100; ++i) target[i] = std::uint8_t(i * 3);
  const bytes_t bps = qo::create_bps(source, target).bytes;
  const bytes_t ips = qo::create_ips(source, target).bytes;

  bytes_t other = source;
  // A single changed bit in the source must be caught by the patch's source CRC.
  other[0] ^= 1;
  auto foreign = qo::apply_bps(other, bps);
  EXPECT_FALSE(foreign.ok);
  char expected[120];
  // The whole message is compared, including both CRCs as 8 lowercase hex digits.
  std::snprintf(expected, sizeof expected, "this patch is for a ROM with CRC32 %08x, this ROM has %08x",
                unsigned(::crc32(0, source.data(), uInt(source.size()))),
                unsigned(::crc32(0, other.data(), uInt(other.size()))));
  EXPECT_EQ(foreign.message, expected);

  struct case_t {
    const char* what;
    bool is_bps;
    std::function<void(bytes_t&)> damage;
    const char* message;
  };
  const case_t cases[] = {
      {"bad patch CRC", true, [](bytes_t& p) { p[20] ^= 1; }, "its CRC32 does not match"},
      {"bad target CRC", true,
       [](bytes_t& p) {
         // The trailer holds the source, target and patch CRCs, so size - 8 falls in the target
         // CRC. Resealing leaves only the target check to fail.
         p[p.size() - 8] ^= 1;
         reseal(p);
       },
       "the patched ROM has CRC32"},
      {"cut short", true,
       [](bytes_t& p) {
         // Removes 8 bytes just before the 12-byte CRC trailer, so the actions end early.
         p.erase(p.end() - 20, p.end() - 12);
         reseal(p);
       },
       "damaged"},
      {"target smaller than its actions", true,
       [](bytes_t& p) {
         p[6] = 0x20;  // target size 4000 instead of 5000
         p[7] = 0x9E;
         reseal(p);
       },
       "past the target"},
      {"not BPS", true, [](bytes_t& p) { p[0] = 'X'; }, "not a BPS patch"},
      {"IPS without EOF", false, [](bytes_t& p) { p.erase(p.end() - 3, p.end()); }, "without \"EOF\""},
      {"IPS record cut short", false, [](bytes_t& p) { p.resize(12); }, "cut short"},
      {"IPS record past the end", false, [](bytes_t& p) { p[5] = 0x01; }, "past the end"},
      {"IPS bytes after EOF", false, [](bytes_t& p) { p.push_back(1); }, "follow \"EOF\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bytes_t p = c.is_bps ? bps : ips;
    c.damage(p);
    auto r = c.is_bps ? qo::apply_bps(source, p) : qo::apply_ips(source, p);
    EXPECT_FALSE(r.ok);
    // Every refusal leaves the output empty, not partly patched.
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

}  // namespace

namespace {

// A BPS patch from an empty source to `size` bytes of 'z': one byte read, the rest copied from it.
bytes_t expanding(std::uint64_t size) {
  bytes_t p = of("BPS1");
  auto number = [&p](std::uint64_t v) { qo::put_bps_number(p, v); };
  // Source size 0, then the target size, then an empty metadata block.
  number(0);
  number(size);
  number(0);
  number(1);  // target read of one byte
  p.push_back('z');
  // BPS stores length minus one. For size 10 this is (8 << 2) | 3 = 35, a copy of 9 bytes, which
  // with the one byte read makes 10.
  number(((size - 2) << 2) | 3);  // target copy of the rest from its start
  number(0);
  const bytes_t target(size, 'z');
  for (std::uint32_t crc :
       {std::uint32_t(::crc32(0, nullptr, 0)), std::uint32_t(::crc32(0, target.data(), uInt(size)))}) {
    for (int k = 0; k < 4; ++k) p.push_back(std::uint8_t(crc >> (8 * k)));
  }
  // Placeholder bytes that reseal overwrites with the patch's CRC.
  p.insert(p.end(), 4, 0);
  reseal(p);
  return p;
}

TEST(Patch, BpsTargetsAreLimitedBeforeAnyActionRuns) {
  const struct {
    std::uint64_t size;
    bool applies;
  } cases[] = {{qo::max_patch_target, true}, {qo::max_patch_target + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    auto r = qo::apply_bps({}, expanding(c.size));
    EXPECT_EQ(r.ok, c.applies) << r.message;
    EXPECT_EQ(r.bytes.size(), c.applies ? c.size : 0);
    // The capacity check shows the output was never reserved beyond the target, and nothing was
    // grown for the refused one.
    EXPECT_LE(r.bytes.capacity(), c.size) << "no more room than the target takes";
    if (!c.applies) {
      EXPECT_NE(r.message.find("larger than 16777216 bytes"), std::string::npos) << r.message;
    }
  }
}

}  // namespace
