#pragma once
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"

// One vertex of a .qme geometry: the engine's CPU vertex layout, 48 bytes.
class QMEStageGeometryVertex {
public:
    G3D::Vector3 position;
    G3D::Vector3 normal;
    G3D::Vector4 tangent;
    G3D::Vector2 texCoord;
};
static_assert(sizeof(QMEStageGeometryVertex) == 48, "vertex layout");
