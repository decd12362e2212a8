/*
 * Keeps rectangle draws apart from draws with vertex streams, and works out from what was set how
 * many indices a draw covers and which mode issues it. The count and the mode are derived again at
 * each call, so they follow later changes to the arguments.
 */
#include "GLG3DCORE/Args.h"
#include "G3D/debugAssert.h"
#include <climits>

namespace G3D::Core {

void Args::setIndexStream(const IndexStream& indices) {
    alwaysAssertM(!hasRect(), "Some CPU attribute pointer(s) already set when attempting to set GPU index stream. "
                              "Cannot mix standard and immediate modes.");
    m_indexStream = indices;
}

void Args::setRect(const Rect2D& rect, float depth, const Rect2D& texCoordRect) {
    alwaysAssertM(!hasStreamArgs() && !hasGPUIndexStream(),
                  "Some CPU or GPU attributes already set when trying to setRect. Cannot mix rect mode with any "
                  "other use of Args.");
    m_rect = rect;
    m_depth = depth;
    m_texCoordRect = texCoordRect;
}

// The index stream list, the multi-draw arrays and an explicit index count are left as they were.
void Args::clearAttributeAndIndexBindings() {
    m_attributeArgs.clear();
    m_indexStream = IndexStream();
    // An empty rectangle is what hasRect takes as "no rectangle", so this also leaves rect mode.
    m_rect = Rect2D::empty();
    m_texCoordRect = Rect2D::empty();
}

int Args::numIndices() const {
    if (hasRect()) {
        alwaysAssertM(false, "Args::numIndices called when in a mode that doesn't use indices.");
        return 0;
    }
    // -1 stands for "not set", so an explicit 0 is returned as 0 instead of falling through to the
    // streams.
    if (m_indexCount != -1) return m_indexCount;
    if (m_indexStream.size() > 0) return m_indexStream.size();
    if (m_multiDrawCount.size() > 0) {
        int sum = 0;
        for (int c : m_multiDrawCount) sum += c;
        return sum;
    }
    if (m_attributeArgs.size() > 0) {
        // The first entry counts whatever its divisor; after it only
        // per-vertex arrays can lower the count.
        auto it = m_attributeArgs.begin();
        int n = it->second.attributeArray.size();
        for (++it; it != m_attributeArgs.end(); ++it) {
            // Arrays with a divisor advance per instance and say nothing about the vertex count.
            // Sizes of 100 and 80 with divisor 0, followed by 5 with divisor 1, give 80.
            if (it->second.divisor == 0 && it->second.attributeArray.size() < n) n = it->second.attributeArray.size();
        }
        return n;
    }
    alwaysAssertM(false, "Args::setNumIndices must be called if there are no stream arguments.");
    return 0;
}

Args::RenderMode Args::renderMode() const {
    if (!hasStreamArgs()) {
        if (hasRect()) return RECT;
        // A draw without arrays is possible when the shader makes its own vertices, but numIndices
        // must then find a count elsewhere, normally from setNumIndices.
        return numIndices() > 0 ? NON_INDEXED : INVALID;
    }
    // Index streams are tested before the multi-draw counts, so they win when both are set.
    if (m_indexStream.valid()) return m_indexStreamList.size() > 0 ? MULTI_DRAW_INDEXED : INDEXED;
    if (m_indexStreamList.size() > 0) return MULTI_DRAW_INDEXED;
    if (m_multiDrawCount.size() > 0) return MULTI_DRAW_NON_INDEXED;
    return NON_INDEXED;
}

std::string Args::toString() const {
    std::string s = "Args:\n";
    s += "Preamble and Macros Args:\n" + preambleAndMacroString();
    s += "Uniform Args:\n";
    for (const auto& [name, arg] : m_uniformArgs) s += name + ": " + arg.toString() + "\n";
    s += "Stream Args:\n";
    for (const auto& [name, attribute] : m_attributeArgs) s += name + "\n";
    return s + "\n";
}

} // namespace G3D::Core
