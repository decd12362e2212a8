#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

class G3D_API System {
public:
    // Seconds since the epoch, with sub-millisecond resolution.
    static double time();
};

} // namespace G3D
