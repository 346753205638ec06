// Fuzz: the BMP, TGA and JPEG decoders on arbitrary bytes (by content, and each decoder directly).
#include <cstddef>
#include <cstdint>

#include "foundation/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  qo::bitmap_t b;
  qo::image_format_t format;
  int code = qo::decode_any_image(bytes, b, &format);
  if (code == 0 && format == qo::image_format_t::tga) {
    // What decodes must survive our own writer and decode the same.
    auto again = qo::encode_tga(b);
    qo::bitmap_t c;
    if (qo::decode_image(again, c) != 0 || c.byte_count() != b.byte_count()) __builtin_trap();
  }
  // The first byte picks a decoder to run regardless of the signature checks.
  if (size > 0) {
    qo::bitmap_t d;
    switch (data[0] % 3) {
      case 0: qo::decode_bmp(bytes, d); break;
      case 1: qo::decode_tga(bytes, d); break;
      default: qo::decode_jpeg(bytes, d); break;
    }
  }
  return 0;
}
