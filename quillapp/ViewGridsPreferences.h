#pragma once
#include "G3D/Color4.h"

// How the canvas or the stage draws its grids. The option menus switch the
// two kinds; the grids dialog edits the rest.
struct ViewGridsPreferences {
    bool enableSubdivisions = true;
    bool enableMeasured = false;
    // Cells along each side of the frame for the subdivision grid.
    int subdivisions = 4;
    // Pixels between the lines of the measured grid.
    int measuredSpacing = 100;
    G3D::Color4 subdivisionColor{0.5f, 0.5f, 0.5f, 0.5f};
    G3D::Color4 measuredColor{0.3f, 0.6f, 1.0f, 0.5f};

    bool operator==(const ViewGridsPreferences&) const = default;
};
