// The value records of textures (encoding, preprocessing, visualization,
// specification) and their text forms.
#include "G3D/Any.h"
#include "G3D/AnyTableReader.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Color3.h"
#include "G3D/stringutils.h"
#include "G3D/superFastHash.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/UniformTable.h"
#include "GLG3DCORE/anyNumbers.h"
#include <algorithm>
#include <cmath>

namespace G3D::Core {

namespace {

// Indexed by the integer value of FrameName, so the order must follow the enumerators. The count
// of 8 is repeated in toFrameName() and frameText(), and a new frame has to change all three
// together.
const char* const kFrameNames[] = {"NONE", "WORLD", "OBJECT", "CAMERA", "LIGHT", "TANGENT", "TEXTURE", "SCREEN"};
// Indexed by the integer value of Channels, in the same order as the matrices in
// colorShiftMatrix(). The count of 10 is repeated in toChannels() and toString().
const char* const kChannelNames[] = {"RGB", "R", "G", "B", "RasL", "GasL", "BasL", "AasL", "MeanRGBasL", "Luminance"};

// The match is exact and case-sensitive. An unknown name becomes NONE instead of failing, so a
// misspelled frame is read without an error.
FrameName toFrameName(const std::string& s) {
    for (int i = 0; i < 8; ++i) {
        if (s == kFrameNames[i]) return FrameName(i);
    }
    return FrameName::NONE;
}

// The inverse of toFrameName(). The range check keeps a value outside the enumeration from
// indexing past the table.
const char* frameText(FrameName f) {
    const int i = int(f);
    return i >= 0 && i < 8 ? kFrameNames[i] : "NONE";
}

// Names of a colour value: Color4(...) and the Color3-like families.
bool namesColor4(const Any& a) { return beginsWith(toLower(a.name()), "color4"); }
// Matches a lower-case prefix, so a longer name that starts with one of these words counts too.
// The radiometric names are accepted because their values are then read through the Color3
// constructor.
bool namesColor3(const Any& a) {
    const std::string n = toLower(a.name());
    for (const char* p : {"color3", "power3", "radiance3", "biradiance3", "radiosity3"}) {
        if (beginsWith(n, p)) return true;
    }
    return false;
}

// A null format is how "AUTO" is represented, so users of Encoding::format must expect null.
const ImageFormat* formatNamed(const std::string& s) { return s == "AUTO" ? nullptr : ImageFormat::fromString(s); }

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

} // namespace

// -- Encoding --------------------------------------------------------------------

Texture::Encoding::Encoding(const Any& any) : Encoding() {
    // Three short forms are accepted besides the full table: a string is a format name, a number
    // is a uniform scale, and a colour is a per-channel scale. The delegated default constructor
    // has already filled the fields that a short form leaves alone.
    switch (any.type()) {
        case Any::STRING: format = formatNamed(any.string()); return;
        case Any::NUMBER: {
            const float x = float(any.number());
            // A bare number scales alpha as well: 0.5 gives (0.5, 0.5, 0.5, 0.5). A Color3 below
            // leaves alpha at 1.
            readMultiplyFirst = Color4(x, x, x, x);
            return;
        }
        default: break;
    }
    any.verifyType(Any::ARRAY, Any::TABLE);
    // Colours have to be recognised before the table reader runs, because a colour is also an
    // array or table and would otherwise be searched for encoding keys.
    if (namesColor4(any)) {
        readMultiplyFirst = Color4(any);
        return;
    }
    if (namesColor3(any)) {
        readMultiplyFirst = Color4(Color3(any), 1.0f);
        return;
    }
    // Keys that are absent keep their default values, so a table may name just the fields it
    // changes.
    AnyTableReader r(any);
    std::string s;
    if (r.getIfPresent("frame", s)) frame = toFrameName(s);
    r.getIfPresent("readMultiplyFirst", readMultiplyFirst);
    r.getIfPresent("readAddSecond", readAddSecond);
    if (r.getIfPresent("format", s)) format = formatNamed(s);
}

Any Texture::Encoding::toAny() const {
    Any a(Any::TABLE, "Texture::Encoding");
    a["frame"] = frameText(frame);
    a["readMultiplyFirst"] = readMultiplyFirst.toAny();
    a["readAddSecond"] = readAddSecond.toAny();
    a["format"] = format ? format->name() : std::string("NULL");
    return a;
}

// -- Preprocess ------------------------------------------------------------------

const Texture::Preprocess& Texture::Preprocess::defaults() {
    // A function-local static is built on the first call and then shared, so the returned
    // reference stays valid and does not depend on the order in which static objects are
    // initialised. The other parameterless presets work the same way.
    static const Preprocess p;
    return p;
}

// Returns by value, unlike the fixed presets, because the result depends on the argument.
Texture::Preprocess Texture::Preprocess::gamma(float g) {
    Preprocess p;
    p.gammaAdjust = g;
    return p;
}

const Texture::Preprocess& Texture::Preprocess::none() {
    static const Preprocess p = [] {
        Preprocess n;
        // Differs from the defaults in this one field; the other fields keep their default values.
        n.computeMinMaxMean = false;
        return n;
    }();
    return p;
}

const Texture::Preprocess& Texture::Preprocess::quake() {
    static const Preprocess p = [] {
        Preprocess q;
        // Doubles the colour channels and leaves alpha alone; modulateImage() applies the exponent
        // after the doubling.
        q.modulate = Color4(2, 2, 2, 1);
        q.gammaAdjust = 1.6f;
        return q;
    }();
    return p;
}

const Texture::Preprocess& Texture::Preprocess::normalMap() {
    static const Preprocess p = [] {
        Preprocess n;
        n.computeNormalMap = true;
        return n;
    }();
    return p;
}

// Starts from the defaults, then either overrides single fields from a table or replaces the whole
// record with a preset named like a factory call.
Texture::Preprocess::Preprocess(const Any& any) : Preprocess(defaults()) {
    any.verifyNameBeginsWith("Texture::Preprocess");
    if (any.type() == Any::TABLE) {
        for (const auto& [key, value] : any.table()) {
            if (key == "modulate") {
                modulate = Color4(value);
            } else if (key == "gammaAdjust") {
                gammaAdjust = float(value.number());
            } else if (key == "scaleFactor") {
                scaleFactor = float(value.number());
            } else if (key == "computeMinMaxMean") {
                computeMinMaxMean = value.boolean();
            } else if (key == "computeNormalMap") {
                computeNormalMap = value.boolean();
            } else if (key == "convertToPremultipliedAlpha") {
                convertToPremultipliedAlpha = value.boolean();
            } else if (key == "bumpMapPreprocess") {
                bumpMapPreprocess = BumpMapPreprocess(value);
            } else {
                // An unknown key is reported instead of being ignored, so a new field needs a
                // branch here as well as a line in toAny().
                any.verify(false, "Illegal key: " + key);
            }
        }
        return;
    }
    // In the call form the full qualified name must match, and the argument count is verified
    // before the preset is copied, so gamma() takes exactly one number and the others none.
    const std::string& name = any.name();
    if (name == "Texture::Preprocess::defaults") {
        any.verifySize(0);
    } else if (name == "Texture::Preprocess::gamma") {
        any.verifySize(1);
        *this = gamma(float(any[0].number()));
    } else if (name == "Texture::Preprocess::none") {
        any.verifySize(0);
        *this = none();
    } else if (name == "Texture::Preprocess::quake") {
        any.verifySize(0);
        *this = quake();
    } else if (name == "Texture::Preprocess::normalMap") {
        any.verifySize(0);
        *this = normalMap();
    } else {
        any.verify(false, "Unrecognized name for Texture::Preprocess constructor or factory method.");
    }
}

Any Texture::Preprocess::toAny() const {
    Any a(Any::TABLE, "Texture::Preprocess");
    a["modulate"] = modulate.toAny();
    a["gammaAdjust"] = gammaAdjust;
    a["scaleFactor"] = scaleFactor;
    a["computeMinMaxMean"] = computeMinMaxMean;
    a["computeNormalMap"] = computeNormalMap;
    a["bumpMapPreprocess"] = bumpMapPreprocess.toAny();
    a["convertToPremultipliedAlpha"] = convertToPremultipliedAlpha;
    return a;
}

// Compares floats exactly, with no tolerance. Specification::operator== relies on this, so a field
// left out here would make two different specifications compare equal.
bool Texture::Preprocess::operator==(const Preprocess& o) const {
    return modulate == o.modulate && gammaAdjust == o.gammaAdjust && scaleFactor == o.scaleFactor &&
           computeMinMaxMean == o.computeMinMaxMean && computeNormalMap == o.computeNormalMap &&
           bumpMapPreprocess == o.bumpMapPreprocess && convertToPremultipliedAlpha == o.convertToPremultipliedAlpha;
}

// Works in place on n bytes of tightly packed 8-bit pixels. Formats without a case below are left
// unchanged.
void Texture::Preprocess::modulateImage(ImageFormat::Code format, void* bytes, size_t n) const {
    // 1024 evaluations of pow, then one lookup per byte.
    uint8 table[4][256];
    // A byte has just 256 possible values, so the result for each is computed once per channel,
    // whatever the size of the image.
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 256; ++i) {
            // The byte is scaled to 0..1, modulated, raised to the exponent and scaled back, with
            // 0.5 added to round. With modulate 2 and gamma 1.6, byte 64 gives 0.502 to the power
            // 1.6, about 0.332, which is stored as 85.
            const float v = std::pow(float(i) * modulate[c] / 255.0f, gammaAdjust) * 255.0f + 0.5f;
            // Clamps before the cast, since converting an out-of-range float to uint8 is
            // undefined. With the same settings byte 200 exceeds 1 and becomes 255. The comparison
            // also sends NaN, which pow yields for a negative base with a fractional exponent, to
            // 0.
            table[c][i] = v > 0.0f ? uint8(std::min(v, 255.0f)) : 0;
        }
    }
    uint8* b = static_cast<uint8*>(bytes);
    switch (format) {
        case ImageFormat::CODE_RGB8:
            // The bound i + 3 <= n leaves an incomplete pixel at the end untouched instead of
            // reading past the buffer.
            for (size_t i = 0; i + 3 <= n; i += 3) {
                for (int k = 0; k < 3; ++k) b[i + size_t(k)] = table[k][b[i + size_t(k)]];
            }
            break;
        case ImageFormat::CODE_R8:
            // A single-channel image uses the red table.
            for (size_t i = 0; i < n; ++i) b[i] = table[0][b[i]];
            break;
        case ImageFormat::CODE_RGBA8:
            for (size_t i = 0; i + 4 <= n; i += 4) {
                // The loop stops at k = 2, so alpha passes through unchanged and is still the
                // original value when the premultiplication below reads it.
                for (int k = 0; k < 3; ++k) b[i + size_t(k)] = table[k][b[i + size_t(k)]];
            }
            // Runs after modulation, so the adjusted colour is what gets multiplied. The integer
            // division truncates: colour 200 with alpha 128 gives 25600 / 255 = 100.
            if (convertToPremultipliedAlpha) {
                for (size_t i = 0; i + 4 <= n; i += 4) {
                    const int alpha = b[i + 3];
                    for (int k = 0; k < 3; ++k) b[i + size_t(k)] = uint8(b[i + size_t(k)] * alpha / 255);
                }
            }
            break;
        default: break;
    }
}

// -- Visualization -----------------------------------------------------------------

#define VISUALIZATION_PRESET(accessor, ...)                                                                            \
    const Texture::Visualization& Texture::Visualization::accessor() {                                                 \
        static const Visualization v(__VA_ARGS__);                                                                     \
        return v;                                                                                                      \
    }
// Each line defines one accessor returning a shared static record. Several presets hold equal
// values, so comparing the records cannot tell which of those accessors was used.
VISUALIZATION_PRESET(defaults, RGB, 1.0f, 0.0f, 1.0f)
VISUALIZATION_PRESET(linearRGB, RGB, 1.0f, 0.0f, 1.0f)
VISUALIZATION_PRESET(packedUnitVector, RGB, 1.0f, 0.0f, 1.0f)
VISUALIZATION_PRESET(radiance, RGB, 1.0f, 0.0f, 1.0f)
VISUALIZATION_PRESET(reflectivity, RGB, 1.0f, 0.0f, 1.0f)
VISUALIZATION_PRESET(sRGB, RGB, 2.2f, 0.0f, 1.0f)
VISUALIZATION_PRESET(unitVector, RGB, 1.0f, -1.0f, 1.0f)
VISUALIZATION_PRESET(depthBuffer, RasL, 9.0f, 0.2f, 1.0f)
VISUALIZATION_PRESET(bumpInAlpha, AasL, 1.0f, 0.0f, 1.0f)
#undef VISUALIZATION_PRESET

Texture::Visualization::Channels Texture::Visualization::toChannels(const std::string& s) {
    // Case-sensitive, and an unknown name falls back to RGB without an error.
    for (int i = 0; i < 10; ++i) {
        if (s == kChannelNames[i]) return Channels(i);
    }
    return RGB;
}

const char* Texture::Visualization::toString(Channels c) {
    const int i = int(c);
    return i >= 0 && i < 10 ? kChannelNames[i] : "RGB";
}

Texture::Visualization::Visualization(const Any& any) : Visualization(defaults()) {
    // An array with a name is taken as a call to a preset. The whole name is compared without
    // regard to case, so sRGB() and srgb() are the same, and a name not in the list fails
    // verification.
    if (any.type() == Any::ARRAY && !any.name().empty()) {
        const std::string name = toLower(any.name());
        static const std::pair<const char*, const Visualization& (*)()> presets[] = {
            {"bumpinalpha", &bumpInAlpha},
            {"defaults", &defaults},
            {"linearrgb", &linearRGB},
            {"depthbuffer", &depthBuffer},
            {"packedunitvector", &packedUnitVector},
            {"radiance", &radiance},
            {"reflectivity", &reflectivity},
            {"srgb", &sRGB},
            {"unitvector", &unitVector}};
        for (const auto& [presetName, preset] : presets) {
            if (name == presetName) {
                *this = preset();
                return;
            }
        }
        any.verify(false, "Unrecognized Visualization factory method");
    }
    any.verifyName("Texture::Visualization", "Visualization");
    // The table form overrides single fields on top of defaults().
    AnyTableReader r(any);
    std::string s;
    if (r.getIfPresent("channels", s)) channels = toChannels(s);
    r.getIfPresent("documentGamma", documentGamma);
    r.getIfPresent("invertIntensity", invertIntensity);
    r.getIfPresent("max", max);
    r.getIfPresent("min", min);
    Any n;
    // Read as an Any first so that anyToRoundedInt32() can turn a fractional number into an
    // integer.
    if (r.getIfPresent("layer", n)) layer = anyToRoundedInt32(n);
    if (r.getIfPresent("mipLevel", n)) mipLevel = anyToRoundedInt32(n);
    // Rejects keys that none of the reads above asked for.
    r.verifyDone();
}

Any Texture::Visualization::toAny() const {
    Any a(Any::TABLE, "Texture::Visualization");
    a["channels"] = toString(channels);
    a["documentGamma"] = documentGamma;
    a["min"] = min;
    a["max"] = max;
    a["invertIntensity"] = invertIntensity;
    a["layer"] = int(layer);
    a["mipLevel"] = int(mipLevel);
    return a;
}

// Each matrix row produces one output channel as a weighted sum of the input r, g, b and a. The
// last row is zero in all ten, so the alpha output carries nothing from the texture.
Matrix4 Texture::Visualization::colorShiftMatrix() const {
    static const Array<Matrix4> matrices = [] {
        // Repeats one row three times, which shows a single channel or a weighted mean as grey.
        // For AasL, an input alpha of 0.4 yields (0.4, 0.4, 0.4, 0).
        const auto same = [](float r, float g, float b, float a) {
            return Matrix4(r, g, b, a, r, g, b, a, r, g, b, a, 0, 0, 0, 0);
        };
        const float third = 0.33333334f;
        return Array<Matrix4>{Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0), // RGB
                              Matrix4(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), // R
                              Matrix4(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), // G
                              Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0), // B
                              same(1, 0, 0, 0),                                        // RasL
                              same(0, 1, 0, 0),                                        // GasL
                              same(0, 0, 1, 0),                                        // BasL
                              same(0, 0, 0, 1),                                        // AasL
                              same(third, third, third, 0),                            // MeanRGBasL
                              same(0.2126f, 0.7152f, 0.0722f, 0)};                     // Luminance
    }();
    // The position in the array is the enumerator's value, so the matrices must stay in Channels
    // order. A value out of range is shown as RGB.
    const int i = int(channels);
    return i >= 0 && i < matrices.size() ? matrices[size_t(i)] : matrices[0];
}

void Texture::Visualization::setShaderArgs(UniformTable& args) const {
    args.setUniform("mipLevel", float(mipLevel));
    args.setUniform("adjustGamma", documentGamma / 2.2f);
    // Bias and scale together describe the mapping of min..max onto 0..1. With min -1 and max 1
    // the bias is 1 and the scale 0.5, so adding and then scaling takes -1 to 0 and 1 to 1. The
    // two limits must differ, or the scale becomes infinite.
    args.setUniform("bias", -min);
    args.setUniform("scale", 1.0f / (max - min));
    args.setUniform("invertIntensity", invertIntensity);
    args.setUniform("colorShift", colorShiftMatrix());
    // The layer is passed as a macro, so it becomes part of the shader's source text, while the
    // other values are uniforms.
    args.setMacro("LAYER", int(layer));
}

// -- Specification -----------------------------------------------------------------

Texture::Specification::Specification(const Any& any) {
    if (any.type() == Any::STRING) {
        filename = any.string();
        // There is one white built-in, so the cube form is the same name with another dimension.
        if (filename == "<whiteCube>") {
            filename = "<white>";
            dimension = DIM_CUBE_MAP;
        }
        // Names starting with '<' are built-in textures and must not be resolved as paths. An
        // empty string is tested first, before its first character is read.
        if (filename.empty() || filename[0] != '<') {
            filename = any.resolveStringAsFilename();
            // A wildcard names the six faces of a cube map.
            if (hasWildcard(filename)) dimension = DIM_CUBE_MAP;
        }
        return;
    }
    if (any.type() == Any::NUMBER) {
        const float x = float(any.number());
        // A plain number or colour becomes the white texture scaled through the encoding, so a
        // constant needs no file.
        filename = "<white>";
        encoding.readMultiplyFirst = Color4(x, x, x, x);
        return;
    }
    if ((any.type() == Any::ARRAY || any.type() == Any::TABLE) && (namesColor4(any) || namesColor3(any))) {
        filename = "<white>";
        encoding.readMultiplyFirst = namesColor4(any) ? Color4(any) : Color4(Color3(any), 1.0f);
        return;
    }
    any.verifyNameBeginsWith("Texture::Specification");
    AnyTableReader r(any);
    // The file names are read too, so what toAny() writes reads back.
    r.getIfPresent("filename", filename);
    r.getIfPresent("alphaFilename", alphaFilename);
    Any e;
    if (r.getIfPresent("encoding", e)) encoding = Encoding(e);
    r.getIfPresent("assumeSRGBSpaceForAuto", assumeSRGBSpaceForAuto);
    std::string d;
    // Remembers whether a dimension was given, because an explicit one takes precedence over the
    // wildcard rule at the end.
    const bool hasDimension = r.getIfPresent("dimension", d);
    if (hasDimension) dimension = toDimension(d);
    r.getIfPresent("generateMipMaps", generateMipMaps);
    Any p;
    if (r.getIfPresent("preprocess", p)) preprocess = Preprocess(p);
    if (r.getIfPresent("visualization", p)) visualization = Visualization(p);
    r.getIfPresent("cachable", cachable);
    r.verifyDone();
    // toAny() always writes a dimension, so this inference applies to hand-written tables that
    // leave it out.
    if (!hasDimension && hasWildcard(filename)) dimension = DIM_CUBE_MAP;
}

Any Texture::Specification::toAny() const {
    Any a(Any::TABLE, "Texture::Specification");
    a["filename"] = filename;
    a["alphaFilename"] = alphaFilename;
    a["encoding"] = encoding.toAny();
    a["dimension"] = Texture::toString(dimension);
    a["generateMipMaps"] = generateMipMaps;
    a["preprocess"] = preprocess.toAny();
    a["visualization"] = visualization.toAny();
    a["assumeSRGBSpaceForAuto"] = assumeSRGBSpaceForAuto;
    a["cachable"] = cachable;
    return a;
}

bool Texture::Specification::operator==(const Specification& o) const {
    return filename == o.filename && alphaFilename == o.alphaFilename && dimension == o.dimension &&
           generateMipMaps == o.generateMipMaps && preprocess == o.preprocess && visualization == o.visualization &&
           encoding == o.encoding && assumeSRGBSpaceForAuto == o.assumeSRGBSpaceForAuto && cachable == o.cachable;
}

// Hashes the two file names alone. Equal specifications therefore hash equally, while those
// differing in other fields collide and are told apart by operator==. Because of the XOR,
// identical names cancel to 0.
size_t Texture::Specification::hashCode() const {
    return size_t(superFastHash(filename.data(), filename.size()) ^
                  superFastHash(alphaFilename.data(), alphaFilename.size()));
}

// The binary form is the Any form, so a new field must be added to both toAny() and the Any
// constructor to survive being stored.
void Texture::Specification::serialize(BinaryOutput& b) const { toAny().serialize(b); }

void Texture::Specification::deserialize(BinaryInput& b) {
    Any a;
    a.deserialize(b);
    *this = Specification(a);
}

} // namespace G3D::Core
