// Bounds-checked little-endian reader over a byte span: every read returns a result.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qo {

class byte_reader_t {
 public:
  // Only the view is kept, so the bytes must outlive the reader. A start position past the end is
  // allowed; remaining() then reports 0 and every read fails.
  explicit byte_reader_t(std::span<const std::uint8_t> bytes, std::size_t pos = 0) : bytes_(bytes), pos_(pos) {}

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  // Guards against a position beyond the end, which the constructor allows.
  std::size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
  // Seeking to exactly the end is allowed; only positions beyond it fail and leave the position
  // unchanged.
  bool seek(std::size_t pos) {
    if (pos > bytes_.size()) return false;
    pos_ = pos;
    return true;
  }
  bool skip(std::size_t n) {
    if (n > remaining()) return false;
    pos_ += n;
    return true;
  }
  std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return bytes_[pos_++];
  }
  std::optional<std::uint16_t> u16() {
    if (remaining() < 2) return std::nullopt;
    // Little-endian: bytes 0x34 then 0x12 give 0x1234.
    std::uint16_t v = std::uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::optional<std::uint32_t> u24() {
    if (remaining() < 3) return std::nullopt;
    std::uint32_t v = bytes_[pos_] | (bytes_[pos_ + 1] << 8) | (std::uint32_t(bytes_[pos_ + 2]) << 16);
    pos_ += 3;
    return v;
  }
  std::optional<std::uint32_t> u32() {
    if (remaining() < 4) return std::nullopt;
    // The upper bytes are widened to 32 bits before shifting, so shifting a byte of 0x80 or more
    // by 24 stays in unsigned arithmetic.
    std::uint32_t v = bytes_[pos_] | (bytes_[pos_ + 1] << 8) | (std::uint32_t(bytes_[pos_ + 2]) << 16) |
                      (std::uint32_t(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  std::optional<std::span<const std::uint8_t>> take(std::size_t n) {
    if (n > remaining()) return std::nullopt;
    // The result is a view into the same bytes, not a copy; a failed take leaves the position
    // where it was.
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_;
};

// Single reads at an absolute offset; nullopt when any byte is outside.
inline std::optional<std::uint8_t> read_u8(std::span<const std::uint8_t> b, std::size_t at) {
  if (at >= b.size()) return std::nullopt;
  return b[at];
}
inline std::optional<std::uint16_t> read_u16(std::span<const std::uint8_t> b, std::size_t at) {
  // at is checked against the size first, so size minus at cannot wrap.
  if (at >= b.size() || b.size() - at < 2) return std::nullopt;
  return std::uint16_t(b[at] | (b[at + 1] << 8));
}

}  // namespace qo
