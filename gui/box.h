// The box: a flat, shaded or four-colour rectangle, optionally rounded and bordered.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "gui/element.h"

namespace qo::gui {

// Extra modes applied to everything a box draws, in list order.
struct draw_mode_t {
  enum kind_t : std::uint8_t { keep_alpha, fixed_opacity, checkerboard };
  kind_t kind = keep_alpha;
  int opacity = 255;             // fixed opacity, 0..255
  int size = 0, ox = 0, oy = 0;  // checkerboard square size and offsets
};

class box_t : public element_t {
 public:
  explicit box_t(const rect_t<int>& r);
  void draw(gui_context_t& ctx) override;

  // Corner radius in pixels: r >= 1 counts as pixels, r < 1 as a fraction of half the
  // smaller side.
  static int radius_pixels(float r, int width, int height);
  radii_t radii_pixels() const;
  // The colour scaled on red, green and blue (clamped), alpha unchanged.
  static colour_t shade(const colour_t& c, float factor);

  colour_t colour{0.5f, 0.5f, 0.5f, 1};
  bool fill = true;
  int shape = 0;       // 0 rectangle, 1 rounded
  int fill_style = 1;  // 0 none, 1 flat, 2 diagonal shading, 5 four corner colours
  std::array<std::uint32_t, 4> corners{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
  colour_t border_colour{0.8f, 0.8f, 0.8f, 1};
  bool border = false;
  int border_style = 0;                    // 0 rectangle, 1 rounded
  std::array<float, 4> radii{8, 8, 8, 8};  // top-left, top-right, bottom-left, bottom-right
  bool blend = false;
  std::vector<draw_mode_t> modes;

 private:
  void apply_modes(painter_t& p) const;
  void clear_corners(painter_t& p, const radii_t& r) const;
  void fill_body(painter_t& p, const radii_t& r, bool rounded_alpha) const;
};

}  // namespace qo::gui
