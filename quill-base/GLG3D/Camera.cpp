#include "GLG3D/Camera.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

std::shared_ptr<Camera> Camera::create(const std::string& name) {
    std::shared_ptr<Camera> c(new Camera());
    c->Entity::init(name, nullptr, CoordinateFrame(), nullptr, true, true);
    return c;
}

std::shared_ptr<Camera> Camera::create(const std::string& name, Scene* scene, AnyTableReader& propertyTable) {
    std::shared_ptr<Camera> c(new Camera());
    c->Entity::init(name, scene, propertyTable);
    Any a;
    if (propertyTable.getIfPresent("projection", a)) c->m_projection = Projection(a);
    if (propertyTable.getIfPresent("filmSettings", a)) c->m_filmSettings = FilmSettings(a);
    propertyTable.verifyDone();
    return c;
}

std::shared_ptr<Camera> Camera::create(const Camera& other) { return std::shared_ptr<Camera>(new Camera(other)); }

Any Camera::toAny() const {
    Any a = Entity::toAny();
    a.setName("Camera");
    a["projection"] = m_projection.toAny();
    a["filmSettings"] = m_filmSettings.toAny();
    return a;
}

} // namespace G3D
