#pragma once
#include "GLG3D/Entity.h"

namespace G3D {

// An entity without geometry: a group or locator. It reads and writes
// itself exactly as a plain entity (table "Entity").
class GLG3D_API NullEntity : public Entity {
public:
    ~NullEntity() override;

    static std::shared_ptr<NullEntity> create(const std::string& name, Scene* scene, bool canChange = true,
                                              bool shouldBeSaved = true);
    // Initialises from the table, then refuses keys nothing read.
    static std::shared_ptr<NullEntity> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable);
    static std::shared_ptr<NullEntity> create(const NullEntity& other);

protected:
    NullEntity() = default;
    NullEntity(const NullEntity&) = default;
};

} // namespace G3D
