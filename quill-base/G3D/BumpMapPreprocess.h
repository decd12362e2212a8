#pragma once
#include "G3D/platform.h"

namespace G3D {

class Any;

// How a normal map is made from a bump map: an optional low-pass filter,
// the height of the full value range in pixels (negative: relative to the
// image width) and whether z is scaled by the normal's z.
class G3D_API BumpMapPreprocess {
public:
    bool lowPassFilter = false;
    float zExtentPixels = -0.02f;
    bool scaleZByNz = false;

    BumpMapPreprocess() = default;
    BumpMapPreprocess(bool lowPass, float zExtent, bool scaleZ)
        : lowPassFilter(lowPass), zExtentPixels(zExtent), scaleZByNz(scaleZ) {}
    // A table named "BumpMapPreprocess"; every key optional, no others.
    explicit BumpMapPreprocess(const Any& any);
    Any toAny() const;

    bool operator==(const BumpMapPreprocess& o) const {
        return lowPassFilter == o.lowPassFilter && zExtentPixels == o.zExtentPixels && scaleZByNz == o.scaleZByNz;
    }
    bool operator!=(const BumpMapPreprocess& o) const { return !(*this == o); }
};

} // namespace G3D
