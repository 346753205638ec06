// Window and presentation layer.
#include "platform/platform.h"

namespace qo::platform {

int layer_version() { return 0; }

}  // namespace qo::platform
