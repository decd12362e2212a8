#pragma once
#include "GLG3D/Entity.h"

namespace G3D {

// The scene's background: a cube map named by file, loaded by the renderer.
class GLG3D_API Skybox : public Entity {
public:
    static std::shared_ptr<Skybox> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable);

    const std::string& textureName() const { return m_textureName; }
    Any toAny() const override;

protected:
    Skybox() = default;

    std::string m_textureName;
};

} // namespace G3D
