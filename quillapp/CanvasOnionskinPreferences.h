#pragma once
#include "G3D/Color4.h"

// How the onion skin shows the panels on one side of the current panel.
struct CanvasOnionskinPreferences {
    // Panels shown on this side.
    int level = 1;
    // 0 any panel, 1 the current shot only, 2 the current scene only.
    int filter = 0;
    // Layers shown: 10 the current layer, 11 the selected layers, 12 all.
    int type = 12;
    bool excludeStage = true;
    // Skinning mode, starting opacity, reduction per further panel and
    // colour: edited only by the onion skin dialog.
    int mode = 0;
    float opacityStarting = 0.5f;
    float opacityReduction = 0.25f;
    G3D::Color4 colorisation{1.0f, 0.0f, 0.0f, 1.0f};

    bool operator==(const CanvasOnionskinPreferences&) const = default;

    // The two sides differ only in their colour: red before, blue after.
    static CanvasOnionskinPreferences previousDefaults() { return {}; }
    static CanvasOnionskinPreferences nextDefaults() {
        CanvasOnionskinPreferences p;
        p.colorisation = G3D::Color4(0.0f, 0.0f, 1.0f, 1.0f);
        return p;
    }
};
