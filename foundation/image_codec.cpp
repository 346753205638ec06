// Format choice by content, and the texts of the decoders' result codes.
#include "foundation/image_codec.h"

namespace qo {

// A null pointer gives an empty span whatever size says, and BMP is tried before TGA; bytes that
// neither sniff accepts give -1.
int decode_image(const std::uint8_t* bytes, std::size_t size, bitmap_t& bitmap) {
  std::span<const std::uint8_t> b(bytes, bytes ? size : 0);
  if (looks_like_bmp(b)) return decode_bmp(b, bitmap);
  if (looks_like_tga(b)) return decode_tga(b, bitmap);
  return -1;
}

int decode_any_image(std::span<const std::uint8_t> b, bitmap_t& bitmap, image_format_t* format) {
  // JPEG is sniffed first, then BMP and then TGA.
  image_format_t f = looks_like_jpeg(b)  ? image_format_t::jpeg
                     : looks_like_bmp(b) ? image_format_t::bmp
                     : looks_like_tga(b) ? image_format_t::tga
                                         : image_format_t::unknown;
  // The format is written even when unknown, so it can be passed straight to image_code_text.
  if (format) *format = f;
  switch (f) {
    case image_format_t::jpeg: return decode_jpeg(b, bitmap);
    case image_format_t::bmp: return decode_bmp(b, bitmap);
    case image_format_t::tga: return decode_tga(b, bitmap);
    default: return -1;
  }
}

// Code 0 reads "ok" for every format, and any negative code or unknown format gives the generic
// text.
const char* image_code_text(image_format_t format, int code) {
  if (code == 0) return "ok";
  if (code < 0 || format == image_format_t::unknown) return "not a BMP, TGA or JPEG image";
  // Each table is indexed by its format's result code, so its order must follow the enum in
  // image_codec.h: bmp[4] is the truncated text.
  static const char* const bmp[] = {"ok",
                                    "shorter than a BMP header",
                                    "no BMP signature",
                                    "unsupported bit count or compression",
                                    "colour table or pixels beyond the data",
                                    "colour index beyond the colour table",
                                    "bad picture size"};
  static const char* const tga[] = {"ok",
                                    "shorter than a TGA header",
                                    "identification beyond the data",
                                    "colour map beyond the data",
                                    "unsupported TGA type or depth",
                                    "pixel data ends early",
                                    "bad picture size"};
  static const char* const jpeg[] = {"ok",
                                     "too short for a JPEG image",
                                     "no JPEG start marker",
                                     "not a baseline JPEG",
                                     "no frame header",
                                     "damaged JPEG data",
                                     "bad picture size",
                                     "scan data ends early"};
  // Codes at or past the table's length give "unknown error": pick(bmp, 7) answers code 9 that
  // way.
  auto pick = [code](const char* const* texts, int n) { return code < n ? texts[code] : "unknown error"; };
  switch (format) {
    case image_format_t::bmp: return pick(bmp, 7);
    case image_format_t::tga: return pick(tga, 7);
    // Only jpeg arrives here, since unknown returned earlier.
    default: return pick(jpeg, 8);
  }
}

}  // namespace qo
