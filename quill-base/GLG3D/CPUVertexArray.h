#pragma once
#include "G3D/Array.h"
#include "G3D/Point2unorm16.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include "G3D/Vector4int32.h"
#include "GLG3D/glg3dExport.h"

namespace G3D {

// Vertex data of a model on the CPU side. The optional arrays are either
// empty or one element per vertex.
class GLG3D_API CPUVertexArray {
public:
    class Vertex {
    public:
        Vector3 position;
        Vector3 normal;
        Vector4 tangent; // w is the bitangent's handedness
        Vector2 texCoord0;
    };

    Array<Vertex> vertex;
    Array<Point2unorm16> texCoord1;
    Array<Vector4int32> boneIndices;
    Array<Vector4> boneWeights;
    Array<Vector3> prevPosition;

    bool hasTangent = false;
    bool hasTexCoord0 = false;
    bool hasTexCoord1 = false;
    bool hasBones = false;

    int size() const { return vertex.size(); }
};

// Cache files and .qme records copy vertices as raw 48-byte blocks.
static_assert(sizeof(CPUVertexArray::Vertex) == 48, "vertex layout");

} // namespace G3D
