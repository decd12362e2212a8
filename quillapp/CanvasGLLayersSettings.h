#pragma once
#include "QuillAppExport.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "Matrix2D.h"
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>

class Canvas;
class Layer;

// What the tile compositor draws of one canvas for one frame: the canvas,
// its background, the stroke overlay and how it meets its target layer,
// and layers temporarily drawn in place of others.
class QUILLAPP_API CanvasGLLayersSettings {
public:
    explicit CanvasGLLayersSettings(bool drawStage = true);

    // `drawLayerMode` as CanvasGLSettings::DrawLayerMode; `targetLayer` the
    // uuid of the layer the overlay meets ("SKIP" for none) and a pending
    // move or transform changes. Empty, the overlay meets the canvas's
    // current layer, where a stroke of the current panel merges, and
    // nothing is moved or transformed.
    void setCanvas(Canvas* canvas, int drawLayerMode, bool transparentBackground, const std::string& targetLayer);

    Canvas* canvas = nullptr;
    bool drawStage = true;
    bool drawCanvasLayers = true;
    bool transparentBackground = false;
    G3D::Color3 background = G3D::Color3(1.0f, 1.0f, 1.0f);
    int drawLayerMode = 0;
    std::string targetLayer;
    // The stroke in progress, drawn at its own opacity onto the target.
    std::shared_ptr<Layer> overlay;
    // Layer uuid to the layer drawn in its place (a tool's preview).
    std::map<std::string, std::shared_ptr<Layer>> replaceLayers;

    // A pending move of the target layer, whole canvas pixels.
    bool translateTarget = false;
    int translateX = 0, translateY = 0;
    // A pending free transform of the target layer (canvas pixels, applied
    // to where each pixel goes); drawn resampled in place of the layer.
    bool transformTarget = false;
    G3D::Matrix2D transformMatrix;

    // Neighbouring panels shown faintly over the picture, farthest first:
    // flattened without background, coloured when `colorise`.
    struct OnionSkin {
        const Canvas* canvas = nullptr;
        float opacity = 0.0f;
        bool colorise = true;
        G3D::Color4 color;
        bool excludeStage = true;
        // Only these layers of the other canvas when `onlyListed`.
        bool onlyListed = false;
        std::set<std::string> layers;
        bool operator==(const OnionSkin&) const = default;
    };
    std::vector<OnionSkin> onionSkins;

    // The light box fades every layer but the ones it leaves out.
    bool lightBox = false;
    std::set<std::string> lightBoxKeep;
    bool lightBoxExcludeStage = false;
    float lightBoxOpacity = 0.5f;
    float lightBoxDesaturate = 0.0f;

    // The selection as a coloured veil: over the selection, or over the rest
    // when `quickMaskInvert` (shown as a mask).
    std::shared_ptr<Layer> quickMask;
    G3D::Color3 quickMaskColor = G3D::Color3(1.0f, 0.0f, 0.0f);
    float quickMaskOpacity = 0.5f;
    bool quickMaskInvert = false;

    // The uuid of the layer the overlay meets; empty when it takes no part.
    std::string overlayTarget() const;
    bool operator==(const CanvasGLLayersSettings& o) const;
    bool operator!=(const CanvasGLLayersSettings& o) const { return !(*this == o); }
};
