#include "GLG3D/MarkerEntity.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

std::shared_ptr<MarkerEntity> MarkerEntity::create(const std::string& name, Scene* scene,
                                                   AnyTableReader& propertyTable) {
    std::shared_ptr<MarkerEntity> e(new MarkerEntity());
    e->Entity::init(name, scene, propertyTable);
    propertyTable.getIfPresent("color", e->m_color);
    Any boxes;
    if (propertyTable.getIfPresent("osBoxArray", boxes)) {
        boxes.verifyType(Any::ARRAY);
        for (const Any& b : boxes.array()) e->m_osBoxArray.push_back(AABox(b));
    }
    propertyTable.verifyDone();
    return e;
}

Any MarkerEntity::toAny() const {
    Any a = Entity::toAny();
    a.setName("MarkerEntity");
    a["color"] = m_color.toAny();
    Any boxes(Any::ARRAY);
    for (const AABox& b : m_osBoxArray) boxes.append(b.toAny());
    a["osBoxArray"] = boxes;
    return a;
}

} // namespace G3D
