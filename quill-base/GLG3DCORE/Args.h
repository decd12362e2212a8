#pragma once
#include "G3D/Array.h"
#include "G3D/Rect2D.h"
#include "GLG3DCORE/AttributeArray.h"
#include "GLG3DCORE/UniformTable.h"

namespace G3D::Core {

// The whole argument set of one draw: the table's uniforms, macros and
// attribute arrays, plus how the draw is issued (indices, counts,
// instances, primitive, or a rectangle in pixels). Made on the stack for
// each draw.
class Args : public UniformTable {
public:
    enum RenderMode { INVALID, RECT, INDEXED, MULTI_DRAW_INDEXED, MULTI_DRAW_NON_INDEXED, NON_INDEXED };

    // Sets the g3d_ built-ins from the render device and ignores uniform
    // arguments named g3d_...
    bool useG3DArgs = true;

    Args() = default;
    ~Args() override = default;

    // Refused (but stored) in rect mode.
    void setIndexStream(const IndexStream& indices);
    void appendIndexStream(const IndexStream& indices) { m_indexStreamList.append(indices); }
    void setNumIndices(int n) { m_indexCount = n; }
    // The count set, else the index stream's, the multi-draw counts' sum or
    // the shortest per-vertex array; refused (0) in rect mode or when none
    // can be found.
    int numIndices() const;
    int numInstances() const { return m_numInstances; }
    void setPrimitiveType(GLenum p) { m_primitiveType = p; }
    GLenum primitiveType() const { return m_primitiveType; }
    // Refused (but stored) when attribute arrays or indices are set.
    void setRect(const Rect2D& rect, float depth = -1.0f, const Rect2D& texCoordRect = Rect2D::xyxy(0, 0, 1, 1));
    void disableG3DArgs() { useG3DArgs = false; }
    // Non-indexed multi-draw: first vertex and count of each draw.
    void setMultiDraw(const Array<int>& firsts, const Array<int>& counts) {
        m_multiDrawFirst = firsts;
        m_multiDrawCount = counts;
    }
    // Drops the attribute arrays, the index stream and the rectangles.
    void clearAttributeAndIndexBindings();

    bool hasStreamArgs() const { return m_attributeArgs.size() > 0; }
    bool hasGPUIndexStream() const { return m_indexStream.valid() || m_indexStreamList.size() > 0; }
    bool hasRect() const { return !m_rect.isEmpty(); }
    RenderMode renderMode() const;
    std::string toString() const;

    const IndexStream& indexStream() const { return m_indexStream; }
    const Array<IndexStream>& indexStreamList() const { return m_indexStreamList; }
    const Array<int>& multiDrawFirst() const { return m_multiDrawFirst; }
    const Array<int>& multiDrawCount() const { return m_multiDrawCount; }
    const Rect2D& rect() const { return m_rect; }
    const Rect2D& texCoordRect() const { return m_texCoordRect; }
    float depth() const { return m_depth; }
    int indexCount() const { return m_indexCount; }

private:
    int m_numInstances = 1;
    int m_indexCount = -1;
    Array<int> m_multiDrawFirst;
    Array<int> m_multiDrawCount;
    IndexStream m_indexStream;
    Array<IndexStream> m_indexStreamList;
    Rect2D m_rect = Rect2D::empty();
    Rect2D m_texCoordRect = Rect2D::empty();
    float m_depth = -1.0f;
    GLenum m_primitiveType = 4; // GL_TRIANGLES
};

} // namespace G3D::Core
