// The desktop's conventions the window layer follows: double clicks, scale factor, session kind.
#pragma once
#include <cstdint>
#include <string>

#include "platform/rect.h"

namespace qo::platform {

// Pixels the pointer may move between the two presses of a double click.
constexpr int double_click_distance = 4;

// The desktop's double-click distance: double_click_distance where it sets none.
int desktop_double_click_distance();

// The desktop's double-click time in milliseconds: the GTK or KDE setting when one is
// found, else 400.
int desktop_double_click_ms();

// Tells a double click from two single clicks: the same button pressed again within the
// time, no further than the distance (screen pixels) from the first press.
class click_tracker_t {
 public:
  explicit click_tracker_t(int time_ms = 400, int distance = double_click_distance)
      : time_ms_(time_ms), distance_(distance) {}
  // A press of button at the screen position and time; true when it completes a double click.
  bool press(int button, point_t<int> at, std::int64_t ms);

 private:
  int time_ms_;
  int distance_;
  int button_ = -1;
  point_t<int> at_{};
  std::int64_t ms_ = 0;
};

// The desktop's scale factor from GDK_SCALE (an integer from 1 to 16), 0 when it sets none.
int desktop_scale_factor();

// Whether the session is a KDE Plasma desktop.
bool is_kde_session();

}  // namespace qo::platform
