// Fuzz: BPS and IPS patches on arbitrary bytes, applied as the patch command applies them, to a
// small file with or without a copier header. BPS checksums are set right first, so the actions
// run and the patched file can pass its check; patches made between the file and the bytes must
// give the bytes back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/patch.h"
#include "foundation/system.h"

namespace {

void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(v >> (8 * k));
}

// Sets the source and patch CRC-32s of a BPS patch; the target's too when it is known.
void fix_bps(std::vector<std::uint8_t>& patch, std::span<const std::uint8_t> source, const std::uint32_t* target) {
  if (patch.size() < 19 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' || patch[3] != '1') return;
  const std::size_t footer = patch.size() - 12;
  put_u32(&patch[footer], qo::crc32_update(0, source.data(), source.size()));
  if (target) put_u32(&patch[footer + 4], *target);
  put_u32(&patch[footer + 8], qo::crc32_update(0, patch.data(), footer + 8));
}

// The CRC the patched file had when that was all that failed.
bool target_crc_of(const std::string& message, std::uint32_t& crc) {
  unsigned v = 0;
  if (std::sscanf(message.c_str(), "the patched ROM has CRC32 %8x,", &v) != 1) return false;
  crc = v;
  return true;
}

void trap_unless_same(const qo::patch_result_t& back, std::span<const std::uint8_t> want) {
  if (!back.ok || back.bytes.size() != want.size() || !std::equal(want.begin(), want.end(), back.bytes.begin())) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> plain = [] {
    std::vector<std::uint8_t> s(4096);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::uint8_t(i * 13);
    return s;
  }();
  static const std::vector<std::uint8_t> headed = [] {
    std::vector<std::uint8_t> s(512, 0xEE);
    s.insert(s.end(), plain.begin(), plain.end());
    return s;
  }();
  if (size == 0) return 0;
  // The first byte picks the file: bit 0 with a copier header (the patch is for the image behind it).
  std::span<const std::uint8_t> file = data[0] & 1 ? std::span<const std::uint8_t>(headed) : plain;
  std::span<const std::uint8_t> image = data[0] & 1 ? std::span<const std::uint8_t>(plain) : file;
  std::vector<std::uint8_t> patch(data + 1, data + size);
  fix_bps(patch, image, nullptr);
  auto applied = qo::apply_patch(file, patch);
  std::uint32_t crc = 0;
  if (!applied && target_crc_of(applied.message, crc)) {
    fix_bps(patch, image, &crc);
    applied = qo::apply_patch(file, patch);
    if (!applied) __builtin_trap();  // only the target's CRC was wrong
  }
  if (applied && applied.bytes.size() > qo::max_patch_target + 512 + 0x10000) __builtin_trap();

  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  trap_unless_same(qo::apply_bps(plain, qo::create_bps(plain, bytes).bytes), bytes);
  auto ips = qo::create_ips(plain, bytes);
  if (!ips) __builtin_trap();
  // IPS cannot shorten below the source without its truncation record; it always has one then.
  trap_unless_same(qo::apply_ips(plain, ips.bytes), bytes);
  return 0;
}
