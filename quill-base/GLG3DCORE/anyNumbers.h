#pragma once
#include "G3D/Any.h"
#include <cmath>

namespace G3D::Core {

// Integer fields of the text forms are read by adding 0.5 and truncating
// toward zero; a number that cannot become an int32 is refused.
inline int32 anyToRoundedInt32(const Any& a) {
    const double x = a.number() + 0.5;
    a.verify(std::isfinite(x) && x > -2147483649.0 && x < 2147483648.0, "Number out of range for an integer field");
    return int32(x);
}

} // namespace G3D::Core
