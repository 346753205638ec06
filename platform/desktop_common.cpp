// Telling double clicks apart, the same on every desktop.
#include <cstdlib>

#include "platform/desktop.h"

namespace qo::platform {

bool click_tracker_t::press(int button, point_t<int> at, std::int64_t ms) {
  bool twice = button == button_ && ms - ms_ <= time_ms_ && std::abs(at.x - at_.x) <= distance_ &&
               std::abs(at.y - at_.y) <= distance_;
  // A double click ends the pair: a third press starts a new one.
  button_ = twice ? -1 : button;
  at_ = at;
  ms_ = ms;
  return twice;
}

}  // namespace qo::platform
