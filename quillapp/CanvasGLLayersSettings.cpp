#include "CanvasGLLayersSettings.h"
#include "Layer.h"

CanvasGLLayersSettings::CanvasGLLayersSettings(bool stage) : drawStage(stage) {}

void CanvasGLLayersSettings::setCanvas(Canvas* c, int mode, bool transparent, const std::string& target) {
    canvas = c;
    drawLayerMode = mode;
    transparentBackground = transparent;
    targetLayer = target;
}

bool CanvasGLLayersSettings::overlayActive() const {
    return overlay && drawLayerMode >= 1 && drawLayerMode <= 3 && !targetLayer.empty() && targetLayer != "SKIP";
}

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
