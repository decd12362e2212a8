#include "GLG3D/UniversalSurface.h"

namespace G3D {

std::shared_ptr<UniversalSurface> UniversalSurface::create(const std::string& name, const CoordinateFrame& frame,
                                                           const CoordinateFrame& previousFrame,
                                                           const std::shared_ptr<UniversalMaterial>& material,
                                                           const AABox& objectSpaceBounds, int meshIndex) {
    std::shared_ptr<UniversalSurface> s(new UniversalSurface());
    s->m_name = name;
    s->m_frame = frame;
    s->m_previousFrame = previousFrame;
    s->m_objectSpaceBounds = objectSpaceBounds;
    s->m_material = material;
    s->m_meshIndex = meshIndex;
    return s;
}

} // namespace G3D
