#pragma once
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include <algorithm>
#include <cmath>

// Clear colours that every rasteriser path stores as the same 8-bit value.
// Mesa's software rasteriser clears a scissored part of a framebuffer
// without depth or stencil by drawing a rectangle on its fast path, which
// truncates the colour to 8 bits, while a whole clear and its other paths
// round: 0.25 became 63 in one part of a frame and 64 in the rest.
namespace ClearColourRules {

// The channel moved to a quarter step above the 8-bit value it rounds to,
// which truncating and rounding both give.
inline float exactChannel(float c) {
    if (!std::isfinite(c)) return 0.0f;
    const float level = std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f);
    return std::min(level + 0.25f, 255.0f) / 255.0f;
}

inline G3D::Color3 exact(const G3D::Color3& c) {
    return G3D::Color3(exactChannel(c.r), exactChannel(c.g), exactChannel(c.b));
}

inline G3D::Color4 exact(const G3D::Color4& c) {
    return G3D::Color4(exactChannel(c.r), exactChannel(c.g), exactChannel(c.b), exactChannel(c.a));
}

} // namespace ClearColourRules
