// Small text helpers shared by the decoders and passes: printf-style appends and padded reads.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace qo {

// Appends printf-style formatted text.
inline void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void append_format(std::string& out, const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  if (std::size_t(n) < sizeof small) {
    out.append(small, std::size_t(n));
    return;
  }
  std::size_t at = out.size();
  out.resize(at + std::size_t(n) + 1);
  va_start(args, format);
  std::vsnprintf(out.data() + at, std::size_t(n) + 1, format, args);
  va_end(args);
  out.resize(at + std::size_t(n));
}

// A description with its one "%s" replaced by the operand (no other printf processing,
// so names holding "%" print as they are).
inline void append_described(std::string& out, std::string_view description, std::string_view operand) {
  std::size_t at = description.find("%s");
  if (at == std::string_view::npos) {
    out += description;
    return;
  }
  out += description.substr(0, at);
  out += operand;
  out += description.substr(at + 2);
}

// Byte reads that see zero outside the image, so no decode can read out of bounds.
inline std::uint8_t byte_at(std::span<const std::uint8_t> image, std::uint64_t offset) {
  return offset < image.size() ? image[offset] : 0;
}
inline std::uint16_t word_at(std::span<const std::uint8_t> image, std::uint64_t offset) {
  return std::uint16_t(byte_at(image, offset) | (byte_at(image, offset + 1) << 8));
}

// Pads with blanks to the bytes column, then "; " and the bytes as hex.
inline void append_bytes_column(std::string& line, int column, std::span<const std::uint8_t> image,
                                std::uint64_t offset, int length) {
  if (line.size() < std::size_t(column)) line.append(std::size_t(column) - line.size(), ' ');
  line += "; ";
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < length; ++i) {
    std::uint8_t b = byte_at(image, offset + std::uint64_t(i));
    line += hex[b >> 4];
    line += hex[b & 15];
  }
}

}  // namespace qo
