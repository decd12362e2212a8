#pragma once

// Which layers the light box leaves out and how it shows the rest.
struct CanvasLightBoxPreferences {
    // Layers left out: 10 the current layer, 11 the selected layers, 12 all.
    int type = 10;
    bool excludeStage = false;
    // Both 0 to 1.
    float opacity = 0.5f;
    float desaturate = 0.0f;

    bool operator==(const CanvasLightBoxPreferences&) const = default;
};
