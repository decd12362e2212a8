#include "GLG3DCORE/Sampler.h"
#include "G3D/Any.h"
#include "G3D/AnyTableReader.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/anyNumbers.h"
#include <glad/gl.h>
#include <cmath>
#include <memory>

namespace G3D::Core {

namespace {

const char* const kWrapNames[] = {"CLAMP", "TILE", "ZERO", "IGNORE", "ERROR"};
const char* const kInterpolateNames[] = {
    "TRILINEAR_MIPMAP",      "BILINEAR_MIPMAP",
    "NEAREST_MIPMAP",        "BILINEAR_NO_MIPMAP",
    "NEAREST_NO_MIPMAP",     "LINEAR_MIPMAP_NEAREST",
    "NEAREST_MIPMAP_LINEAR", "NEAREST_MAGNIFICATION_TRILINEAR_MIPMAP_MINIFICATION"};
const char* const kDepthReadNames[] = {"DEPTH_NORMAL", "DEPTH_LEQUAL", "DEPTH_GEQUAL"};

template <size_t N>
const char* nameOf(const char* const (&names)[N], int v) {
    return v >= 0 && size_t(v) < N ? names[v] : "";
}

template <size_t N>
int valueOf(const char* const (&names)[N], const std::string& s) {
    for (size_t i = 0; i < N; ++i) {
        if (s == names[i]) return int(i);
    }
    return 0;
}

// A preset keeps its sampler object from the first call that can make one
// (the glad entry points are loaded) until exit.
const Sampler& preset(const Sampler& s, bool& kept) {
    if (!kept && glad_glGenSamplers) {
        kept = true;
        GLSamplerObject::keepForever(GLSamplerObject::create(s));
    }
    return s;
}

} // namespace

const char* Sampler::toString(WrapMode m) { return nameOf(kWrapNames, int(m)); }
const char* Sampler::toString(InterpolateMode m) { return nameOf(kInterpolateNames, int(m)); }
const char* Sampler::toString(DepthReadMode m) { return nameOf(kDepthReadNames, int(m)); }
WrapMode Sampler::toWrapMode(const std::string& s) { return WrapMode(valueOf(kWrapNames, s)); }
InterpolateMode Sampler::toInterpolateMode(const std::string& s) {
    return InterpolateMode(valueOf(kInterpolateNames, s));
}
DepthReadMode Sampler::toDepthReadMode(const std::string& s) { return DepthReadMode(valueOf(kDepthReadNames, s)); }

size_t Sampler::hashCode() const {
    // 32-bit arithmetic that wraps; the float products truncate toward zero
    // and add their low 32 bits (nothing for a NaN or an infinity).
    const auto low32 = [](float x) { return std::fabs(x) < 9.0e18f ? uint32(uint64(int64(x))) : 0u; };
    const uint32 h = uint32(interpolateMode) + 16u * uint32(xWrapMode) + 32u * uint32(yWrapMode) +
                     256u * uint32(depthReadMode) + ((uint32(maxMipMap) << 16) ^ uint32(minMipMap)) +
                     low32(mipBias * 16384.0f) + low32(maxAnisotropy * 1024.0f);
    return size_t(h);
}

const Sampler& Sampler::defaults() {
    static const Sampler s;
    static bool kept = false;
    return preset(s, kept);
}

const Sampler& Sampler::buffer() {
    static const Sampler s = [] {
        Sampler b(WrapMode::CLAMP, InterpolateMode::NEAREST_NO_MIPMAP);
        b.maxAnisotropy = 1.0f;
        return b;
    }();
    static bool kept = false;
    return preset(s, kept);
}

const Sampler& Sampler::video() {
    static const Sampler s = [] {
        Sampler v(WrapMode::CLAMP, InterpolateMode::BILINEAR_NO_MIPMAP);
        v.maxAnisotropy = 1.0f;
        return v;
    }();
    static bool kept = false;
    return preset(s, kept);
}

const Sampler& Sampler::cubeMap() {
    static const Sampler s = [] {
        Sampler c(WrapMode::CLAMP, InterpolateMode::BILINEAR_MIPMAP);
        c.maxAnisotropy = 1.0f;
        return c;
    }();
    static bool kept = false;
    return preset(s, kept);
}

const Sampler& Sampler::shadow() {
    static const Sampler s = [] {
        Sampler d(WrapMode::ZERO, InterpolateMode::NEAREST_NO_MIPMAP);
        d.depthReadMode = DepthReadMode::DEPTH_LEQUAL;
        d.maxAnisotropy = 1.0f;
        return d;
    }();
    static bool kept = false;
    return preset(s, kept);
}

const Sampler& Sampler::clampedTrilinear() {
    static const Sampler s(WrapMode::CLAMP, InterpolateMode::TRILINEAR_MIPMAP);
    static bool kept = false;
    return preset(s, kept);
}

const Sampler& Sampler::clampedNearestMipMap() {
    static const Sampler s = [] {
        Sampler c(WrapMode::CLAMP, InterpolateMode::NEAREST_MIPMAP);
        c.maxAnisotropy = 1.0f;
        return c;
    }();
    static bool kept = false;
    return preset(s, kept);
}

Sampler::Sampler(const Any& any) : Sampler(defaults()) {
    any.verifyNameBeginsWith("Sampler");
    if (any.type() == Any::TABLE) {
        AnyTableReader r(any);
        r.getIfPresent("maxAnisotropy", maxAnisotropy);
        Any n;
        if (r.getIfPresent("maxMipMap", n)) maxMipMap = anyToRoundedInt32(n);
        if (r.getIfPresent("minMipMap", n)) minMipMap = anyToRoundedInt32(n);
        r.getIfPresent("mipBias", mipBias);
        std::string s;
        if (r.getIfPresent("xWrapMode", s)) xWrapMode = toWrapMode(s);
        yWrapMode = r.getIfPresent("yWrapMode", s) ? toWrapMode(s) : xWrapMode;
        if (r.getIfPresent("depthReadMode", s)) depthReadMode = toDepthReadMode(s);
        if (r.getIfPresent("interpolateMode", s)) interpolateMode = toInterpolateMode(s);
        r.verifyDone();
        return;
    }
    any.verifySize(0);
    const std::string& name = any.name();
    if (name == "Sampler::defaults") return;
    if (name == "Sampler::buffer") {
        *this = buffer();
    } else if (name == "Sampler::cubeMap") {
        *this = cubeMap();
    } else if (name == "Sampler::shadow") {
        *this = shadow();
    } else if (name == "Sampler::video") {
        *this = video();
    } else {
        any.verify(false, "Unrecognized name for Sampler constructor or factory method.");
    }
}

Any Sampler::toAny() const {
    Any a(Any::TABLE, "Sampler");
    a["interpolateMode"] = toString(interpolateMode);
    a["xWrapMode"] = toString(xWrapMode);
    a["yWrapMode"] = toString(yWrapMode);
    a["maxAnisotropy"] = maxAnisotropy;
    a["maxMipMap"] = int(maxMipMap);
    a["minMipMap"] = int(minMipMap);
    a["mipBias"] = mipBias;
    return a;
}

} // namespace G3D::Core
