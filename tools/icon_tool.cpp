// Draws the editor's application icon (a cartridge with a pencil) as PNG files, or as one
// Windows icon file.
// Usage: navero_icon_tool OUT_DIR SIZE... ; writes OUT_DIR/<size>x<size>/apps/navero-editor.png.
//        navero_icon_tool --ico OUT.ico SIZE... ; one PNG picture per size (at most 256).
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct rgba_t {
  float r, g, b, a;
};

// Signed distance to a rounded rectangle centred at (cx, cy) with half sizes hw, hh.
float rounded_box(float x, float y, float cx, float cy, float hw, float hh, float radius) {
  float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment (ax, ay)-(bx, by) minus a half width: a stroke.
float stroke(float x, float y, float ax, float ay, float bx, float by, float half) {
  float dx = bx - ax, dy = by - ay;
  float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  float px = ax + t * dx - x, py = ay + t * dy - y;
  return std::sqrt(px * px + py * py) - half;
}

void over(rgba_t& dst, rgba_t src) {
  float a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return;
  dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
  dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
  dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
  dst.a = a;
}

// The picture in unit coordinates (0..1 both ways), one sample.
rgba_t sample(float x, float y) {
  rgba_t c{0, 0, 0, 0};
  // Tile: the editor's slate backdrop.
  if (rounded_box(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.12f) <= 0) over(c, {0.16f, 0.20f, 0.24f, 1});
  // Cartridge body with its grip notches and label.
  if (rounded_box(x, y, 0.45f, 0.52f, 0.27f, 0.30f, 0.04f) <= 0 &&
      rounded_box(x, y, 0.45f, 0.84f, 0.20f, 0.03f, 0.0f) > 0)
    over(c, {0.62f, 0.64f, 0.68f, 1});
  if (rounded_box(x, y, 0.45f, 0.44f, 0.20f, 0.15f, 0.03f) <= 0) over(c, {0.93f, 0.90f, 0.80f, 1});
  for (int i = 0; i < 3; ++i)
    if (rounded_box(x, y, 0.45f, 0.36f + 0.07f * i, 0.14f, 0.012f, 0.01f) <= 0) over(c, {0.45f, 0.55f, 0.75f, 1});
  // Pencil across the lower right corner: body, band and tip.
  const float ax = 0.90f, ay = 0.30f, bx = 0.60f, by = 0.78f;
  if (stroke(x, y, ax, ay, bx + 0.05f, by - 0.08f, 0.06f) <= 0) over(c, {0.95f, 0.72f, 0.20f, 1});
  if (stroke(x, y, ax, ay, ax - 0.03f, ay + 0.048f, 0.06f) <= 0) over(c, {0.85f, 0.40f, 0.45f, 1});
  if (stroke(x, y, bx + 0.05f, by - 0.08f, bx, by, 0.035f) <= 0) over(c, {0.30f, 0.25f, 0.22f, 1});
  return c;
}

void append_png(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The picture as a PNG file's bytes; empty when libpng fails.
std::vector<std::uint8_t> png_bytes(int size, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_set_write_fn(png, &out, append_png, nullptr);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + std::size_t(y) * size * 4);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) out.clear();
  return out;
}

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The icon at size pixels square, RGBA.
std::vector<std::uint8_t> draw(int size) {
  const int ss = 4;  // samples per pixel each way
  std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          rgba_t c = sample((x + (sx + 0.5f) / ss) / size, (y + (sy + 0.5f) / ss) / size);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      std::uint8_t* p = &rgba[(std::size_t(y) * size + x) * 4];
      p[0] = a > 0 ? std::uint8_t(std::lround(255 * r / a)) : 0;
      p[1] = a > 0 ? std::uint8_t(std::lround(255 * g / a)) : 0;
      p[2] = a > 0 ? std::uint8_t(std::lround(255 * b / a)) : 0;
      p[3] = std::uint8_t(std::lround(255 * a / (ss * ss)));
    }
  return rgba;
}

void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// A Windows icon file holding one PNG picture per size (sizes up to 256).
std::vector<std::uint8_t> ico_bytes(const std::vector<int>& sizes) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int size : sizes) {
    pictures.push_back(png_bytes(size, draw(size)));
    if (pictures.back().empty()) return {};
  }
  std::vector<std::uint8_t> out;
  put_le(out, 0, 2);  // reserved
  put_le(out, 1, 2);  // icon
  put_le(out, std::uint32_t(sizes.size()), 2);
  std::uint32_t offset = std::uint32_t(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out.push_back(std::uint8_t(sizes[i] >= 256 ? 0 : sizes[i]));  // width, 0 is 256
    out.push_back(std::uint8_t(sizes[i] >= 256 ? 0 : sizes[i]));  // height
    out.push_back(0);                                             // no palette
    out.push_back(0);
    put_le(out, 1, 2);   // planes
    put_le(out, 32, 2);  // bits per pixel
    put_le(out, std::uint32_t(pictures[i].size()), 4);
    put_le(out, offset, 4);
    offset += std::uint32_t(pictures[i].size());
  }
  for (const auto& p : pictures) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--ico") {
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
      sizes.push_back(std::atoi(argv[i]));
      if (sizes.back() < 8 || sizes.back() > 256) return 2;
    }
    std::vector<std::uint8_t> ico = ico_bytes(sizes);
    if (ico.empty() || !write_bytes(argv[2], ico)) {
      std::fprintf(stderr, "navero_icon_tool: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: navero_icon_tool OUT_DIR SIZE... | navero_icon_tool --ico OUT.ico SIZE...\n");
    return 2;
  }
  const std::string out = argv[1];
  std::error_code ec;
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) return 2;
    std::string dir = out + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::filesystem::create_directories(dir, ec);
    if (!write_bytes(dir + "/navero-editor.png", png_bytes(size, draw(size)))) {
      std::fprintf(stderr, "navero_icon_tool: cannot write %s/navero-editor.png\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
