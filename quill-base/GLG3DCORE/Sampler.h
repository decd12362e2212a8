#pragma once
#include "G3D/TextureEnums.h"

namespace G3D::Core {

// How a texture is read: filtering, wrapping, depth comparison, mip range.
class Sampler {
public:
    InterpolateMode interpolateMode = InterpolateMode::TRILINEAR_MIPMAP;
    WrapMode xWrapMode = WrapMode::TILE;
    WrapMode yWrapMode = WrapMode::TILE;
    DepthReadMode depthReadMode = DepthReadMode::DEPTH_NORMAL;
    float maxAnisotropy = 4.0f;
    int maxMipMap = 1000;
    int minMipMap = -1000;
    float mipBias = 0.0f;

    Sampler() = default;
    Sampler(WrapMode wrap, InterpolateMode interpolate)
        : interpolateMode(interpolate), xWrapMode(wrap), yWrapMode(wrap) {}

    // Trilinear mip-mapped, repeating, anisotropy 4, every level, no bias.
    static const Sampler& defaults() {
        static const Sampler s;
        return s;
    }

    bool operator==(const Sampler& o) const {
        return interpolateMode == o.interpolateMode && xWrapMode == o.xWrapMode && yWrapMode == o.yWrapMode &&
               depthReadMode == o.depthReadMode && maxAnisotropy == o.maxAnisotropy && maxMipMap == o.maxMipMap &&
               minMipMap == o.minMipMap && mipBias == o.mipBias;
    }
    bool operator!=(const Sampler& o) const { return !(*this == o); }
};

} // namespace G3D::Core
