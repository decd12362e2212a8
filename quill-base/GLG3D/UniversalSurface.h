#pragma once
#include "GLG3D/Surface.h"
#include <memory>

namespace G3D {

class UniversalMaterial;

// A posed mesh with its material. The mesh's GPU arrays stay with the model
// and are found by the renderer through `meshIndex`.
class GLG3D_API UniversalSurface : public Surface {
public:
    static std::shared_ptr<UniversalSurface> create(const std::string& name, const CoordinateFrame& frame,
                                                    const CoordinateFrame& previousFrame,
                                                    const std::shared_ptr<UniversalMaterial>& material,
                                                    const AABox& objectSpaceBounds, int meshIndex = -1);

    const std::shared_ptr<UniversalMaterial>& material() const { return m_material; }
    int meshIndex() const { return m_meshIndex; }

protected:
    UniversalSurface() = default;

    std::shared_ptr<UniversalMaterial> m_material;
    int m_meshIndex = -1;
};

} // namespace G3D
