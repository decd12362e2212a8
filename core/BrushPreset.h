#pragma once
#include "BrushPresetBase.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>
#include <string>

class BrushTextures;
class SimpleImage;
namespace G3D {
class BinaryInput;
}

// How a brush property follows the pen along a stroke.
enum class BrushDynamicsMode : int32_t {
    None = 0,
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
    BrushPreset();
    explicit BrushPreset(const std::string& label);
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

    std::string abbreviatedLabel() const { return m->abbreviatedLabel; }
    void setAbbreviatedLabel(const std::string& v) { m->abbreviatedLabel = v; }
    std::shared_ptr<SimpleImage> preview() const { return m->preview; }
    void setPreview(std::shared_ptr<SimpleImage> v) { m->preview = std::move(v); }

    const float& radius() const { return m->radius; }
    void setRadius(const float& v);
    BrushDynamicsMode radiusDynamics() const { return m->radiusDynamics; }
    void setRadiusDynamics(BrushDynamicsMode v) { m->radiusDynamics = v; }
    const float& radiusMin() const { return m->radiusMin; }
    void setRadiusMin(const float& v) { m->radiusMin = v; }
    const float& radiusJitter() const { return m->radiusJitter; }
    void setRadiusJitter(const float& v) { m->radiusJitter = v; }
    const float& shape() const { return m->shape; }
    void setShape(const float& v) { m->shape = v; }
    BrushDynamicsMode shapeDynamics() const { return m->shapeDynamics; }
    void setShapeDynamics(BrushDynamicsMode v) { m->shapeDynamics = v; }
    const float& shapeMin() const { return m->shapeMin; }
    void setShapeMin(const float& v) { m->shapeMin = v; }
    const float& shapeJitter() const { return m->shapeJitter; }
    void setShapeJitter(const float& v) { m->shapeJitter = v; }
    const float& rotation() const { return m->rotation; }
    void setRotation(const float& v) { m->rotation = v; }
    BrushDynamicsMode rotationDynamics() const { return m->rotationDynamics; }
    void setRotationDynamics(BrushDynamicsMode v) { m->rotationDynamics = v; }
    bool rotationFlipX() const { return m->rotationFlipX; }
    void setRotationFlipX(bool v) { m->rotationFlipX = v; }
    bool rotationFlipY() const { return m->rotationFlipY; }
    void setRotationFlipY(bool v) { m->rotationFlipY = v; }
    const float& rotationJitter() const { return m->rotationJitter; }
    void setRotationJitter(const float& v) { m->rotationJitter = v; }
    const float& flow() const { return m->flow; }
    void setFlow(const float& v) { m->flow = v; }
    BrushDynamicsMode flowDynamics() const { return m->flowDynamics; }
    void setFlowDynamics(BrushDynamicsMode v) { m->flowDynamics = v; }
    const float& flowMin() const { return m->flowMin; }
    void setFlowMin(const float& v) { m->flowMin = v; }
    const float& flowJitter() const { return m->flowJitter; }
    void setFlowJitter(const float& v) { m->flowJitter = v; }
    BrushDynamicsMode positionDynamics() const { return m->positionDynamics; }
    void setPositionDynamics(BrushDynamicsMode v) { m->positionDynamics = v; }
    const float& positionXJitter() const { return m->positionXJitter; }
    void setPositionXJitter(const float& v) { m->positionXJitter = v; }
    const float& positionYJitter() const { return m->positionYJitter; }
    void setPositionYJitter(const float& v) { m->positionYJitter = v; }
    const float& fallOff() const { return m->fallOff; }
    void setFallOff(const float& v) { m->fallOff = v; }
    const float& fallOffMin() const { return m->fallOffMin; }
    void setFallOffMin(const float& v) { m->fallOffMin = v; }
    const float& fallOffJitter() const { return m->fallOffJitter; }
    void setFallOffJitter(const float& v) { m->fallOffJitter = v; }
    const float& opacity() const { return m->opacity; }
    void setOpacity(const float& v) { m->opacity = v; }
    const float& spacing() const { return m->spacing; }
    void setSpacing(const float& v) { m->spacing = v; }
    const int& stabilisation() const { return m->stabilisation; }
    void setStabilisation(const int& v) { m->stabilisation = v; }
    bool lockTransparency() const { return m->lockTransparency; }
    void setLockTransparency(bool v) { m->lockTransparency = v; }
    bool behind() const { return m->behind; }
    void setBehind(bool v) { m->behind = v; }
    bool smoothing() const { return m->smoothing; }
    void setSmoothing(bool v) { m->smoothing = v; }
    bool sampleTextureActive() const { return m->sampleTextureActive; }
    void setSampleTextureActive(bool v) { m->sampleTextureActive = v; }
    bool sampleTextureInvert() const { return m->sampleTextureInvert; }
    void setSampleTextureInvert(bool v) {
        m->sampleTextureInvert = v;
        m->sampleTextureAdjusted.reset();
    }
    const float& sampleTextureBrightness() const { return m->sampleTextureBrightness; }
    void setSampleTextureBrightness(const float& v) {
        m->sampleTextureBrightness = v;
        m->sampleTextureAdjusted.reset();
    }
    const float& sampleTextureContrast() const { return m->sampleTextureContrast; }
    void setSampleTextureContrast(const float& v) {
        m->sampleTextureContrast = v;
        m->sampleTextureAdjusted.reset();
    }
    bool patternTextureActive() const { return m->patternTextureActive; }
    void setPatternTextureActive(bool v) { m->patternTextureActive = v; }
    const float& patternTextureOpacity() const { return m->patternTextureOpacity; }
    void setPatternTextureOpacity(const float& v) { m->patternTextureOpacity = v; }
    BrushPatternBlendMode patternTextureMode() const { return m->patternTextureMode; }
    void setPatternTextureMode(BrushPatternBlendMode v) { m->patternTextureMode = v; }
    bool patternTextureInvert() const { return m->patternTextureInvert; }
    void setPatternTextureInvert(bool v) {
        m->patternTextureInvert = v;
        m->patternTextureAdjusted.reset();
    }
    const float& patternTextureScale() const { return m->patternTextureScale; }
    void setPatternTextureScale(const float& v) {
        m->patternTextureScale = v;
        m->patternTextureAdjusted.reset();
    }
    const float& patternTextureBrightness() const { return m->patternTextureBrightness; }
    void setPatternTextureBrightness(const float& v) {
        m->patternTextureBrightness = v;
        m->patternTextureAdjusted.reset();
    }
    const float& patternTextureContrast() const { return m->patternTextureContrast; }
    void setPatternTextureContrast(const float& v) {
        m->patternTextureContrast = v;
        m->patternTextureAdjusted.reset();
    }
    std::string sampleTextureUuid() const { return m->sampleTextureUuid; }
    std::shared_ptr<SimpleImage> sampleTexture() const { return m->sampleTexture; }
    void setSampleTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image);
    std::string patternTextureUuid() const { return m->patternTextureUuid; }
    std::shared_ptr<SimpleImage> patternTexture() const { return m->patternTexture; }
    void setPatternTexture(const std::string& uuid, std::shared_ptr<SimpleImage> image);

    // The textures with invert, scale, brightness and contrast applied, built
    // on first use after a change.
    std::shared_ptr<SimpleImage> sampleTextureAdjusted();
    std::shared_ptr<SimpleImage> patternTextureAdjusted();
    // Grey average of the adjusted tip; 127 until first computed.
    unsigned char sampleTextureAdjustedAverage() const { return m->sampleTextureAdjustedAverage; }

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
        std::string sampleTextureUuid;
        std::shared_ptr<SimpleImage> sampleTexture;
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
        unsigned char sampleTextureAdjustedAverage = 127;
        std::shared_ptr<SimpleImage> patternTextureAdjusted;
    };

    static std::shared_ptr<SimpleImage> updateAdjustedTexture(const std::shared_ptr<SimpleImage>& source, bool invert,
                                                              float scale, int brightness, int contrast);
    std::shared_ptr<SimpleImage> readLegacyImage(G3D::BinaryInput& in);

    std::unique_ptr<Settings> m;
};
