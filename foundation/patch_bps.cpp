// BPS patches: "BPS1", variable-length numbers, four actions, three CRC-32s (source, target, patch).
#include <algorithm>
#include <cstdio>

#include "foundation/patch.h"
#include "foundation/system.h"

namespace qo {

namespace {

// The low two bits of an action number give the action, and the rest give the length minus one: 21
// (binary 10101) is a TargetRead of 6 bytes.
enum action_t : std::uint64_t { source_read = 0, target_read = 1, source_copy = 2, target_copy = 3 };

// Little-endian, as in the patch footer.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
}

std::uint32_t get_u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Eight lowercase hex digits, used in the messages.
std::string hex32(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", unsigned(v));
  return text;
}

// A CRC-32 started from 0 over the whole span.
std::uint32_t crc_of(std::span<const std::uint8_t> b) { return crc32_update(0, b.data(), b.size()); }

// Reads the patch body; every read is bounded by the end of the actions.
class reader_t {
 public:
  // end is the start of the 12-byte footer, so reading actions never reaches into the CRCs.
  reader_t(std::span<const std::uint8_t> bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  // Each byte adds its low seven bits times shift. A byte without the end bit also adds the grown
  // shift, so every number has exactly one spelling. For example, 0x00 0x81 reads 0, then 0 + 128,
  // then 128 + 1 * 128 = 256.
  bool number(std::uint64_t& v) {
    v = 0;
    std::uint64_t shift = 1;
    for (int n = 0; n < 10; ++n) {
      if (at_ >= end_) return false;
      std::uint8_t x = bytes_[at_++];
      v += (x & 0x7F) * shift;
      if (x & 0x80) return true;
      shift <<= 7;
      v += shift;
    }
    return false;  // longer than any 64-bit number
  }
  bool take(std::size_t n, const std::uint8_t*& p) {
    // Comparing with the bytes remaining avoids computing at_ + n, which could wrap.
    if (n > end_ - at_) return false;
    p = bytes_.data() + at_;
    at_ += n;
    return true;
  }
  // Not checked against end; it is used only to step past the signature.
  void seek(std::size_t at) { at_ = at; }
  std::size_t at() const { return at_; }
  bool done() const { return at_ >= end_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t end_;
  std::size_t at_ = 0;
};

// A failed result has ok false, no bytes and the message.
patch_result_t fail(const std::string& message) {
  patch_result_t r;
  r.message = message;
  return r;
}

// Moves a relative copy offset; false when it would leave 0..limit.
bool move_offset(std::uint64_t code, std::uint64_t& offset, std::uint64_t limit) {
  // The low bit of the code is the direction and the rest is the distance: code 7 moves back 3,
  // and code 6 moves forward 3.
  std::uint64_t distance = code >> 1;
  if (code & 1) {
    if (distance > offset) return false;
    offset -= distance;
  } else {
    // The test subtracts rather than adds, so it cannot wrap while the offset stays within the
    // limit.
    if (distance > limit - offset) return false;
    offset += distance;
  }
  return true;
}

}  // namespace

// One is taken off after every byte but the last so that each number has one spelling.
void put_bps_number(std::vector<std::uint8_t>& out, std::uint64_t v) {
  // For 300: the first byte is 300 & 127 = 0x2C, then v becomes 2 and is reduced to 1; the second
  // byte is 0x81. The reader gives 44 + 128 + 1 * 128 = 300.
  for (;;) {
    std::uint8_t x = std::uint8_t(v & 0x7F);
    v >>= 7;
    if (v == 0) {
      out.push_back(0x80 | x);
      return;
    }
    out.push_back(x);
    --v;
  }
}

// Makes one greedy pass over the target. Bytes that equal the source at the same position become
// SourceRead, runs of one byte become TargetRead plus TargetCopy, and everything else becomes
// literal TargetRead. SourceCopy is never emitted.
patch_result_t create_bps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
  patch_result_t r;
  std::vector<std::uint8_t>& out = r.bytes;
  out = {'B', 'P', 'S', '1'};
  put_bps_number(out, source.size());
  put_bps_number(out, target.size());
  put_bps_number(out, 0);  // no metadata

  const std::size_t n = target.size();
  // SourceRead copies from the output position, so only the same index is compared. Past the
  // source's end, bytes never count as equal.
  auto same = [&](std::size_t i) { return i < source.size() && source[i] == target[i]; };
  auto run_of_one_byte = [&](std::size_t i) {
    std::size_t k = i + 1;
    while (k < n && target[k] == target[i]) ++k;
    return k - i;
  };
  constexpr std::size_t worth_reading = 4;  // shorter equal runs cost more as an action than as bytes
  constexpr std::size_t worth_repeating = 8;
  // Offsets are relative, so this follows where the applier's TargetCopy offset will stand after
  // the last copy.
  std::uint64_t target_offset = 0;  // relative offset of TargetCopy
  std::size_t i = 0;
  while (i < n) {
    if (same(i)) {
      std::size_t k = i;
      while (k < n && same(k)) ++k;
      // For 10 equal bytes, this writes (10 - 1) << 2 = 36.
      put_bps_number(out, source_read | (std::uint64_t(k - i - 1) << 2));
      i = k;
      continue;
    }
    std::size_t run = run_of_one_byte(i);
    // For a run of 20 zero bytes: one byte is read, and then a copy of 19 bytes is written with
    // the length field 19 - 1 = run - 2.
    if (run >= worth_repeating) {
      // One byte read, the rest copied from it: the copy reads its own output.
      put_bps_number(out, target_read);
      out.push_back(target[i]);
      std::uint64_t from = i;
      std::uint64_t code = from >= target_offset ? (from - target_offset) << 1 : ((target_offset - from) << 1) | 1;
      put_bps_number(out, target_copy | (std::uint64_t(run - 2) << 2));
      put_bps_number(out, code);
      // The applier moves its offset to i and then advances it by each of the run - 1 bytes it
      // copies.
      target_offset = from + run - 1;
      i += run;
      continue;
    }
    // Literal bytes up to the next equal run worth reading or run worth repeating.
    std::size_t k = i;
    // Equal stretches shorter than 4 are taken into the literal. A short stretch that reaches the
    // target's end stops it, and that tail becomes a SourceRead.
    while (k < n) {
      if (same(k)) {
        std::size_t equal = 1;
        while (k + equal < n && same(k + equal) && equal < worth_reading) ++equal;
        if (equal >= worth_reading || k + equal == n) break;
        k += equal;
        continue;
      }
      // At k == i, the run is already known to be short.
      if (k > i && run_of_one_byte(k) >= worth_repeating) break;
      ++k;
    }
    put_bps_number(out, target_read | (std::uint64_t(k - i - 1) << 2));
    out.insert(out.end(), target.begin() + std::ptrdiff_t(i), target.begin() + std::ptrdiff_t(k));
    i = k;
  }
  // The footer holds the source CRC, the target CRC, and then the CRC of everything before it,
  // including the first two.
  put_u32(out, crc_of(source));
  put_u32(out, crc_of(target));
  put_u32(out, crc_of(out));
  r.ok = true;
  return r;
}

patch_result_t apply_bps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
  // The minimum size is 19 bytes: the 4-byte signature, three one-byte numbers and the 12-byte
  // footer.
  if (patch.size() < 4 + 3 + 12 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' || patch[3] != '1') {
    return fail("not a BPS patch");
  }
  const std::size_t footer = patch.size() - 12;
  std::uint32_t source_crc = get_u32(&patch[footer]);
  std::uint32_t target_crc = get_u32(&patch[footer + 4]);
  std::uint32_t patch_crc = get_u32(&patch[footer + 8]);
  // The patch's CRC covers every byte except its own last four.
  if (crc_of(patch.first(footer + 8)) != patch_crc) return fail("the patch is damaged (its CRC32 does not match)");
  std::uint32_t have = crc_of(source);
  if (have != source_crc) {
    return fail("this patch is for a ROM with CRC32 " + hex32(source_crc) + ", this ROM has " + hex32(have));
  }
  reader_t in(patch, footer);
  in.seek(4);
  std::uint64_t source_size = 0, target_size = 0, metadata = 0;
  const std::uint8_t* skipped = nullptr;
  // The metadata is skipped unread.
  if (!in.number(source_size) || !in.number(target_size) || !in.number(metadata) ||
      !in.take(std::size_t(std::min<std::uint64_t>(metadata, patch.size())), skipped) || metadata > patch.size()) {
    return fail("the patch is damaged (its header is cut short)");
  }
  if (source_size != source.size()) {
    return fail("this patch is for a ROM of " + std::to_string(source_size) + " bytes, this ROM has " +
                std::to_string(source.size()));
  }
  if (target_size > max_patch_target) {
    return fail("the patch's target of " + std::to_string(target_size) + " bytes is larger than " +
                std::to_string(max_patch_target) + " bytes, the most a cartridge holds");
  }

  patch_result_t r;
  std::vector<std::uint8_t>& out = r.bytes;
  std::uint64_t source_offset = 0, target_offset = 0;
  while (!in.done()) {
    std::uint64_t data = 0;
    if (!in.number(data)) return fail("the patch is damaged (an action is cut short)");
    std::uint64_t length = (data >> 2) + 1;
    // Every action is checked against the room left, so out never grows past target_size.
    if (length > target_size - out.size()) return fail("the patch is damaged (an action writes past the target)");
    const std::size_t at = out.size();
    // Room as the target grows, never beyond the declared size: a patch that claims a large
    // target but fails early costs little.
    if (out.capacity() < at + length) {
      // The capacity doubles as needed, up to the target size. For example, starting from 0, a
      // first action of 10 bytes reserves 10; a later need of 15 reserves min(target, max(15, 20))
      // = 20.
      out.reserve(
          std::size_t(std::min<std::uint64_t>(target_size, std::max<std::uint64_t>(at + length, 2 * out.capacity()))));
    }
    switch (data & 3) {
      case source_read:
        // SourceRead takes source bytes from the same offset as the output position.
        if (at + length > source.size()) return fail("the patch is damaged (it reads past the ROM)");
        out.insert(out.end(), source.begin() + std::ptrdiff_t(at), source.begin() + std::ptrdiff_t(at + length));
        break;
      case target_read: {
        const std::uint8_t* p = nullptr;
        if (!in.take(std::size_t(length), p)) return fail("the patch is damaged (its bytes are cut short)");
        out.insert(out.end(), p, p + length);
        break;
      }
      case source_copy: {
        std::uint64_t code = 0;
        if (!in.number(code) || !move_offset(code, source_offset, source.size()) ||
            length > source.size() - source_offset) {
          return fail("the patch is damaged (a copy reaches outside the ROM)");
        }
        out.insert(out.end(), source.begin() + std::ptrdiff_t(source_offset),
                   source.begin() + std::ptrdiff_t(source_offset + length));
        source_offset += length;
        break;
      }
      case target_copy: {
        std::uint64_t code = 0;
        // The copy must start at a byte already written. It may overlap what it writes, which
        // repeats a short pattern.
        if (!in.number(code) || !move_offset(code, target_offset, at) || target_offset >= at) {
          return fail("the patch is damaged (a copy reaches outside the written target)");
        }
        // Byte by byte: a copy may repeat what it writes.
        for (std::uint64_t k = 0; k < length; ++k) out.push_back(out[std::size_t(target_offset++)]);
        break;
      }
    }
  }
  // Actions that stop before the declared size leave the target incomplete.
  if (out.size() != target_size) return fail("the patch is damaged (it ends before the target is complete)");
  std::uint32_t made = crc_of(out);
  if (made != target_crc) {
    return fail("the patched ROM has CRC32 " + hex32(made) + ", the patch expects " + hex32(target_crc));
  }
  r.ok = true;
  return r;
}

}  // namespace qo
