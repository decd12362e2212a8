#include "GLG3DCORE/Args.h"
#include "G3D/debugAssert.h"
#include <glad/gl.h>
#include <algorithm>
#include <climits>

namespace G3D::Core {

Args::Args() : m_primitiveType(GL_TRIANGLES) {}

int Args::numIndices() const {
    alwaysAssertM(!hasComputeGrid() && !m_indirectBuffer && m_rect.isEmpty(),
                  "Args::numIndices called when in a mode that doesn't use indices.");
    if (m_numIndices >= 0) return m_numIndices;
    if (m_indexStream.size() > 0) return m_indexStream.size();
    if (m_multiDrawCounts.size() > 0) {
        int sum = 0;
        for (int c : m_multiDrawCounts) sum += c;
        return sum;
    }
    if (m_attributeArrays.empty()) return 0;
    int smallest = INT_MAX;
    for (const auto& [name, a] : m_attributeArrays) {
        if (a.divisor == 0) smallest = std::min(smallest, a.attributeArray.size());
    }
    return smallest == INT_MAX ? 0 : smallest;
}

void Args::setAttributeArray(const std::string& name, const AttributeArray& array, int divisor) {
    m_attributeArrays[name] = GPUAttribute{array, divisor};
}

void Args::setRect(const Rect2D& rect, float depth, const Rect2D& texCoordRect) {
    alwaysAssertM(!hasComputeGrid() && !m_indirectBuffer && m_attributeArrays.empty() && m_indexStream.size() == 0,
                  "Some CPU or GPU attributes already set when trying to setRect. Cannot mix rect mode with any "
                  "other use of Args.");
    m_rect = rect;
    m_rectZCoord = depth;
    m_texCoordRect = texCoordRect;
}

void Args::clearStreamArgs() {
    m_attributeArrays.clear();
    m_indexStream = IndexStream();
    m_rect = Rect2D::empty();
    m_texCoordRect = Rect2D::empty();
}

Args::RenderMode Args::getRenderMode() const {
    if (hasComputeGrid()) return COMPUTE;
    if (m_indirectBuffer) return INDIRECT;
    if (!m_attributeArrays.empty()) {
        if (m_indexStreamArray.size() > 0) return MULTI_DRAW_INDEXED;
        if (m_indexStream.valid()) return INDEXED;
        if (m_multiDrawCounts.size() > 0) return MULTI_DRAW_NON_INDEXED;
        return NON_INDEXED;
    }
    if (!m_rect.isEmpty()) return RECT;
    if (m_numIndices > 0) return NON_INDEXED;
    return INVALID;
}

} // namespace G3D::Core
