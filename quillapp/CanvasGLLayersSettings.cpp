/*
 * Holds the compositor's per-frame description of a canvas, decides which layer the stroke overlay
 * meets, and compares two descriptions for equality.
 */
#include "CanvasGLLayersSettings.h"
#include "Canvas.h"
#include "Layer.h"

CanvasGLLayersSettings::CanvasGLLayersSettings(bool stage) : drawStage(stage) {}

// Only these four fields change; overlay, replacements and pending edits keep their values. The
// canvas is a plain pointer and is not owned.
void CanvasGLLayersSettings::setCanvas(Canvas* c, int mode, bool transparent, const std::string& target) {
    canvas = c;
    drawLayerMode = mode;
    transparentBackground = transparent;
    targetLayer = target;
}

// Modes 1 to 3 are over, behind and erase; with any other mode, no overlay or "SKIP" the result is
// empty. An explicit target wins over the canvas's current layer.
std::string CanvasGLLayersSettings::overlayTarget() const {
    if (!overlay || drawLayerMode < 1 || drawLayerMode > 3 || targetLayer == "SKIP") return std::string();
    if (!targetLayer.empty()) return targetLayer;
    return canvas ? canvas->getCurrentLayerUuid() : std::string();
}

// Layers held by shared_ptr compare by address, so painting into the same overlay leaves two
// settings equal. A new field must be added here too.
bool CanvasGLLayersSettings::operator==(const CanvasGLLayersSettings& o) const {
    return canvas == o.canvas && drawStage == o.drawStage && drawCanvasLayers == o.drawCanvasLayers &&
           transparentBackground == o.transparentBackground && background == o.background &&
           drawLayerMode == o.drawLayerMode && targetLayer == o.targetLayer && overlay == o.overlay &&
           replaceLayers == o.replaceLayers && translateTarget == o.translateTarget && translateX == o.translateX &&
           translateY == o.translateY && transformTarget == o.transformTarget && transformMatrix == o.transformMatrix &&
           onionSkins == o.onionSkins && lightBox == o.lightBox && lightBoxKeep == o.lightBoxKeep &&
           lightBoxExcludeStage == o.lightBoxExcludeStage && lightBoxOpacity == o.lightBoxOpacity &&
           lightBoxDesaturate == o.lightBoxDesaturate && quickMask == o.quickMask &&
           quickMaskColor == o.quickMaskColor && quickMaskOpacity == o.quickMaskOpacity &&
           quickMaskInvert == o.quickMaskInvert;
}
