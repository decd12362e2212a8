#pragma once
#include "G3D/TextureEnums.h"
#include "G3D/platform.h"
#include <cstddef>
#include <string>

namespace G3D {
class Any;
}

namespace G3D::Core {

// How a texture is read: filtering, wrapping, depth comparison, mip range.
// A plain value with named presets and a text form.
class Sampler {
public:
    InterpolateMode interpolateMode = InterpolateMode::TRILINEAR_MIPMAP;
    WrapMode xWrapMode = WrapMode::TILE;
    // Also wraps the third coordinate.
    WrapMode yWrapMode = WrapMode::TILE;
    // Carried, compared and hashed; sets no GL state.
    DepthReadMode depthReadMode = DepthReadMode::DEPTH_NORMAL;
    // Carried, compared and hashed; sets no GL state.
    float maxAnisotropy = 4.0f;
    int32 maxMipMap = 1000;
    int32 minMipMap = -1000;
    float mipBias = 0.0f;

    // The values of defaults().
    Sampler() = default;
    Sampler(WrapMode wrap, InterpolateMode interpolate)
        : interpolateMode(interpolate), xWrapMode(wrap), yWrapMode(wrap) {}
    Sampler(WrapMode xWrap, WrapMode yWrap, InterpolateMode interpolate)
        : interpolateMode(interpolate), xWrapMode(xWrap), yWrapMode(yWrap) {}
    // A table named "Sampler" (keys over the defaults) or a preset call
    // such as Sampler::buffer(). Needs a current GL context: reading starts
    // from defaults(), whose sampler object it makes on first use.
    explicit Sampler(const Any& any);
    Any toAny() const;

    // Floats compared with ==, so a NaN never equals anything.
    bool operator==(const Sampler& o) const {
        return interpolateMode == o.interpolateMode && xWrapMode == o.xWrapMode && yWrapMode == o.yWrapMode &&
               depthReadMode == o.depthReadMode && maxAnisotropy == o.maxAnisotropy && maxMipMap == o.maxMipMap &&
               minMipMap == o.minMipMap && mipBias == o.mipBias;
    }
    bool operator!=(const Sampler& o) const { return !(*this == o); }
    size_t hashCode() const;

    // Presets. Each keeps its GL sampler object from its first call (with
    // a context current then) until exit.
    static const Sampler& defaults();
    static const Sampler& buffer();
    static const Sampler& video();
    static const Sampler& cubeMap();
    static const Sampler& shadow();
    static const Sampler& clampedTrilinear();
    static const Sampler& clampedNearestMipMap();

    // Enumerator names, which are also their text forms; an unknown text
    // gives the value 0.
    static const char* toString(WrapMode m);
    static const char* toString(InterpolateMode m);
    static const char* toString(DepthReadMode m);
    static WrapMode toWrapMode(const std::string& s);
    static InterpolateMode toInterpolateMode(const std::string& s);
    static DepthReadMode toDepthReadMode(const std::string& s);
};

struct SamplerHash {
    size_t operator()(const Sampler& s) const { return s.hashCode(); }
};

} // namespace G3D::Core
