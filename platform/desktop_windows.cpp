// The desktop's conventions on Windows: the system's double-click time and rectangle.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop.h"

namespace qo::platform {

int desktop_double_click_ms() {
  int ms = int(::GetDoubleClickTime());
  return ms >= 100 && ms <= 5000 ? ms : 400;
}

// SM_CXDOUBLECLK and SM_CYDOUBLECLK are the width and height of the rectangle centred on the
// first press; the distance is half of it.
int desktop_double_click_distance() {
  int w = ::GetSystemMetrics(SM_CXDOUBLECLK), h = ::GetSystemMetrics(SM_CYDOUBLECLK);
  int d = std::max(w, h) / 2;
  return d >= 1 && d <= 64 ? d : double_click_distance;
}

// The display's density comes from SDL on Windows.
int desktop_scale_factor() { return 0; }

bool is_kde_session() { return false; }

}  // namespace qo::platform
