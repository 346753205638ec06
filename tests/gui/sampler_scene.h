// A sampler scene for looking at the toolkit: texts in both fonts, boxes of every fill
// style and shape, a button and images. Shared by the headless test and the smoke test.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/font.h"
#include "gui/box.h"
#include "gui/button.h"
#include "gui/image.h"
#include "gui/text.h"
#include "gui/window.h"

namespace sampler {

constexpr int width = 700, height = 440;

// A 32 x 32 indexed picture: rings through a 16-colour palette, entry 0 see-through.
inline std::unique_ptr<qo::bitmap_t> make_picture() {
  auto b = std::make_unique<qo::bitmap_t>();
  b->size(32, 32, 1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16, dy = y - 16;
      int ring = (dx * dx + dy * dy) / 16;
      b->pixels[y * 32 + x] = std::uint8_t(ring < 16 ? ring : 0);
    }
  std::vector<std::uint32_t> palette(16);
  for (int i = 0; i < 16; ++i)
    palette[std::size_t(i)] =
        i == 0 ? 0 : 0xFF000000u | std::uint32_t(i * 16) << 16 | std::uint32_t(255 - i * 12) << 8 | 0x40u;
  b->set_palette16(palette.data());
  return b;
}

// Builds the scene under the root's container; the picture must outlive it.
inline void build(qo::gui::window_t& root, const qo::bitmap_t* picture) {
  using namespace qo::gui;
  auto* bg = new box_t({0, 0, width, height});
  bg->colour = from_hls(0.5833333f, 0.2f, 0.2f, 1.0f);
  root.root().add_child(bg);

  // Fill styles 0, 1, 2 and 5, square and rounded, with borders on the rounded row.
  const int styles[] = {0, 1, 2, 5};
  for (int i = 0; i < 4; ++i)
    for (int shape = 0; shape < 2; ++shape) {
      auto* b = new box_t({10 + i * 110, 10 + shape * 70, 110 + i * 110, 70 + shape * 70});
      b->colour = from_hls(0.1f + 0.2f * float(i), 0.5f, 0.6f, 1.0f);
      b->fill_style = styles[i];
      b->shape = shape;
      b->radii = {12, 4, 0.5f, 20};
      b->border = shape == 1;
      b->border_style = 1;
      bg->add_child(b);
    }
  // Modes: blended, fixed opacity, checkerboard.
  auto* blended = new box_t({460, 10, 560, 140});
  blended->colour = {1, 1, 1, 0.25f};
  blended->blend = true;
  bg->add_child(blended);
  auto* faint = new box_t({570, 10, 690, 70});
  faint->colour = {1, 0.5f, 0, 1};
  faint->modes.push_back({draw_mode_t::fixed_opacity, 96});
  bg->add_child(faint);
  auto* checker = new box_t({570, 80, 690, 140});
  checker->colour = {0.9f, 0.9f, 0.9f, 1};
  checker->modes.push_back({draw_mode_t::checkerboard, 255, 6, 0, 0});
  bg->add_child(checker);

  // Texts in both fonts, with a colour code, underline and strike-through.
  const char* lines[] = {"The quick brown fox jumps over the lazy dog 0123456789",
                         "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                         "abc \x0c\xff\x40\x40red\x0c\x40\xff\x40green\x0c\x40\x40\xff"
                         "blue"};
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 3; ++i) {
      auto* t = new text_t({10, 160 + f * 60 + i * 18, 690, 176 + f * 60 + i * 18}, nullptr, nullptr, 0);
      t->set_text(lines[i]);
      t->align = 0;
      t->font = f == 0 ? &qo::default_font() : &qo::fixed_font();
      t->underline = i == 0 && f == 1;
      t->strike_through = i == 1 && f == 1;
      bg->add_child(t);
    }

  // A button, and the picture: plain, blended, mirrored, scaled by fit, tiled.
  bg->add_child(new button_t({10, 290, 130, 320}, "Button", nullptr, 1));
  int x = 150;
  for (int k = 0; k < 4; ++k) {
    auto* img = new image_t({x, 290, x + 32, 322});
    img->bitmap = picture;
    img->blend = k >= 1;
    img->flip_h = k == 2;
    img->flip_v = k == 3;
    bg->add_child(img);
    x += 42;
  }
  auto* tiled = new image_t({330, 290, 690, 430});
  tiled->bitmap = picture;
  tiled->tile = true;
  tiled->blend = true;
  tiled->offset_x = 8;
  tiled->offset_y = 8;
  bg->add_child(tiled);
}

}  // namespace sampler
