// IPS patches: "PATCH", records of 24-bit offset and 16-bit size (size 0: a run of one byte), "EOF",
// and an optional 24-bit size to cut the result to. Also the choice of format when applying.
#include <algorithm>
#include <bit>
#include <string_view>

#include "foundation/patch.h"

namespace qo {

namespace {

constexpr std::size_t ips_limit = 0x1000000;  // offsets are 24 bits
// A record offset with this value is read as the end marker, so no record may start there.
constexpr std::size_t eof_offset = 0x454F46;  // "EOF" read as an offset
constexpr std::size_t max_record = 0xFFFF;
constexpr std::size_t worth_a_run = 9;         // a run record costs 8 bytes
constexpr std::size_t worth_a_new_record = 6;  // unchanged bytes cheaper to carry than a new header

// IPS numbers are big-endian, unlike BPS numbers.
void put24(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}
void put16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

patch_result_t fail(const std::string& message) {
  patch_result_t r;
  r.message = message;
  return r;
}

// Appends records for target bytes to the caller's output vector, which create_ips has started
// with the signature.
class ips_writer_t {
 public:
  ips_writer_t(std::span<const std::uint8_t> target, std::vector<std::uint8_t>& out) : target_(target), out_(out) {}

  // Bytes [from, to) of the target as records: runs of one byte as run records, the rest literal.
  void region(std::size_t from, std::size_t to) {
    // The start of the bytes not yet written as records.
    std::size_t literal = from;
    for (std::size_t i = from; i < to;) {
      std::size_t k = i + 1;
      while (k < to && target_[k] == target_[i]) ++k;
      // For 12 bytes of 0xFF, a run record takes 8 bytes (offset 3, a zero size 2, count 2, value
      // 1), instead of 5 + 12 for a literal record.
      if (k - i >= worth_a_run) {
        literal_records(literal, i);
        run_records(i, k);
        literal = k;
      }
      i = k;
    }
    literal_records(literal, to);
  }

 private:
  // A literal record holds at most 65535 bytes, so longer stretches are split.
  void literal_records(std::size_t from, std::size_t to) {
    while (from < to) {
      // A record may not start at the offset that reads as "EOF": it starts one byte earlier.
      if (from == eof_offset) --from;
      std::size_t n = std::min(to - from, max_record);
      put24(out_, from);
      put16(out_, n);
      out_.insert(out_.end(), target_.begin() + std::ptrdiff_t(from), target_.begin() + std::ptrdiff_t(from + n));
      from += n;
    }
  }
  // When a run reaches the marker offset, that single byte is written as a two-byte literal
  // starting one byte earlier, and the run resumes after it.
  void run_records(std::size_t from, std::size_t to) {
    while (from < to) {
      if (from == eof_offset) {
        literal_records(from, std::min(to, from + 1));  // written from one byte earlier
        ++from;
        continue;
      }
      std::size_t n = std::min(to - from, max_record);
      put24(out_, from);
      put16(out_, 0);
      put16(out_, n);
      out_.push_back(target_[from]);
      from += n;
    }
  }

  std::span<const std::uint8_t> target_;
  std::vector<std::uint8_t>& out_;
};

}  // namespace

// For example, 1 MiB + 512 bytes: bit_floor gives 1 MiB, and the difference is 512.
bool has_copier_header(std::size_t size) { return size - std::bit_floor(size) == 512; }

patch_result_t create_ips(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
  if (target.size() > ips_limit || source.size() > ips_limit) {
    return fail("IPS patches cannot address files larger than 16 MiB; use BPS");
  }
  patch_result_t r;
  r.bytes = {'P', 'A', 'T', 'C', 'H'};
  ips_writer_t writer(target, r.bytes);
  // Bytes past the source's end always count as changed, so a longer target is written out in
  // full.
  auto differs = [&](std::size_t i) { return i >= source.size() || source[i] != target[i]; };
  std::size_t i = 0;
  while (i < target.size()) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    // A changed region, with short unchanged gaps carried along.
    std::size_t end = i + 1;
    // A gap of fewer than 6 unchanged bytes, followed by more changes, is merged into the region.
    // For example, changes at 10–12 and 16–18 (gap 13–15) give one region, 10 to 19.
    for (;;) {
      while (end < target.size() && differs(end)) ++end;
      std::size_t gap = end;
      while (gap < target.size() && !differs(gap) && gap - end < worth_a_new_record) ++gap;
      if (gap < target.size() && gap - end < worth_a_new_record && differs(gap)) {
        end = gap;
        continue;
      }
      break;
    }
    writer.region(i, end);
    i = end;
  }
  r.bytes.insert(r.bytes.end(), {'E', 'O', 'F'});
  // A truncation size is written only when the target is shorter than the source.
  if (target.size() < source.size()) put24(r.bytes, target.size());
  r.ok = true;
  return r;
}

// Starts from a copy of the source and applies the records in order, so a later record overwrites
// an earlier one.
patch_result_t apply_ips(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
  if (patch.size() < 8 || std::string_view(reinterpret_cast<const char*>(patch.data()), 5) != "PATCH") {
    return fail("not an IPS patch");
  }
  patch_result_t r;
  std::vector<std::uint8_t>& out = r.bytes;
  out.assign(source.begin(), source.end());
  std::size_t at = 5;
  // Compares with the bytes remaining, so at never passes the end of the patch.
  auto need = [&](std::size_t n) { return patch.size() - at >= n; };
  for (;;) {
    if (!need(3)) return fail("the patch is damaged (it ends without \"EOF\")");
    std::size_t offset = std::size_t(patch[at]) << 16 | std::size_t(patch[at + 1]) << 8 | patch[at + 2];
    at += 3;
    if (offset == eof_offset) break;
    if (!need(2)) return fail("the patch is damaged (a record is cut short)");
    std::size_t size = std::size_t(patch[at]) << 8 | patch[at + 1];
    at += 2;
    std::size_t count = size;
    std::uint8_t value = 0;
    bool run = size == 0;
    if (run) {
      if (!need(3)) return fail("the patch is damaged (a run record is cut short)");
      count = std::size_t(patch[at]) << 8 | patch[at + 1];
      value = patch[at + 2];
      at += 3;
    } else if (!need(size)) {
      return fail("the patch is damaged (a record's bytes are cut short)");
    }
    // A record may start exactly at the file's end and append to it. Any gap grown this way is
    // filled with zeros.
    if (offset > out.size()) return fail("the patch is damaged (a record starts past the end of the file)");
    if (out.size() < offset + count) out.resize(offset + count, 0);
    if (run) {
      std::fill_n(out.begin() + std::ptrdiff_t(offset), count, value);
    } else {
      std::copy_n(patch.begin() + std::ptrdiff_t(at), count, out.begin() + std::ptrdiff_t(offset));
      at += size;
    }
  }
  // Exactly three bytes after "EOF" give the size to cut the file to.
  if (patch.size() - at == 3) {
    std::size_t size = std::size_t(patch[at]) << 16 | std::size_t(patch[at + 1]) << 8 | patch[at + 2];
    if (size > out.size()) return fail("the patch is damaged (it cuts the file to a larger size)");
    out.resize(size);
  } else if (at != patch.size()) {
    return fail("the patch is damaged (bytes follow \"EOF\")");
  }
  r.ok = true;
  return r;
}

patch_result_t apply_patch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
  // The format is chosen by signature alone.
  bool bps = patch.size() >= 4 && std::string_view(reinterpret_cast<const char*>(patch.data()), 4) == "BPS1";
  bool ips = patch.size() >= 5 && std::string_view(reinterpret_cast<const char*>(patch.data()), 5) == "PATCH";
  if (!bps && !ips) return fail("not a BPS or IPS patch");
  // Without a copier header, the source is passed as it is.
  if (!has_copier_header(source.size())) return bps ? apply_bps(source, patch) : apply_ips(source, patch);
  auto image = source.subspan(512);
  patch_result_t r;
  if (bps) {
    r = apply_bps(source, patch);
    if (r.ok) return r;  // a patch made for the file as it is, header included
    // Retried on the image without its 512-byte header.
    r = apply_bps(image, patch);
  } else {
    r = apply_ips(image, patch);
  }
  // The header is put back in front, so the result keeps the source's layout.
  if (r.ok) r.bytes.insert(r.bytes.begin(), source.begin(), source.begin() + 512);
  return r;
}

}  // namespace qo
