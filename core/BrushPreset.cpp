#include "BrushPreset.h"
#include "CBORReading.h"
#include "BrushTextures.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "CBORWriting.h"
#include "Guid.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/BinaryInput.h"
#include <algorithm>
#include <cmath>

using namespace CBORReading;
using namespace CBORWriting;

namespace {

// Grey-image operations of the adjusted textures: mean byte value, the
// brightness/contrast table (both in percent) and a smooth one-channel resize.
unsigned greyMean(const SimpleImage& image) {
    if (!image.data || image.size == 0) return 0;
    G3D::uint64 sum = 0;
    for (G3D::uint64 i = 0; i < image.size; ++i) sum += image.data[i];
    return unsigned(sum / image.size);
}

void applyBrightnessContrast(SimpleImage& image, int brightness, int contrast) {
    unsigned char table[256];
    for (int p = 0; p < 256; ++p) {
        double v;
        if (contrast >= 100)
            v = p + brightness >= 128 ? 255 : 0;
        else if (contrast >= 0)
            v = p + std::trunc((p + brightness - 127) * 100.0 / (100 - contrast) + 127 - p);
        else
            v = p + std::trunc((p - 127) * (100.0 + contrast) / 100.0 + 127 - p + brightness);
        table[p] = (unsigned char)std::clamp(v, 0.0, 255.0);
    }
    for (G3D::uint64 i = 0; i < image.size; ++i) image.data[i] = table[image.data[i]];
}

std::shared_ptr<SimpleImage> resizeGrey(const SimpleImage& src, int width, int height) {
    if (!src.data || src.size == 0 || src.width <= 0 || src.height <= 0) return nullptr;
    const int channels = std::max(1, src.channels());
    auto dst = std::make_shared<SimpleImage>(width, height, 1);
    auto grey = [&](int x, int y) {
        const unsigned char* p = src.data + (size_t(y) * src.width + x) * channels;
        int sum = 0;
        for (int c = 0; c < std::min(channels, 3); ++c) sum += p[c];
        return float(sum) / float(std::min(channels, 3));
    };
    const float sx = float(src.width) / float(width), sy = float(src.height) / float(height);
    for (int y = 0; y < height; ++y) {
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(src.height - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, src.height - 1);
        const float ty = fy - float(y0);
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(src.width - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, src.width - 1);
            const float tx = fx - float(x0);
            const float top = grey(x0, y0) * (1 - tx) + grey(x1, y0) * tx;
            const float bottom = grey(x0, y1) * (1 - tx) + grey(x1, y1) * tx;
            dst->data[size_t(y) * width + x] = (unsigned char)std::lround(top * (1 - ty) + bottom * ty);
        }
    }
    return dst;
}

// Reads the map whose head is current; pairs that `onPair` does not take
// are logged with `unknown` and skipped.
template <class OnPair>
void readMap(CBORInput& in, const char* unknown, OnPair&& onPair) {
    forEachPair(in, [&](const std::string& key) {
        if (onPair(key)) return true;
        *out << unknown << key << std::endl;
        return false;
    });
}

} // namespace

BrushPreset::BrushPreset() : m(std::make_unique<Settings>()) {}

BrushPreset::BrushPreset(const std::string& label) : m(std::make_unique<Settings>()) { m_label = label; }

BrushPreset::BrushPreset(const BrushPreset& other, bool deepCopyTextures) : m(std::make_unique<Settings>()) {
    set(other, deepCopyTextures);
}

BrushPreset& BrushPreset::operator=(const BrushPreset& other) {
    if (this != &other) set(other, true);
    return *this;
}

BrushPreset::~BrushPreset() = default;

void BrushPreset::set(const BrushPreset& other, bool deepCopyTextures) {
    *out << "BrushPreset::set " << m->radius << " " << other.m->radius << std::endl;
    m_label = other.m_label;
    m_uuid = other.m_uuid;
    const unsigned char ownAverage = m->sampleTextureAdjustedAverage;
    *m = *other.m;
    m->sampleTextureAdjustedAverage = ownAverage;
    if (other.m->preview) m->preview = std::make_shared<SimpleImage>(*other.m->preview);
    if (deepCopyTextures) {
        if (other.m->sampleTexture) m->sampleTexture = std::make_shared<SimpleImage>(*other.m->sampleTexture);
        if (other.m->patternTexture) m->patternTexture = std::make_shared<SimpleImage>(*other.m->patternTexture);
    }
    m->sampleTextureAdjusted.reset();
    m->patternTextureAdjusted.reset();
}

void BrushPreset::resetToDefault() { m = std::make_unique<Settings>(); }

void BrushPreset::setRadius(const float& v) {
    *out << "BrushPreset::setRadius " << m->radius << " " << v << std::endl;
    m->radius = v;
}

void BrushPreset::setSampleTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image) {
    m->sampleTextureUuid = uuid;
    m->sampleTexture = std::move(image);
    m->sampleTextureAdjusted.reset();
}

void BrushPreset::setPatternTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image) {
    m->patternTextureUuid = uuid;
    m->patternTexture = std::move(image);
    m->patternTextureAdjusted.reset();
}

std::shared_ptr<SimpleImage> BrushPreset::sampleTextureAdjusted() {
    if (!m->sampleTextureAdjusted) {
        // The tip's brightness enters reversed: a brighter tip paints less.
        m->sampleTextureAdjusted =
            updateAdjustedTexture(m->sampleTexture, m->sampleTextureInvert, 1.0f,
                                  int(m->sampleTextureBrightness * -100.0f), int(m->sampleTextureContrast * 100.0f));
        if (m->sampleTextureAdjusted)
            m->sampleTextureAdjustedAverage = (unsigned char)greyMean(*m->sampleTextureAdjusted);
    }
    return m->sampleTextureAdjusted;
}

std::shared_ptr<SimpleImage> BrushPreset::patternTextureAdjusted() {
    if (!m->patternTextureAdjusted) {
        m->patternTextureAdjusted =
            updateAdjustedTexture(m->patternTexture, m->patternTextureInvert, m->patternTextureScale,
                                  int(m->patternTextureBrightness * 100.0f), int(m->patternTextureContrast * 100.0f));
    }
    return m->patternTextureAdjusted;
}

std::shared_ptr<SimpleImage> BrushPreset::updateAdjustedTexture(const std::shared_ptr<SimpleImage>& source, bool invert,
                                                                float scale, int brightness, int contrast) {
    if (!source) return {};
    std::shared_ptr<SimpleImage> result;
    if (scale != 1.0f) {
        const int w = int(float(source->width) * scale);
        const int h = int(float(source->height) * scale);
        // A negative scale would give a negative size: as empty as zero.
        if (w <= 0 || h <= 0) return {};
        result = resizeGrey(*source, w, h);
        if (!result) return {};
    }
    if (invert || brightness != 0 || contrast != 0) {
        if (!result) result = std::make_shared<SimpleImage>(*source);
        if (invert) {
            for (G3D::uint64 i = 0; i < result->size; ++i) result->data[i] = (unsigned char)(255 - result->data[i]);
        }
        if (brightness != 0 || contrast != 0) {
            *out << "brightness " << brightness << " contrast " << contrast << std::endl;
            applyBrightnessContrast(*result, brightness, contrast);
        }
    }
    return result ? result : source;
}

void BrushPreset::save(CBOROutput& o) {
    o.writeMapStart(17);
    writePair(o, "label", m_label);
    writePair(o, "abbreviatedLabel", m->abbreviatedLabel);
    writePair(o, "uuid", m_uuid);

    o.writeString("radius");
    o.writeMapStart(4);
    writePair(o, "value", m->radius);
    writeUIntPair(o, "dynamics", int(m->radiusDynamics));
    writePair(o, "min", m->radiusMin);
    writePair(o, "jitter", m->radiusJitter);

    o.writeString("shape");
    o.writeMapStart(4);
    writePair(o, "value", m->shape);
    writeUIntPair(o, "dynamics", int(m->shapeDynamics));
    writePair(o, "min", m->shapeMin);
    writePair(o, "jitter", m->shapeJitter);

    o.writeString("rotation");
    o.writeMapStart(5);
    writePair(o, "value", m->rotation);
    writeUIntPair(o, "dynamics", int(m->rotationDynamics));
    writePair(o, "flipX", m->rotationFlipX);
    writePair(o, "flipY", m->rotationFlipY);
    writePair(o, "jitter", m->rotationJitter);

    o.writeString("flow");
    o.writeMapStart(4);
    writePair(o, "value", m->flow);
    writeUIntPair(o, "dynamics", int(m->flowDynamics));
    writePair(o, "min", m->flowMin);
    writePair(o, "jitter", m->flowJitter);

    o.writeString("position");
    o.writeMapStart(3);
    writeUIntPair(o, "dynamics", int(m->positionDynamics));
    writePair(o, "jitterX", m->positionXJitter);
    writePair(o, "jitterY", m->positionYJitter);

    o.writeString("fallOff");
    o.writeMapStart(3);
    writePair(o, "value", m->fallOff);
    writePair(o, "min", m->fallOffMin);
    writePair(o, "jitter", m->fallOffJitter);

    writePair(o, "opacity", m->opacity);
    writePair(o, "spacing", m->spacing);
    writeUIntPair(o, "stabilisation", m->stabilisation);
    writePair(o, "lockTransparency", m->lockTransparency);
    writePair(o, "behind", m->behind);
    writePair(o, "smoothing", m->smoothing);

    o.writeString("sampleTexture");
    o.writeMapStart(5);
    writePair(o, "uuid", m->sampleTextureUuid);
    writePair(o, "active", m->sampleTextureActive);
    writePair(o, "invert", m->sampleTextureInvert);
    writePair(o, "brightness", m->sampleTextureBrightness);
    writePair(o, "contrast", m->sampleTextureContrast);

    o.writeString("patternTexture");
    o.writeMapStart(8);
    writePair(o, "uuid", m->patternTextureUuid);
    writePair(o, "active", m->patternTextureActive);
    writePair(o, "opacity", m->patternTextureOpacity);
    writeUIntPair(o, "mode", int(m->patternTextureMode));
    writePair(o, "invert", m->patternTextureInvert);
    writePair(o, "scale", m->patternTextureScale);
    writePair(o, "brightness", m->patternTextureBrightness);
    writePair(o, "contrast", m->patternTextureContrast);
}

bool BrushPreset::load(CBORInput& in) {
    in.readHeader();
    if (!isMap(in)) {
        in.skipItem();
        *out << "BrushPreset::load " << m_label << std::endl;
        return false;
    }
    readMap(in, "BrushPreset::load - Unknown Key: ", [&](const std::string& key) {
        if (key == "label") return takeText(in, m_label);
        if (key == "abbreviatedLabel") return takeText(in, m->abbreviatedLabel);
        if (key == "uuid") return takeText(in, m_uuid);
        if (key == "opacity") return takeFloat(in, m->opacity);
        if (key == "spacing") return takeFloat(in, m->spacing);
        if (key == "stabilisation") return takeInt(in, m->stabilisation);
        if (key == "lockTransparency") return takeBool(in, m->lockTransparency);
        if (key == "behind") return takeBool(in, m->behind);
        if (key == "smoothing") return takeBool(in, m->smoothing);
        if (!isMap(in)) return false;
        if (key == "radius") return loadRadius(in);
        if (key == "shape") return loadShape(in);
        if (key == "rotation") return loadRotation(in);
        if (key == "flow") return loadFlow(in);
        if (key == "position") return loadPosition(in);
        if (key == "fallOff") return loadFallOff(in);
        if (key == "sampleTexture") return loadSampleTexture(in);
        if (key == "patternTexture") return loadPatternTexture(in);
        return false;
    });
    return true;
}

bool BrushPreset::loadRadius(CBORInput& in) {
    readMap(in, "BrushPreset::load::radius - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") {
            if (!isFloat(in)) return false;
            *out << "BrushPreset::loadRadius a " << m->radius << std::endl;
            m->radius = in.readFloat();
            *out << "BrushPreset::loadRadius b " << m->radius << std::endl;
            return true;
        }
        if (key == "dynamics") return takeEnum(in, m->radiusDynamics);
        if (key == "min") return takeFloat(in, m->radiusMin);
        if (key == "jitter") return takeFloat(in, m->radiusJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadShape(CBORInput& in) {
    readMap(in, "BrushPreset::load::shape - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, m->shape);
        if (key == "dynamics") return takeEnum(in, m->shapeDynamics);
        if (key == "min") return takeFloat(in, m->shapeMin);
        if (key == "jitter") return takeFloat(in, m->shapeJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadRotation(CBORInput& in) {
    readMap(in, "BrushPreset::load::rotation - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, m->rotation);
        if (key == "dynamics") return takeEnum(in, m->rotationDynamics);
        if (key == "flipX") return takeBool(in, m->rotationFlipX);
        if (key == "flipY") return takeBool(in, m->rotationFlipY);
        if (key == "jitter") return takeFloat(in, m->rotationJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadFlow(CBORInput& in) {
    readMap(in, "BrushPreset::load::flow - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, m->flow);
        if (key == "dynamics") return takeEnum(in, m->flowDynamics);
        if (key == "min") return takeFloat(in, m->flowMin);
        if (key == "jitter") return takeFloat(in, m->flowJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadPosition(CBORInput& in) {
    readMap(in, "BrushPreset::load::position - Unknown Key: ", [&](const std::string& key) {
        if (key == "dynamics") return takeEnum(in, m->positionDynamics);
        if (key == "jitterX") return takeFloat(in, m->positionXJitter);
        if (key == "jitterY") return takeFloat(in, m->positionYJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadFallOff(CBORInput& in) {
    readMap(in, "BrushPreset::load::fallOff - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, m->fallOff);
        if (key == "min") return takeFloat(in, m->fallOffMin);
        if (key == "jitter") return takeFloat(in, m->fallOffJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadSampleTexture(CBORInput& in) {
    readMap(in, "BrushPreset::load::sampleTexture - Unknown Key: ", [&](const std::string& key) {
        if (key == "uuid") return takeText(in, m->sampleTextureUuid);
        if (key == "active") return takeBool(in, m->sampleTextureActive);
        if (key == "invert") return takeBool(in, m->sampleTextureInvert);
        if (key == "brightness") return takeFloat(in, m->sampleTextureBrightness);
        if (key == "contrast") return takeFloat(in, m->sampleTextureContrast);
        return false;
    });
    return true;
}

bool BrushPreset::loadPatternTexture(CBORInput& in) {
    readMap(in, "BrushPreset::load::patternTexture - Unknown Key: ", [&](const std::string& key) {
        if (key == "uuid") return takeText(in, m->patternTextureUuid);
        if (key == "active") return takeBool(in, m->patternTextureActive);
        if (key == "opacity") return takeFloat(in, m->patternTextureOpacity);
        if (key == "mode") return takeEnum(in, m->patternTextureMode);
        if (key == "invert") return takeBool(in, m->patternTextureInvert);
        if (key == "scale") return takeFloat(in, m->patternTextureScale);
        if (key == "brightness") return takeFloat(in, m->patternTextureBrightness);
        if (key == "contrast") return takeFloat(in, m->patternTextureContrast);
        return false;
    });
    return true;
}

std::shared_ptr<SimpleImage> BrushPreset::readLegacyImage(G3D::BinaryInput& in) {
    const G3D::uint32 w = in.readUInt32();
    const G3D::uint32 h = in.readUInt32();
    const G3D::uint64 count = in.readUInt64();
    if (count > G3D::uint64(in.remaining())) throw "Brush image larger than the data left";
    if (count == 0) return {};
    // The channel count is derived from the byte count: anything but 1 to 4
    // whole channels would make the image unreadable, so it is dropped.
    const G3D::uint64 pixels = G3D::uint64(w) * h;
    const G3D::uint64 channels = pixels ? count / pixels : 0;
    if (pixels == 0 || channels < 1 || channels > 4 || channels * pixels != count || count >= (1ull << 31)) {
        *out << "BrushPreset::loadLegacy ! dropped an image of " << w << " x " << h << " with " << count << " bytes"
             << std::endl;
        in.skip(G3D::int64(count));
        return {};
    }
    auto image = std::make_shared<SimpleImage>(int(w), int(h), int(channels));
    in.readBytes(image->data, G3D::int64(count));
    return image;
}

void BrushPreset::loadLegacy(G3D::BinaryInput& in, std::shared_ptr<BrushTextures>& textures) {
    m_label = in.readString();
    m->abbreviatedLabel = in.readString();
    in.readString();
    *out << "BrushPreset::loadLegacy " << m->radius << std::endl;

    m->radius = in.readFloat32();
    m->radiusDynamics = BrushDynamicsMode(in.readInt32());
    m->radiusMin = in.readFloat32();
    m->radiusJitter = in.readFloat32();
    m->shape = in.readFloat32();
    m->shapeDynamics = BrushDynamicsMode(in.readInt32());
    m->shapeMin = in.readFloat32();
    m->shapeJitter = in.readFloat32();
    m->rotation = in.readFloat32();
    m->rotationDynamics = BrushDynamicsMode(in.readInt32());
    m->rotationFlipX = in.readBool8();
    m->rotationFlipY = in.readBool8();
    m->rotationJitter = in.readFloat32();
    m->flow = in.readFloat32();
    m->flowDynamics = BrushDynamicsMode(in.readInt32());
    m->flowMin = in.readFloat32();
    m->flowJitter = in.readFloat32();
    m->positionDynamics = BrushDynamicsMode(in.readInt32());
    m->positionXJitter = in.readFloat32();
    m->positionYJitter = in.readFloat32();
    m->fallOff = in.readFloat32();
    m->fallOffMin = in.readFloat32();
    m->fallOffJitter = in.readFloat32();
    m->opacity = in.readFloat32();
    m->spacing = in.readFloat32();
    m->stabilisation = in.readInt32();
    m->lockTransparency = in.readBool8();
    m->behind = in.readBool8();
    m->smoothing = in.readBool8();

    auto attach = [&](std::shared_ptr<SimpleImage> image, const char* suffix, bool tip) {
        if (!image) return;
        std::string uuid;
        if (textures) {
            uuid = textures->add(image, m_label + suffix, true);
            image = textures->get(uuid);
        } else {
            Guid::create(uuid, false);
        }
        if (tip)
            setSampleTexture(uuid, image);
        else
            setPatternTexture(uuid, image);
    };

    m->sampleTexture.reset();
    m->sampleTextureAdjusted.reset();
    if (in.readBool8()) attach(readLegacyImage(in), " - Tip", true);
    m->sampleTextureActive = in.readBool8();
    m->sampleTextureInvert = in.readBool8();
    m->sampleTextureBrightness = in.readFloat32();
    m->sampleTextureContrast = in.readFloat32();

    m->patternTexture.reset();
    m->patternTextureAdjusted.reset();
    if (in.readBool8()) attach(readLegacyImage(in), " - Paper", false);
    m->patternTextureActive = in.readBool8();
    m->patternTextureOpacity = in.readFloat32();
    m->patternTextureMode = BrushPatternBlendMode(in.readInt32());
    m->patternTextureInvert = in.readBool8();
    m->patternTextureScale = in.readFloat32();
    m->patternTextureBrightness = in.readFloat32();
    m->patternTextureContrast = in.readFloat32();
}
