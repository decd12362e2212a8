#pragma once
#include "G3D/Array.h"
#include "G3D/Rect2D.h"
#include "GLG3DCORE/AttributeArray.h"
#include "GLG3DCORE/UniformTable.h"
#include <map>

namespace G3D::Core {

// Everything one draw needs besides the shader: uniforms and macros,
// attribute arrays or a rectangle, indices, primitive and counts.
class Args : public UniformTable {
public:
    enum RenderMode {
        INVALID,
        RECT,
        INDEXED,
        MULTI_DRAW_INDEXED,
        MULTI_DRAW_NON_INDEXED,
        NON_INDEXED,
        INDIRECT,
        COMPUTE
    };

    class GPUAttribute {
    public:
        AttributeArray attributeArray;
        int divisor = 0;
    };

    // Sets g3d_ built-in uniforms from the device when drawn.
    bool useG3DArgs = true;

    Args();

    void setPrimitiveType(GLenum p) { m_primitiveType = p; }
    GLenum primitiveType() const { return m_primitiveType; }
    void setNumInstances(int n) { m_numInstances = n; }
    int numInstances() const { return m_numInstances; }
    // Vertex count for draws without indices; -1 unsets it.
    void setNumIndices(int n) { m_numIndices = n; }
    // The vertex count when set, else the indices, the multi-draw counts or
    // the shortest attribute array. Not for rectangle, compute or indirect.
    int numIndices() const;

    void setAttributeArray(const std::string& name, const AttributeArray& array, int divisor = 0);
    const std::map<std::string, GPUAttribute>& attributeArrays() const { return m_attributeArrays; }
    bool hasStreamArgs() const { return !m_attributeArrays.empty(); }
    void setIndexStream(const IndexStream& s) { m_indexStream = s; }
    const IndexStream& indexStream() const { return m_indexStream; }
    void appendIndexStream(const IndexStream& s) { m_indexStreamArray.append(s); }
    const Array<IndexStream>& indexStreamArray() const { return m_indexStreamArray; }
    void setMultiDraw(const Array<int>& counts, const Array<int>& firsts) {
        m_multiDrawCounts = counts;
        m_multiDrawFirsts = firsts;
    }
    const Array<int>& multiDrawCounts() const { return m_multiDrawCounts; }
    const Array<int>& multiDrawFirsts() const { return m_multiDrawFirsts; }
    void setIndirectBuffer(const std::shared_ptr<VertexBuffer>& b) { m_indirectBuffer = b; }
    const std::shared_ptr<VertexBuffer>& indirectBuffer() const { return m_indirectBuffer; }
    void setComputeGridDim(int x, int y, int z) {
        m_computeGrid[0] = x;
        m_computeGrid[1] = y;
        m_computeGrid[2] = z;
    }
    bool hasComputeGrid() const { return m_computeGrid[0] || m_computeGrid[1] || m_computeGrid[2]; }

    // Draw the rectangle (y down, pixels) at `depth`; cannot be mixed with
    // attribute arrays, indices, compute or indirect draws.
    void setRect(const Rect2D& rect, float depth = -1.0f, const Rect2D& texCoordRect = Rect2D::xyxy(0, 0, 1, 1));
    const Rect2D& rect() const { return m_rect; }
    const Rect2D& texCoordRect() const { return m_texCoordRect; }
    float rectDepth() const { return m_rectZCoord; }

    // Drops attribute arrays, indices and rectangles; counts and primitive stay.
    void clearStreamArgs();

    RenderMode getRenderMode() const;

private:
    GLenum m_primitiveType;
    int m_numInstances = 1;
    int m_numIndices = -1;
    std::map<std::string, GPUAttribute> m_attributeArrays;
    IndexStream m_indexStream;
    Array<IndexStream> m_indexStreamArray;
    Array<int> m_multiDrawCounts;
    Array<int> m_multiDrawFirsts;
    std::shared_ptr<VertexBuffer> m_indirectBuffer;
    Rect2D m_rect;
    Rect2D m_texCoordRect;
    float m_rectZCoord = -1.0f;
    int m_computeGrid[3] = {0, 0, 0};
};

} // namespace G3D::Core
