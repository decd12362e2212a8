#pragma once
#include "G3D/Color3.h"
#include "GLG3D/Entity.h"

namespace G3D {

// An invisible marker with boxes, for triggers and editing aids.
class GLG3D_API MarkerEntity : public Entity {
public:
    static std::shared_ptr<MarkerEntity> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable);

    const Color3& color() const { return m_color; }
    const Array<AABox>& osBoxArray() const { return m_osBoxArray; }
    Any toAny() const override;

protected:
    MarkerEntity() = default;

    Color3 m_color = Color3::white();
    Array<AABox> m_osBoxArray;
};

} // namespace G3D
