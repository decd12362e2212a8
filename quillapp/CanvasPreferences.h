#pragma once
#include "CanvasLightBoxPreferences.h"
#include "CanvasOnionskinPreferences.h"
#include "QuillAppExport.h"
#include "ViewGridsPreferences.h"
#include "G3D/Color3.h"
#include <cstdint>

// What the mouse wheel does over a canvas view.
enum class CanvasScrollWheelMode : int32_t { Disable = 0, Zoom = 1, Pan = 2, PanelScroll = 3 };

// Preferences of the canvas views. The values live here; the program's
// subclass persists them. Records are returned by reference and edited in
// place, so every view sees a change at once.
class QUILLAPP_API CanvasPreferences {
public:
    CanvasPreferences() = default;
    CanvasPreferences(const CanvasPreferences&) = delete;
    CanvasPreferences& operator=(const CanvasPreferences&) = delete;
    virtual ~CanvasPreferences();

    // Defaults again; the records keep their addresses.
    virtual void reset();
    // This base keeps the values in memory only.
    virtual void load() {}
    virtual void save() {}

    const G3D::Color3& exteriorColor() const { return m.exteriorColor; }
    void setExteriorColor(const G3D::Color3& v) { m.exteriorColor = v; }
    // 0: the brush outline shows while stroking too; else it hides then.
    int brushOverlayMode() const { return m.brushOverlayMode; }
    void setBrushOverlayMode(int v) { m.brushOverlayMode = v; }
    float toolHandleScale() const { return m.toolHandleScale; }
    void setToolHandleScale(float v) { m.toolHandleScale = v; }
    bool showLayerBoundaries() const { return m.showLayerBoundaries; }
    void setShowLayerBoundaries(bool v) { m.showLayerBoundaries = v; }
    bool showRulers() const { return m.showRulers; }
    void setShowRulers(bool v) { m.showRulers = v; }
    bool showScroll() const { return m.showScroll; }
    void setShowScroll(bool v) { m.showScroll = v; }
    bool enableScroll() const { return m.enableScroll; }
    void setEnableScroll(bool v) { m.enableScroll = v; }
    // The view may scroll past the canvas edges.
    bool exteriorScroll() const { return m.exteriorScroll; }
    void setExteriorScroll(bool v) { m.exteriorScroll = v; }

    const G3D::Color3& quickMaskColor() const { return m.quickMaskColor; }
    void setQuickMaskColor(const G3D::Color3& v) { m.quickMaskColor = v; }
    float quickMaskOpacity() const { return m.quickMaskOpacity; }
    void setQuickMaskOpacity(float v) { m.quickMaskOpacity = v; }
    // The overlay marks the masked area (true) or the selected one.
    bool quickMaskShowAsMask() const { return m.quickMaskShowAsMask; }
    void setQuickMaskShowAsMask(bool v) { m.quickMaskShowAsMask = v; }

    CanvasScrollWheelMode singleScrollWheelMode() const { return m.singleScrollWheelMode; }
    void setSingleScrollWheelMode(CanvasScrollWheelMode v) { m.singleScrollWheelMode = v; }
    CanvasScrollWheelMode splitScrollWheelMode() const { return m.splitScrollWheelMode; }
    void setSplitScrollWheelMode(CanvasScrollWheelMode v) { m.splitScrollWheelMode = v; }

    // 0 to 3: 0, 2, 4 or 8 samples of the canvas context.
    int antialiasing() const { return m.antialiasing; }
    void setAntialiasing(int v) { m.antialiasing = v; }
    // 0 as the graphics adapter likes, 1 single, 2 double.
    int doubleBuffer() const { return m.doubleBuffer; }
    void setDoubleBuffer(int v) { m.doubleBuffer = v; }
    // Swap interval of the canvas and the stage views.
    bool VSync() const { return m.vSync; }
    void setVSync(bool v) { m.vSync = v; }

    ViewGridsPreferences& grids() { return m.grids; }
    const ViewGridsPreferences& grids() const { return m.grids; }
    CanvasLightBoxPreferences& lightBox() { return m.lightBox; }
    const CanvasLightBoxPreferences& lightBox() const { return m.lightBox; }
    CanvasOnionskinPreferences& onionskinPrev() { return m.onionskinPrev; }
    const CanvasOnionskinPreferences& onionskinPrev() const { return m.onionskinPrev; }
    CanvasOnionskinPreferences& onionskinNext() { return m.onionskinNext; }
    const CanvasOnionskinPreferences& onionskinNext() const { return m.onionskinNext; }

protected:
    struct Values {
        G3D::Color3 exteriorColor{0.25f, 0.25f, 0.25f};
        int brushOverlayMode = 0;
        float toolHandleScale = 1.0f;
        bool showLayerBoundaries = false;
        bool showRulers = false;
        bool showScroll = true;
        bool enableScroll = true;
        bool exteriorScroll = true;
        G3D::Color3 quickMaskColor{1.0f, 0.0f, 0.0f};
        float quickMaskOpacity = 0.5f;
        bool quickMaskShowAsMask = true;
        CanvasScrollWheelMode singleScrollWheelMode = CanvasScrollWheelMode::Zoom;
        CanvasScrollWheelMode splitScrollWheelMode = CanvasScrollWheelMode::PanelScroll;
        int antialiasing = 0;
        int doubleBuffer = 0;
        bool vSync = true;
        ViewGridsPreferences grids;
        CanvasLightBoxPreferences lightBox;
        CanvasOnionskinPreferences onionskinPrev = CanvasOnionskinPreferences::previousDefaults();
        CanvasOnionskinPreferences onionskinNext = CanvasOnionskinPreferences::nextDefaults();
    };
    Values m;
};
