// Window and presentation layer: the platform interface the toolkit draws through.
#pragma once

namespace qo::platform {

// Version of the window layer; replaced by the window interface.
int layer_version();

}  // namespace qo::platform
