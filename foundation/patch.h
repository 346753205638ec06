// ROM patches in the two formats the community distributes: BPS (with CRC-32s) and IPS.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qo {

enum class patch_format_t { bps, ips };

struct patch_result_t {
  bool ok = false;
  std::vector<std::uint8_t> bytes;  // the patch (create) or the patched file (apply)
  std::string message;              // why it failed
  explicit operator bool() const { return ok; }
};

// A patch that turns source into target. BPS copies unchanged runs from the
// source and repeats runs of one byte from the target; IPS writes changed runs
// (run-length records for runs of one byte) and a truncation when target is
// shorter. IPS offsets are 24 bits: files larger than 16 MiB are refused.
// Appends a BPS variable-length number: seven bits a byte, the top bit ending it.
void put_bps_number(std::vector<std::uint8_t>& out, std::uint64_t v);

patch_result_t create_bps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target);
patch_result_t create_ips(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target);

// The largest patched file: the most an SNES maps, with room to spare.
constexpr std::uint64_t max_patch_target = std::uint64_t(16) << 20;

// The patched file. BPS refuses a declared target above max_patch_target before any
// action runs; it checks the patch's own CRC-32 and the source's before
// it starts and the target's after; every action is checked against the
// sizes. A damaged or foreign patch gives a message and no bytes.
patch_result_t apply_bps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch);
patch_result_t apply_ips(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch);

// By the patch's signature ("BPS1" or "PATCH"); for a source with a copier
// header (its size a power of two plus 512), BPS matches the source without
// it when the whole file does not match, and IPS offsets count from the image
// after it; the header is kept in front of the result.
patch_result_t apply_patch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch);

// Whether a file of this size carries a 512-byte copier header.
bool has_copier_header(std::size_t size);

}  // namespace qo
