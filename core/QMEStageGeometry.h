#pragma once
#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "QMEStageGeometryVertex.h"
#include "QuillCoreExport.h"
#include <string>

// The geometry of a .qme model entry: vertices, a triangle list and bounds.
// Its uuid is made anew for every object and never stored.
class QUILLCORE_API QMEStageGeometry {
public:
    QMEStageGeometry();

    const std::string& uuid() const { return m_uuid; }
    G3D::Array<QMEStageGeometryVertex>& vertices() { return m_vertices; }
    const G3D::Array<QMEStageGeometryVertex>& vertices() const { return m_vertices; }
    G3D::Array<int>& indices() { return m_indices; }
    const G3D::Array<int>& indices() const { return m_indices; }
    const G3D::AABox& bounds() const { return m_bounds; }
    void setBounds(const G3D::AABox& b) { m_bounds = b; }

private:
    std::string m_uuid;
    G3D::Array<QMEStageGeometryVertex> m_vertices;
    G3D::Array<int> m_indices;
    G3D::AABox m_bounds;
};
