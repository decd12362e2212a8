/*
 * Keeps a brush's settings in one heap block, d, which the inline accessors read and write
 * directly, while label and uuid live in the base class. Setters for values that are baked into an
 * adjusted texture also drop the matching cached image, and the next call to
 * sampleTextureAdjusted() or patternTextureAdjusted() builds it again. A texture's uuid and image
 * are set as a pair, because a record read from a library names its textures before their pixels
 * are attached. Loading has two entries, one for CBOR records and one for the older binary format.
 */
#pragma once
#include "BrushPresetBase.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>
#include <string>

// Forward declarations are enough here: these types appear only behind references and shared_ptr,
// so code that includes this header does not pull in theirs.
class BrushTextures;
class SimpleImage;
namespace G3D {
class BinaryInput;
}

// How a brush property follows the pen along a stroke.
enum class BrushDynamicsMode : int32_t {
    None = 0,
    // The dynamics number in a version 1 file must not be cast to this enum. There 1 means flow
    // follows pressure, 2 means radius does and 3 means both, so a 2 would wrongly become PenTilt;
    // BrushPresets translates the number into PenPressure on the right property.
    PenPressure = 1,
    PenTilt = 2,
    InitialDirection = 3,
    Direction = 4,
};

// How a brush's pattern texture combines with its dabs.
enum class BrushPatternBlendMode : int32_t {
    Multiply = 0,
    Subtract = 1,
    Darken = 2,
    Overlay = 3,
    ColorDodge = 4,
    ColorBurn = 5,
    LinearBurn = 6,
    HardMix = 7,
    LinearHeight = 8,
    Height = 9,
};

// One named brush: every parameter of the dab renderer, its tip and pattern
// textures (by uuid in the library's texture store) and its identity.
// Not synchronised: render on another thread from a BrushPreset(other, false)
// copy, which shares the images but has its own caches.
class QUILLCORE_API BrushPreset : public BrushPresetBase {
public:
    // The base constructor has already generated a uuid, so a brush that was never loaded from a
    // file can still be keyed in the library's map.
    BrushPreset();
    explicit BrushPreset(const std::string& label);
    // There is no one-argument copy constructor: the unique_ptr member makes the implicit one
    // deleted. Code that copies a brush therefore has to say whether the textures are to be
    // duplicated or shared, and passing a BrushPreset by value does not compile.
    BrushPreset(const BrushPreset& other, bool deepCopyTextures);
    BrushPreset& operator=(const BrushPreset& other);
    ~BrushPreset() override;

    void save(CBOROutput& out) override;
    // Reads one preset record, fetching its head itself.
    bool load(CBORInput& in) override;
    // Reads one brush of the older binary brush format.
    void loadLegacy(G3D::BinaryInput& in, std::shared_ptr<BrushTextures>& textures);

    // Every setting back to its default; label and uuid stay.
    void resetToDefault();

    std::string abbreviatedLabel() const { return d->abbreviatedLabel; }
    void setAbbreviatedLabel(const std::string& v) { d->abbreviatedLabel = v; }
    std::shared_ptr<SimpleImage> preview() const { return d->preview; }
    void setPreview(std::shared_ptr<SimpleImage> v) { d->preview = std::move(v); }

    // The reference points into the settings block, so it shows later changes to the field and
    // must not outlive the preset. Copy the value if it has to stay fixed, for instance for the
    // length of a stroke.
    const float& radius() const { return d->radius; }
    void setRadius(const float& v);
    BrushDynamicsMode radiusDynamics() const { return d->radiusDynamics; }
    void setRadiusDynamics(BrushDynamicsMode v) { d->radiusDynamics = v; }
    const float& radiusMin() const { return d->radiusMin; }
    void setRadiusMin(const float& v) { d->radiusMin = v; }
    const float& radiusJitter() const { return d->radiusJitter; }
    void setRadiusJitter(const float& v) { d->radiusJitter = v; }
    const float& shape() const { return d->shape; }
    void setShape(const float& v) { d->shape = v; }
    BrushDynamicsMode shapeDynamics() const { return d->shapeDynamics; }
    void setShapeDynamics(BrushDynamicsMode v) { d->shapeDynamics = v; }
    const float& shapeMin() const { return d->shapeMin; }
    void setShapeMin(const float& v) { d->shapeMin = v; }
    const float& shapeJitter() const { return d->shapeJitter; }
    void setShapeJitter(const float& v) { d->shapeJitter = v; }
    const float& rotation() const { return d->rotation; }
    void setRotation(const float& v) { d->rotation = v; }
    BrushDynamicsMode rotationDynamics() const { return d->rotationDynamics; }
    void setRotationDynamics(BrushDynamicsMode v) { d->rotationDynamics = v; }
    bool rotationFlipX() const { return d->rotationFlipX; }
    void setRotationFlipX(bool v) { d->rotationFlipX = v; }
    bool rotationFlipY() const { return d->rotationFlipY; }
    void setRotationFlipY(bool v) { d->rotationFlipY = v; }
    const float& rotationJitter() const { return d->rotationJitter; }
    void setRotationJitter(const float& v) { d->rotationJitter = v; }
    const float& flow() const { return d->flow; }
    void setFlow(const float& v) { d->flow = v; }
    BrushDynamicsMode flowDynamics() const { return d->flowDynamics; }
    void setFlowDynamics(BrushDynamicsMode v) { d->flowDynamics = v; }
    const float& flowMin() const { return d->flowMin; }
    void setFlowMin(const float& v) { d->flowMin = v; }
    const float& flowJitter() const { return d->flowJitter; }
    void setFlowJitter(const float& v) { d->flowJitter = v; }
    BrushDynamicsMode positionDynamics() const { return d->positionDynamics; }
    void setPositionDynamics(BrushDynamicsMode v) { d->positionDynamics = v; }
    const float& positionXJitter() const { return d->positionXJitter; }
    void setPositionXJitter(const float& v) { d->positionXJitter = v; }
    const float& positionYJitter() const { return d->positionYJitter; }
    void setPositionYJitter(const float& v) { d->positionYJitter = v; }
    const float& fallOff() const { return d->fallOff; }
    void setFallOff(const float& v) { d->fallOff = v; }
    const float& fallOffMin() const { return d->fallOffMin; }
    void setFallOffMin(const float& v) { d->fallOffMin = v; }
    const float& fallOffJitter() const { return d->fallOffJitter; }
    void setFallOffJitter(const float& v) { d->fallOffJitter = v; }
    const float& opacity() const { return d->opacity; }
    void setOpacity(const float& v) { d->opacity = v; }
    const float& spacing() const { return d->spacing; }
    void setSpacing(const float& v) { d->spacing = v; }
    const int& stabilisation() const { return d->stabilisation; }
    void setStabilisation(const int& v) { d->stabilisation = v; }
    bool lockTransparency() const { return d->lockTransparency; }
    void setLockTransparency(bool v) { d->lockTransparency = v; }
    bool behind() const { return d->behind; }
    void setBehind(bool v) { d->behind = v; }
    bool smoothing() const { return d->smoothing; }
    void setSmoothing(bool v) { d->smoothing = v; }
    bool sampleTextureActive() const { return d->sampleTextureActive; }
    void setSampleTextureActive(bool v) { d->sampleTextureActive = v; }
    bool sampleTextureInvert() const { return d->sampleTextureInvert; }
    // Inversion is part of the cached pixels, so the cache has to go or the old look would stay in
    // use. reset() gives up only this preset's reference: a caller that already holds the adjusted
    // image keeps the former version. Assigning an unchanged value drops the cache too.
    void setSampleTextureInvert(bool v) {
        d->sampleTextureInvert = v;
        d->sampleTextureAdjusted.reset();
    }
    const float& sampleTextureBrightness() const { return d->sampleTextureBrightness; }
    void setSampleTextureBrightness(const float& v) {
        d->sampleTextureBrightness = v;
        d->sampleTextureAdjusted.reset();
    }
    const float& sampleTextureContrast() const { return d->sampleTextureContrast; }
    void setSampleTextureContrast(const float& v) {
        d->sampleTextureContrast = v;
        d->sampleTextureAdjusted.reset();
    }
    // Active, opacity and blend mode leave the cache alone. They are not inputs of
    // updateAdjustedTexture(), so switching them costs no rebuild.
    bool patternTextureActive() const { return d->patternTextureActive; }
    void setPatternTextureActive(bool v) { d->patternTextureActive = v; }
    const float& patternTextureOpacity() const { return d->patternTextureOpacity; }
    void setPatternTextureOpacity(const float& v) { d->patternTextureOpacity = v; }
    BrushPatternBlendMode patternTextureMode() const { return d->patternTextureMode; }
    void setPatternTextureMode(BrushPatternBlendMode v) { d->patternTextureMode = v; }
    bool patternTextureInvert() const { return d->patternTextureInvert; }
    void setPatternTextureInvert(bool v) {
        d->patternTextureInvert = v;
        d->patternTextureAdjusted.reset();
    }
    const float& patternTextureScale() const { return d->patternTextureScale; }
    // Unlike opacity, scale changes the adjusted image itself, so the cache is dropped here. The
    // tip has no such setting.
    void setPatternTextureScale(const float& v) {
        d->patternTextureScale = v;
        d->patternTextureAdjusted.reset();
    }
    const float& patternTextureBrightness() const { return d->patternTextureBrightness; }
    void setPatternTextureBrightness(const float& v) {
        d->patternTextureBrightness = v;
        d->patternTextureAdjusted.reset();
    }
    const float& patternTextureContrast() const { return d->patternTextureContrast; }
    void setPatternTextureContrast(const float& v) {
        d->patternTextureContrast = v;
        d->patternTextureAdjusted.reset();
    }
    std::string sampleTextureUuid() const { return d->sampleTextureUuid; }
    std::shared_ptr<SimpleImage> sampleTexture() const { return d->sampleTexture; }
    // Uuid and image travel together so that the brush never names one texture while showing
    // another. The library reader calls this with the uuid the brush already has, just to attach
    // the image once the texture store is filled.
    void setSampleTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image);
    std::string patternTextureUuid() const { return d->patternTextureUuid; }
    std::shared_ptr<SimpleImage> patternTexture() const { return d->patternTexture; }
    void setPatternTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image);

    // The textures with invert, scale, brightness and contrast applied, built
    // on first use after a change.
    std::shared_ptr<SimpleImage> sampleTextureAdjusted();
    std::shared_ptr<SimpleImage> patternTextureAdjusted();
    // Grey average of the adjusted tip; 127 until first computed.
    unsigned char sampleTextureAdjustedAverage() const { return d->sampleTextureAdjustedAverage; }

protected:
    void set(const BrushPreset& other, bool deepCopyTextures);

    bool loadRadius(CBORInput& in);
    bool loadShape(CBORInput& in);
    bool loadRotation(CBORInput& in);
    bool loadFlow(CBORInput& in);
    bool loadPosition(CBORInput& in);
    bool loadFallOff(CBORInput& in);
    bool loadSampleTexture(CBORInput& in);
    bool loadPatternTexture(CBORInput& in);

private:
    // A default-constructed Settings is the default brush, which keeps the defaults in this one
    // place. Label and uuid are left out, so replacing the block does not touch the brush's
    // identity. A plain member-wise copy duplicates pointers, not pixels, and takes the caches
    // along, so a deep copy needs more than copying the struct.
    struct Settings {
        std::string abbreviatedLabel;
        std::shared_ptr<SimpleImage> preview;
        float radius = 3.0f;
        BrushDynamicsMode radiusDynamics = BrushDynamicsMode::None;
        float radiusMin = 0.0f;
        float radiusJitter = 0.0f;
        float shape = 1.0f;
        BrushDynamicsMode shapeDynamics = BrushDynamicsMode::None;
        float shapeMin = 0.0f;
        float shapeJitter = 0.0f;
        float rotation = 0.0f;
        BrushDynamicsMode rotationDynamics = BrushDynamicsMode::None;
        bool rotationFlipX = false;
        bool rotationFlipY = false;
        float rotationJitter = 0.0f;
        float flow = 0.6f;
        BrushDynamicsMode flowDynamics = BrushDynamicsMode::None;
        float flowMin = 0.0f;
        float flowJitter = 0.0f;
        BrushDynamicsMode positionDynamics = BrushDynamicsMode::None;
        float positionXJitter = 0.0f;
        float positionYJitter = 0.0f;
        float fallOff = 0.6f;
        float fallOffMin = 0.0f;
        float fallOffJitter = 0.0f;
        float opacity = 1.0f;
        float spacing = 0.2f;
        int stabilisation = 0;
        bool lockTransparency = false;
        bool behind = false;
        bool smoothing = true;
        // This can be set while sampleTexture is still null, namely after a record was read and
        // before its image was found in the store. When a library is written, this uuid decides
        // whether the tip's pixels go into the file; an empty one asks for nothing.
        std::string sampleTextureUuid;
        std::shared_ptr<SimpleImage> sampleTexture;
        // True even in a new brush that has no tip image, so the flag alone does not show that
        // there is a texture to sample. Test the pointer as well.
        bool sampleTextureActive = true;
        bool sampleTextureInvert = false;
        float sampleTextureBrightness = 0.0f;
        float sampleTextureContrast = 0.0f;
        std::string patternTextureUuid;
        std::shared_ptr<SimpleImage> patternTexture;
        bool patternTextureActive = true;
        float patternTextureOpacity = 1.0f;
        BrushPatternBlendMode patternTextureMode = BrushPatternBlendMode::Multiply;
        bool patternTextureInvert = false;
        float patternTextureScale = 1.0f;
        float patternTextureBrightness = 0.0f;
        float patternTextureContrast = 0.0f;

        // Caches, never written to files.
        std::shared_ptr<SimpleImage> sampleTextureAdjusted;
        // The setters that drop the adjusted image leave this number as it is. After a change it
        // still describes the earlier image until it is computed again, so obtain the adjusted tip
        // before relying on it.
        unsigned char sampleTextureAdjustedAverage = 127;
        std::shared_ptr<SimpleImage> patternTextureAdjusted;
    };

    // Being static, it sees nothing but its arguments: a new setting that alters the adjusted
    // pixels must be passed in here, and its setter must reset the cache. Brightness and contrast
    // are whole numbers here but floats in the settings, so a plain conversion loses fractions,
    // 12.7 becoming 12.
    static std::shared_ptr<SimpleImage> updateAdjustedTexture(const std::shared_ptr<SimpleImage>& source, bool invert,
                                                              float scale, int brightness, int contrast);
    std::shared_ptr<SimpleImage> readLegacyImage(G3D::BinaryInput& in);

    // Must never be null, since the accessors dereference it unchecked. As a unique_ptr it also
    // rules out a generated copy assignment, which is why operator= is written by hand.
    std::unique_ptr<Settings> d;
};
