// Rectangles and points in window pixels, shared by the window layer and the toolkit.
#pragma once
#include <algorithm>

namespace qo {

template <typename T>
struct point_t {
  T x = 0, y = 0;
  bool operator==(const point_t&) const = default;
};

// Drawing covers left..right-1 and top..bottom-1; hit tests include right and bottom.
template <typename T>
struct rect_t {
  T left = 0, top = 0, right = 0, bottom = 0;

  T width() const { return right - left; }
  T height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(T x, T y) const { return left <= x && x <= right && top <= y && y <= bottom; }
  bool contains_pixel(T x, T y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool inside(const rect_t& outer) const {
    return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
  }
  bool meets(const rect_t& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  rect_t intersect(const rect_t& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  // The union; an empty side does not count.
  rect_t unite(const rect_t& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  rect_t moved(T dx, T dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const rect_t&) const = default;
};

}  // namespace qo
