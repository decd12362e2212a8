#include "GLG3D/Skybox.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

std::shared_ptr<Skybox> Skybox::create(const std::string& name, Scene* scene, AnyTableReader& propertyTable) {
    std::shared_ptr<Skybox> e(new Skybox());
    e->Entity::init(name, scene, propertyTable);
    Any tex;
    if (propertyTable.getIfPresent("texture", tex)) {
        e->m_textureName = tex.type() == Any::STRING ? tex.string() : tex.get("filename", Any("")).string();
    }
    propertyTable.verifyDone();
    return e;
}

Any Skybox::toAny() const {
    Any a = Entity::toAny();
    a.setName("Skybox");
    a["texture"] = m_textureName;
    return a;
}

} // namespace G3D
