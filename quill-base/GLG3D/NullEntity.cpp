#include "GLG3D/NullEntity.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

NullEntity::~NullEntity() = default;

std::shared_ptr<NullEntity> NullEntity::create(const std::string& name, Scene* scene, bool canChange,
                                               bool shouldBeSaved) {
    std::shared_ptr<NullEntity> e(new NullEntity());
    e->Entity::init(name, scene, CoordinateFrame(), nullptr, canChange, shouldBeSaved);
    return e;
}

std::shared_ptr<NullEntity> NullEntity::create(const std::string& name, Scene* scene, AnyTableReader& propertyTable) {
    std::shared_ptr<NullEntity> e(new NullEntity());
    e->Entity::init(name, scene, propertyTable);
    propertyTable.verifyDone();
    return e;
}

std::shared_ptr<NullEntity> NullEntity::create(const NullEntity& other) {
    return std::shared_ptr<NullEntity>(new NullEntity(other));
}

} // namespace G3D
