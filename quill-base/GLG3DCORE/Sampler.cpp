/*
 * Gives samplers their presets, their text form and their hash. Enum names and values are
 * translated through three tables, on which reading from an Any and writing to one depend. A
 * preset is a static value built on first use; its accessor also creates a GL sampler object once
 * GL is loaded, and hands the value back either way. Reading from an Any starts from defaults()
 * and overwrites what the text names.
 */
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

// Indexed by enumerator value, so the order of each table must match its enum; a swapped pair
// would change what saved text means.
const char* const kWrapNames[] = {"CLAMP", "TILE", "ZERO", "IGNORE", "ERROR"};
const char* const kInterpolateNames[] = {
    "TRILINEAR_MIPMAP",      "BILINEAR_MIPMAP",
    "NEAREST_MIPMAP",        "BILINEAR_NO_MIPMAP",
    "NEAREST_NO_MIPMAP",     "LINEAR_MIPMAP_NEAREST",
    "NEAREST_MIPMAP_LINEAR", "NEAREST_MAGNIFICATION_TRILINEAR_MIPMAP_MINIFICATION"};
const char* const kDepthReadNames[] = {"DEPTH_NORMAL", "DEPTH_LEQUAL", "DEPTH_GEQUAL"};

template <size_t N>
const char* nameOf(const char* const (&names)[N], int v) {
    // The range test catches enum values made by a cast from some other number; they give an empty
    // text instead of a read past the table.
    return v >= 0 && size_t(v) < N ? names[v] : "";
}

template <size_t N>
int valueOf(const char* const (&names)[N], const std::string& s) {
    for (size_t i = 0; i < N; ++i) {
        if (s == names[i]) return int(i);
    }
    // An unknown text gives no report, so a misspelled wrap mode such as CLAMPD reads as CLAMP,
    // the first name. The comparison is case-sensitive.
    return 0;
}

// A preset keeps its sampler object from the first call that can make one
// (the glad entry points are loaded) until exit.
const Sampler& preset(const Sampler& s, bool& kept) {
    // Before GL is loaded the call only returns the value and leaves kept false, so a later call
    // can still make the object.
    if (!kept && glad_glGenSamplers) {
        kept = true;
        GLSamplerObject::keepForever(GLSamplerObject::create(s));
    }
    return s;
}

Sampler presetSettings(WrapMode wrap, InterpolateMode interpolate, float maxAnisotropy,
                       DepthReadMode depth = DepthReadMode::DEPTH_NORMAL) {
    Sampler s(wrap, interpolate);
    s.maxAnisotropy = maxAnisotropy;
    s.depthReadMode = depth;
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
    // Every field that operator== compares is fed in, so equal samplers hash alike. Unequal ones
    // may still collide: wrap values (2, 0) and (0, 1) both add 32. A maxAnisotropy of 4 adds
    // 4096, and a mipBias of -0.5 gives -8192, which wraps to 4294959104.
    const uint32 h = uint32(interpolateMode) + 16u * uint32(xWrapMode) + 32u * uint32(yWrapMode) +
                     256u * uint32(depthReadMode) + ((uint32(maxMipMap) << 16) ^ uint32(minMipMap)) +
                     low32(mipBias * 16384.0f) + low32(maxAnisotropy * 1024.0f);
    return size_t(h);
}

// The statics belong to each expansion, so every preset has its own value and its own kept flag.
#define SAMPLER_PRESET(accessor, ...)                                                                                  \
    const Sampler& Sampler::accessor() {                                                                               \
        static const Sampler s = presetSettings(__VA_ARGS__);                                                          \
        static bool kept = false;                                                                                      \
        return preset(s, kept);                                                                                        \
    }
SAMPLER_PRESET(defaults, WrapMode::TILE, InterpolateMode::TRILINEAR_MIPMAP, 4.0f)
SAMPLER_PRESET(buffer, WrapMode::CLAMP, InterpolateMode::NEAREST_NO_MIPMAP, 1.0f)
SAMPLER_PRESET(video, WrapMode::CLAMP, InterpolateMode::BILINEAR_NO_MIPMAP, 1.0f)
SAMPLER_PRESET(cubeMap, WrapMode::CLAMP, InterpolateMode::BILINEAR_MIPMAP, 1.0f)
SAMPLER_PRESET(shadow, WrapMode::ZERO, InterpolateMode::NEAREST_NO_MIPMAP, 1.0f, DepthReadMode::DEPTH_LEQUAL)
SAMPLER_PRESET(clampedTrilinear, WrapMode::CLAMP, InterpolateMode::TRILINEAR_MIPMAP, 4.0f)
SAMPLER_PRESET(clampedNearestMipMap, WrapMode::CLAMP, InterpolateMode::NEAREST_MIPMAP, 1.0f)
#undef SAMPLER_PRESET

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
        // Without a yWrapMode key y follows x, not the default, so x must be read first: a table
        // that sets only xWrapMode to CLAMP clamps both.
        yWrapMode = r.getIfPresent("yWrapMode", s) ? toWrapMode(s) : xWrapMode;
        if (r.getIfPresent("depthReadMode", s)) depthReadMode = toDepthReadMode(s);
        if (r.getIfPresent("interpolateMode", s)) interpolateMode = toInterpolateMode(s);
        // Rejects keys that were not read, so a misspelled key is reported instead of ignored.
        r.verifyDone();
        return;
    }
    // A preset call takes no arguments, and its full name must match one of the five below
    // exactly.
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
