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

using namespace CBORReading;
using namespace CBORWriting;

namespace {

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

BrushPreset::BrushPreset() : d(std::make_unique<Settings>()) {}

BrushPreset::BrushPreset(const std::string& label) : d(std::make_unique<Settings>()) { m_label = label; }

BrushPreset::BrushPreset(const BrushPreset& other, bool deepCopyTextures) : d(std::make_unique<Settings>()) {
    set(other, deepCopyTextures);
}

BrushPreset& BrushPreset::operator=(const BrushPreset& other) {
    if (this != &other) set(other, true);
    return *this;
}

BrushPreset::~BrushPreset() = default;

void BrushPreset::set(const BrushPreset& other, bool deepCopyTextures) {
    *out << "BrushPreset::set " << d->radius << " " << other.d->radius << std::endl;
    m_label = other.m_label;
    m_uuid = other.m_uuid;
    const unsigned char ownAverage = d->sampleTextureAdjustedAverage;
    *d = *other.d;
    d->sampleTextureAdjustedAverage = ownAverage;
    if (other.d->preview) d->preview = std::make_shared<SimpleImage>(*other.d->preview);
    if (deepCopyTextures) {
        if (other.d->sampleTexture) d->sampleTexture = std::make_shared<SimpleImage>(*other.d->sampleTexture);
        if (other.d->patternTexture) d->patternTexture = std::make_shared<SimpleImage>(*other.d->patternTexture);
    }
    d->sampleTextureAdjusted.reset();
    d->patternTextureAdjusted.reset();
}

void BrushPreset::resetToDefault() { d = std::make_unique<Settings>(); }

void BrushPreset::setRadius(const float& v) {
    *out << "BrushPreset::setRadius " << d->radius << " " << v << std::endl;
    d->radius = v;
}

void BrushPreset::setSampleTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image) {
    d->sampleTextureUuid = uuid;
    d->sampleTexture = std::move(image);
    d->sampleTextureAdjusted.reset();
}

void BrushPreset::setPatternTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image) {
    d->patternTextureUuid = uuid;
    d->patternTexture = std::move(image);
    d->patternTextureAdjusted.reset();
}

std::shared_ptr<SimpleImage> BrushPreset::sampleTextureAdjusted() {
    if (!d->sampleTextureAdjusted) {
        // The tip's brightness enters reversed: a brighter tip paints less.
        d->sampleTextureAdjusted =
            updateAdjustedTexture(d->sampleTexture, d->sampleTextureInvert, 1.0f,
                                  int(d->sampleTextureBrightness * -100.0f), int(d->sampleTextureContrast * 100.0f));
        if (d->sampleTextureAdjusted) d->sampleTextureAdjustedAverage = d->sampleTextureAdjusted->greyAverage();
    }
    return d->sampleTextureAdjusted;
}

std::shared_ptr<SimpleImage> BrushPreset::patternTextureAdjusted() {
    if (!d->patternTextureAdjusted) {
        d->patternTextureAdjusted =
            updateAdjustedTexture(d->patternTexture, d->patternTextureInvert, d->patternTextureScale,
                                  int(d->patternTextureBrightness * 100.0f), int(d->patternTextureContrast * 100.0f));
    }
    return d->patternTextureAdjusted;
}

std::shared_ptr<SimpleImage> BrushPreset::updateAdjustedTexture(const std::shared_ptr<SimpleImage>& source, bool invert,
                                                                float scale, int brightness, int contrast) {
    if (!source) return {};
    std::shared_ptr<SimpleImage> result;
    if (scale != 1.0f) {
        const int w = int(float(source->width) * scale);
        const int h = int(float(source->height) * scale);
        if (w == 0 || h == 0) return {};
        result = source->resampleImage(w, h, false, false, true);
        if (!result) return {};
    }
    if (invert || brightness != 0 || contrast != 0) {
        if (!result) result = std::make_shared<SimpleImage>(*source);
        if (invert) {
            for (G3D::uint64 i = 0; i < result->size; ++i) result->data[i] = (unsigned char)(255 - result->data[i]);
        }
        if (brightness != 0 || contrast != 0) {
            *out << "brightness " << brightness << " contrast " << contrast << std::endl;
            result->greyBrightnessContrast(brightness, contrast);
        }
    }
    return result ? result : source;
}

void BrushPreset::save(CBOROutput& o) {
    o.writeMapStart(17);
    writePair(o, "label", m_label);
    writePair(o, "abbreviatedLabel", d->abbreviatedLabel);
    writePair(o, "uuid", m_uuid);

    o.writeString("radius");
    o.writeMapStart(4);
    writePair(o, "value", d->radius);
    writeUIntPair(o, "dynamics", int(d->radiusDynamics));
    writePair(o, "min", d->radiusMin);
    writePair(o, "jitter", d->radiusJitter);

    o.writeString("shape");
    o.writeMapStart(4);
    writePair(o, "value", d->shape);
    writeUIntPair(o, "dynamics", int(d->shapeDynamics));
    writePair(o, "min", d->shapeMin);
    writePair(o, "jitter", d->shapeJitter);

    o.writeString("rotation");
    o.writeMapStart(5);
    writePair(o, "value", d->rotation);
    writeUIntPair(o, "dynamics", int(d->rotationDynamics));
    writePair(o, "flipX", d->rotationFlipX);
    writePair(o, "flipY", d->rotationFlipY);
    writePair(o, "jitter", d->rotationJitter);

    o.writeString("flow");
    o.writeMapStart(4);
    writePair(o, "value", d->flow);
    writeUIntPair(o, "dynamics", int(d->flowDynamics));
    writePair(o, "min", d->flowMin);
    writePair(o, "jitter", d->flowJitter);

    o.writeString("position");
    o.writeMapStart(3);
    writeUIntPair(o, "dynamics", int(d->positionDynamics));
    writePair(o, "jitterX", d->positionXJitter);
    writePair(o, "jitterY", d->positionYJitter);

    o.writeString("fallOff");
    o.writeMapStart(3);
    writePair(o, "value", d->fallOff);
    writePair(o, "min", d->fallOffMin);
    writePair(o, "jitter", d->fallOffJitter);

    writePair(o, "opacity", d->opacity);
    writePair(o, "spacing", d->spacing);
    writeUIntPair(o, "stabilisation", d->stabilisation);
    writePair(o, "lockTransparency", d->lockTransparency);
    writePair(o, "behind", d->behind);
    writePair(o, "smoothing", d->smoothing);

    o.writeString("sampleTexture");
    o.writeMapStart(5);
    writePair(o, "uuid", d->sampleTextureUuid);
    writePair(o, "active", d->sampleTextureActive);
    writePair(o, "invert", d->sampleTextureInvert);
    writePair(o, "brightness", d->sampleTextureBrightness);
    writePair(o, "contrast", d->sampleTextureContrast);

    o.writeString("patternTexture");
    o.writeMapStart(8);
    writePair(o, "uuid", d->patternTextureUuid);
    writePair(o, "active", d->patternTextureActive);
    writePair(o, "opacity", d->patternTextureOpacity);
    writeUIntPair(o, "mode", int(d->patternTextureMode));
    writePair(o, "invert", d->patternTextureInvert);
    writePair(o, "scale", d->patternTextureScale);
    writePair(o, "brightness", d->patternTextureBrightness);
    writePair(o, "contrast", d->patternTextureContrast);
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
        if (key == "abbreviatedLabel") return takeText(in, d->abbreviatedLabel);
        if (key == "uuid") return takeText(in, m_uuid);
        if (key == "opacity") return takeFloat(in, d->opacity);
        if (key == "spacing") return takeFloat(in, d->spacing);
        if (key == "stabilisation") return takeInt(in, d->stabilisation);
        if (key == "lockTransparency") return takeBool(in, d->lockTransparency);
        if (key == "behind") return takeBool(in, d->behind);
        if (key == "smoothing") return takeBool(in, d->smoothing);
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
            *out << "BrushPreset::loadRadius a " << d->radius << std::endl;
            d->radius = in.readFloat();
            *out << "BrushPreset::loadRadius b " << d->radius << std::endl;
            return true;
        }
        if (key == "dynamics") return takeEnum(in, d->radiusDynamics);
        if (key == "min") return takeFloat(in, d->radiusMin);
        if (key == "jitter") return takeFloat(in, d->radiusJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadShape(CBORInput& in) {
    readMap(in, "BrushPreset::load::shape - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, d->shape);
        if (key == "dynamics") return takeEnum(in, d->shapeDynamics);
        if (key == "min") return takeFloat(in, d->shapeMin);
        if (key == "jitter") return takeFloat(in, d->shapeJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadRotation(CBORInput& in) {
    readMap(in, "BrushPreset::load::rotation - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, d->rotation);
        if (key == "dynamics") return takeEnum(in, d->rotationDynamics);
        if (key == "flipX") return takeBool(in, d->rotationFlipX);
        if (key == "flipY") return takeBool(in, d->rotationFlipY);
        if (key == "jitter") return takeFloat(in, d->rotationJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadFlow(CBORInput& in) {
    readMap(in, "BrushPreset::load::flow - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, d->flow);
        if (key == "dynamics") return takeEnum(in, d->flowDynamics);
        if (key == "min") return takeFloat(in, d->flowMin);
        if (key == "jitter") return takeFloat(in, d->flowJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadPosition(CBORInput& in) {
    readMap(in, "BrushPreset::load::position - Unknown Key: ", [&](const std::string& key) {
        if (key == "dynamics") return takeEnum(in, d->positionDynamics);
        if (key == "jitterX") return takeFloat(in, d->positionXJitter);
        if (key == "jitterY") return takeFloat(in, d->positionYJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadFallOff(CBORInput& in) {
    readMap(in, "BrushPreset::load::fallOff - Unknown Key: ", [&](const std::string& key) {
        if (key == "value") return takeFloat(in, d->fallOff);
        if (key == "min") return takeFloat(in, d->fallOffMin);
        if (key == "jitter") return takeFloat(in, d->fallOffJitter);
        return false;
    });
    return true;
}

bool BrushPreset::loadSampleTexture(CBORInput& in) {
    readMap(in, "BrushPreset::load::sampleTexture - Unknown Key: ", [&](const std::string& key) {
        if (key == "uuid") return takeText(in, d->sampleTextureUuid);
        if (key == "active") return takeBool(in, d->sampleTextureActive);
        if (key == "invert") return takeBool(in, d->sampleTextureInvert);
        if (key == "brightness") return takeFloat(in, d->sampleTextureBrightness);
        if (key == "contrast") return takeFloat(in, d->sampleTextureContrast);
        return false;
    });
    return true;
}

bool BrushPreset::loadPatternTexture(CBORInput& in) {
    readMap(in, "BrushPreset::load::patternTexture - Unknown Key: ", [&](const std::string& key) {
        if (key == "uuid") return takeText(in, d->patternTextureUuid);
        if (key == "active") return takeBool(in, d->patternTextureActive);
        if (key == "opacity") return takeFloat(in, d->patternTextureOpacity);
        if (key == "mode") return takeEnum(in, d->patternTextureMode);
        if (key == "invert") return takeBool(in, d->patternTextureInvert);
        if (key == "scale") return takeFloat(in, d->patternTextureScale);
        if (key == "brightness") return takeFloat(in, d->patternTextureBrightness);
        if (key == "contrast") return takeFloat(in, d->patternTextureContrast);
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
    d->abbreviatedLabel = in.readString();
    in.readString();
    *out << "BrushPreset::loadLegacy " << d->radius << std::endl;

    d->radius = in.readFloat32();
    d->radiusDynamics = BrushDynamicsMode(in.readInt32());
    d->radiusMin = in.readFloat32();
    d->radiusJitter = in.readFloat32();
    d->shape = in.readFloat32();
    d->shapeDynamics = BrushDynamicsMode(in.readInt32());
    d->shapeMin = in.readFloat32();
    d->shapeJitter = in.readFloat32();
    d->rotation = in.readFloat32();
    d->rotationDynamics = BrushDynamicsMode(in.readInt32());
    d->rotationFlipX = in.readBool8();
    d->rotationFlipY = in.readBool8();
    d->rotationJitter = in.readFloat32();
    d->flow = in.readFloat32();
    d->flowDynamics = BrushDynamicsMode(in.readInt32());
    d->flowMin = in.readFloat32();
    d->flowJitter = in.readFloat32();
    d->positionDynamics = BrushDynamicsMode(in.readInt32());
    d->positionXJitter = in.readFloat32();
    d->positionYJitter = in.readFloat32();
    d->fallOff = in.readFloat32();
    d->fallOffMin = in.readFloat32();
    d->fallOffJitter = in.readFloat32();
    d->opacity = in.readFloat32();
    d->spacing = in.readFloat32();
    d->stabilisation = in.readInt32();
    d->lockTransparency = in.readBool8();
    d->behind = in.readBool8();
    d->smoothing = in.readBool8();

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

    d->sampleTexture.reset();
    d->sampleTextureAdjusted.reset();
    if (in.readBool8()) attach(readLegacyImage(in), " - Tip", true);
    d->sampleTextureActive = in.readBool8();
    d->sampleTextureInvert = in.readBool8();
    d->sampleTextureBrightness = in.readFloat32();
    d->sampleTextureContrast = in.readFloat32();

    d->patternTexture.reset();
    d->patternTextureAdjusted.reset();
    if (in.readBool8()) attach(readLegacyImage(in), " - Paper", false);
    d->patternTextureActive = in.readBool8();
    d->patternTextureOpacity = in.readFloat32();
    d->patternTextureMode = BrushPatternBlendMode(in.readInt32());
    d->patternTextureInvert = in.readBool8();
    d->patternTextureScale = in.readFloat32();
    d->patternTextureBrightness = in.readFloat32();
    d->patternTextureContrast = in.readFloat32();
}
