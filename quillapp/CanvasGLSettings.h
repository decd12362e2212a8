#pragma once
#include "CanvasBaseSettings.h"
#include "CanvasLightBoxPreferences.h"
#include "CanvasOnionskinPreferences.h"
#include "Matrix2D.h"

// The settings of a canvas view on screen: the base settings plus the view's
// own switches and the pending edits each frame hands to the canvas
// renderer.
class QUILLAPP_API CanvasGLSettings : public CanvasBaseSettings {
public:
    // How the stroke overlay meets its target layer.
    enum DrawLayerMode : int { DrawLayerNone = 0, DrawLayerOver = 1, DrawLayerBehind = 2, DrawLayerErase = 3 };

    CanvasGLSettings();
    CanvasGLSettings(const CanvasGLSettings&) = default;
    CanvasGLSettings& operator=(const CanvasGLSettings&) = default;
    ~CanvasGLSettings() override;

    bool operator==(const CanvasGLSettings& o) const;
    bool operator!=(const CanvasGLSettings& o) const { return !(*this == o); }

    void resetSettings() override;

    bool showOnionPrev() const { return m_showOnionPrev; }
    void setShowOnionPrev(bool v) { m_showOnionPrev = v; }
    bool showOnionNext() const { return m_showOnionNext; }
    void setShowOnionNext(bool v) { m_showOnionNext = v; }
    bool showLightBox() const { return m_showLightBox; }
    void setShowLightBox(bool v) { m_showLightBox = v; }
    bool showQuickMask() const { return m_showQuickMask; }
    void setShowQuickMask(bool v) { m_showQuickMask = v; }

    // How this view draws its onion skins and light box.
    CanvasOnionskinPreferences& onionPrevSettings() { return m_onionPrev; }
    const CanvasOnionskinPreferences& onionPrevSettings() const { return m_onionPrev; }
    CanvasOnionskinPreferences& onionNextSettings() { return m_onionNext; }
    const CanvasOnionskinPreferences& onionNextSettings() const { return m_onionNext; }
    CanvasLightBoxPreferences& lightBoxSettings() { return m_lightBox; }
    const CanvasLightBoxPreferences& lightBoxSettings() const { return m_lightBox; }

    int drawLayerMode() const { return m_drawLayerMode; }
    void setDrawLayerMode(int mode) { m_drawLayerMode = mode; }

    // A move or transform of the current layer, and a move of the mask,
    // shown before they are applied.
    bool currentLayerTranslate() const { return m_currentLayerTranslate; }
    const G3D::Vector2& currentLayerTranslation() const { return m_currentLayerTranslation; }
    void setCurrentLayerTranslation(bool active, const G3D::Vector2& offset);
    bool currentLayerTransform() const { return m_currentLayerTransform; }
    const G3D::Matrix2D& currentLayerTransformMatrix() const { return m_currentLayerTransformMatrix; }
    void setCurrentLayerTransform(bool active, const G3D::Matrix2D& matrix);
    bool maskLayerTranslate() const { return m_maskLayerTranslate; }
    const G3D::Vector2& maskLayerTranslation() const { return m_maskLayerTranslation; }
    void setMaskLayerTranslation(bool active, const G3D::Vector2& offset);

private:
    bool m_showOnionPrev = false;
    bool m_showOnionNext = false;
    bool m_showLightBox = false;
    bool m_showQuickMask = false;
    CanvasOnionskinPreferences m_onionPrev = CanvasOnionskinPreferences::previousDefaults();
    CanvasOnionskinPreferences m_onionNext = CanvasOnionskinPreferences::nextDefaults();
    CanvasLightBoxPreferences m_lightBox;
    int m_drawLayerMode = DrawLayerNone;
    bool m_currentLayerTranslate = false;
    G3D::Vector2 m_currentLayerTranslation = G3D::Vector2(0.0f, 0.0f);
    bool m_currentLayerTransform = false;
    G3D::Matrix2D m_currentLayerTransformMatrix;
    bool m_maskLayerTranslate = false;
    G3D::Vector2 m_maskLayerTranslation = G3D::Vector2(0.0f, 0.0f);
};
