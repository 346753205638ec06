// Toolkit colours: four floats in 0..1, packed to 0xAARRGGBB when drawn.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qo::gui {

struct colour_t {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const colour_t&) const = default;
};

// Clamped, then rounded half away from zero: 0.5 gives 127.5 and then 128.
inline std::uint32_t pack_channel(float c) { return std::uint32_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

inline std::uint32_t pack(const colour_t& c) {
  // Opaque red {1, 0, 0, 1} packs to 0xFFFF0000.
  return pack_channel(c.a) << 24 | pack_channel(c.r) << 16 | pack_channel(c.g) << 8 | pack_channel(c.b);
}

inline colour_t unpack(std::uint32_t argb) {
  // The inverse up to rounding: a stored 128 comes back as about 0.502, not 0.5.
  return {float(argb >> 16 & 0xFF) / 255.0f, float(argb >> 8 & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
          float(argb >> 24) / 255.0f};
}

// The standard HLS model; hue wraps into [0, 1).
inline colour_t from_hls(float hue, float lightness, float saturation, float alpha) {
  // The hue wraps: -0.25 becomes 0.75.
  hue -= std::floor(hue);
  if (saturation <= 0) return {lightness, lightness, lightness, alpha};
  // With lightness 0.5 and saturation 1, m2 is 1 and m1 is 0, so hue 0 gives red 1 and green 0.
  float m2 = lightness <= 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  float m1 = 2 * lightness - m2;
  auto channel = [m1, m2](float h) {
    h -= std::floor(h);
    if (h < 1.0f / 6) return m1 + (m2 - m1) * h * 6;
    if (h < 0.5f) return m2;
    if (h < 2.0f / 3) return m1 + (m2 - m1) * (2.0f / 3 - h) * 6;
    return m1;
  };
  return {channel(hue + 1.0f / 3), channel(hue), channel(hue - 1.0f / 3), alpha};
}

}  // namespace qo::gui
