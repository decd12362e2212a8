#pragma once
#include "QuillAppExport.h"
#include "ViewGridsPreferences.h"
#include "G3D/Color3.h"

// Preferences of the stage views. The values live here; the program's
// subclass persists them.
class QUILLAPP_API StagePreferences {
public:
    StagePreferences() = default;
    StagePreferences(const StagePreferences&) = delete;
    StagePreferences& operator=(const StagePreferences&) = delete;
    virtual ~StagePreferences();

    // Defaults again; the grids record keeps its address.
    virtual void reset();
    // This base keeps the values in memory only.
    virtual void load() {}
    virtual void save() {}

    bool showNavigationOverlay() const { return m.showNavigationOverlay; }
    void setShowNavigationOverlay(bool v) { m.showNavigationOverlay = v; }
    bool showTransformOverlay() const { return m.showTransformOverlay; }
    void setShowTransformOverlay(bool v) { m.showTransformOverlay = v; }
    bool showHorizonLineOverlay() const { return m.showHorizonLineOverlay; }
    void setShowHorizonLineOverlay(bool v) { m.showHorizonLineOverlay = v; }

    ViewGridsPreferences& grids() { return m.grids; }
    const ViewGridsPreferences& grids() const { return m.grids; }

    // Stage render buffers are kept between renders.
    bool persistentStageLayerBuffer() const { return m.persistentStageLayerBuffer; }
    void setPersistentStageLayerBuffer(bool v) { m.persistentStageLayerBuffer = v; }
    // 2 renders at half resolution, 1 at full.
    int pixelDoubling() const { return m.pixelDoubling; }
    void setPixelDoubling(int v) { m.pixelDoubling = v; }
    // Outside the camera frame; overscan shows with alpha 1 - opacity.
    const G3D::Color3& exteriorColor() const { return m.exteriorColor; }
    void setExteriorColor(const G3D::Color3& v) { m.exteriorColor = v; }
    float exteriorOpacity() const { return m.exteriorOpacity; }
    void setExteriorOpacity(float v) { m.exteriorOpacity = v; }
    // 0 switches the wheel off; any other value dollies.
    int scrollWheelMode() const { return m.scrollWheelMode; }
    void setScrollWheelMode(int v) { m.scrollWheelMode = v; }
    int cameraHotkeysMode() const { return m.cameraHotkeysMode; }
    void setCameraHotkeysMode(int v) { m.cameraHotkeysMode = v; }
    float cameraMovementOverlayMult() const { return m.cameraMovementOverlayMult; }
    void setCameraMovementOverlayMult(float v) { m.cameraMovementOverlayMult = v; }
    float cameraMovementCursorMult() const { return m.cameraMovementCursorMult; }
    void setCameraMovementCursorMult(float v) { m.cameraMovementCursorMult = v; }
    // Not 0: touch input stays touch input.
    int touchMode() const { return m.touchMode; }
    void setTouchMode(int v) { m.touchMode = v; }
    // On load, cameras set to High Quality drop to Fast.
    bool highQualityRenderingOverride() const { return m.highQualityRenderingOverride; }
    void setHighQualityRenderingOverride(bool v) { m.highQualityRenderingOverride = v; }

protected:
    struct Values {
        bool showNavigationOverlay = true;
        bool showTransformOverlay = true;
        bool showHorizonLineOverlay = false;
        ViewGridsPreferences grids;
        bool persistentStageLayerBuffer = true;
        int pixelDoubling = 1;
        G3D::Color3 exteriorColor{0.25f, 0.25f, 0.25f};
        float exteriorOpacity = 0.5f;
        int scrollWheelMode = 1;
        int cameraHotkeysMode = 0;
        float cameraMovementOverlayMult = 1.0f;
        float cameraMovementCursorMult = 1.0f;
        int touchMode = 0;
        bool highQualityRenderingOverride = false;
    };
    Values m;
};
