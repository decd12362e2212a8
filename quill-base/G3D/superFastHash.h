#pragma once
#include "G3D/platform.h"
#include <cstddef>

namespace G3D {

// Paul Hsieh's SuperFastHash. 0 for no bytes.
G3D_API uint32 superFastHash(const void* data, size_t numBytes);

} // namespace G3D
