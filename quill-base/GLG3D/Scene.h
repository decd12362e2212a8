#pragma once
#include "G3D/Any.h"
#include "G3D/Array.h"
#include "G3D/Ray.h"
#include "G3D/ReferenceCountedObject.h"
#include "G3D/Table.h"
#include "GLG3D/LocalLightingEnvironment.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Camera;
class Entity;
class Model;
class Skybox;
class Surface;
class UniversalMaterial;

// The engine scene a stage mirrors its entries into. Entity names are
// unique; a removed entity leaves an empty slot so indices stay put.
class GLG3D_API Scene : public ReferenceCountedObject {
public:
    using ModelTable = Table<std::string, std::shared_ptr<Model>>;

    virtual ~Scene();

    static std::shared_ptr<Scene> create();
    // None for an empty path; otherwise a scene on which load(path) ran.
    static std::shared_ptr<Scene> create(const std::string& path);

    virtual std::shared_ptr<Model> createModel(const Any& modelAny, const std::string& name);
    // None when the entity is empty or its name is taken.
    virtual std::shared_ptr<Entity> insert(const std::shared_ptr<Entity>& entity);
    virtual void remove(const std::shared_ptr<Entity>& entity);
    virtual bool contains(const std::shared_ptr<Entity>& entity) const;
    virtual std::shared_ptr<Entity> createEntity(const std::string& entityType, const std::string& name,
                                                 const Any& any);
    virtual void clear();
    virtual Any loadFromFile(const std::string& path);
    virtual Any load(const std::string& path);
    virtual void onPose(Array<std::shared_ptr<Surface>>& surfaceArray);
    virtual void onSimulation(double deltaTime);
    virtual void setTime(double t);
    virtual std::shared_ptr<Entity> intersect(const Ray& ray, float& distance, bool intersectMarkers = false,
                                              const Array<std::shared_ptr<Entity>>& exclude = {});
    virtual std::shared_ptr<Entity> intersectBounds(const Ray& ray, float& distance, bool intersectMarkers = false,
                                                    const Array<std::shared_ptr<Entity>>& exclude = {},
                                                    void* info = nullptr);

    std::shared_ptr<Entity> entity(const std::string& name) const;
    std::shared_ptr<Entity> entityBySceneLabel(const std::string& label) const;
    void getEntityNames(Array<std::string>& names) const;
    void getCameraNames(Array<std::string>& names) const;
    std::shared_ptr<Camera> defaultCamera() const;
    void setDefaultCameraName(const std::string& n) { m_defaultCameraName = n; }
    void setEditing(bool e);
    bool editing() const { return m_editing; }
    Any toAny() const;

    const std::string& name() const { return m_name; }
    double time() const { return m_time; }
    // Slots may be empty after remove.
    const Array<std::shared_ptr<Entity>>& entityArray() const { return m_entityArray; }
    const Array<std::shared_ptr<Camera>>& cameraArray() const { return m_cameraArray; }
    const std::shared_ptr<Skybox>& skybox() const { return m_skybox; }
    LocalLightingEnvironment& localLightingEnvironment() { return m_localLightingEnvironment; }
    const LocalLightingEnvironment& localLightingEnvironment() const { return m_localLightingEnvironment; }
    Array<std::shared_ptr<UniversalMaterial>>& materialArray() { return m_materialArray; }
    const Array<std::shared_ptr<UniversalMaterial>>& materialArray() const { return m_materialArray; }
    const ModelTable& modelTable() const { return m_modelTable; }

    // Entity `name` is simulated after the entities it depends on.
    void setOrder(const std::string& entityName, const std::string& dependsOn);

    double lastStructuralChangeTime() const { return m_lastStructuralChangeTime; }
    double lastVisibleChangeTime() const { return m_lastVisibleChangeTime; }
    double lastLightChangeTime() const { return m_lastLightChangeTime; }
    double lastEditingTime() const { return m_lastEditingTime; }

protected:
    Scene();
    void sortEntitiesByDependency();

    Table<std::string, Array<std::string>> m_dependencyTable;
    bool m_needEntitySort = false;
    std::string m_name;
    Any m_sourceAny;
    double m_time = 0.0;
    LocalLightingEnvironment m_localLightingEnvironment;
    Table<std::string, std::shared_ptr<Entity>> m_entityTable;
    Table<std::string, std::shared_ptr<Entity>> m_labelTable;
    Array<std::shared_ptr<Entity>> m_entityArray;
    Array<std::shared_ptr<Camera>> m_cameraArray;
    std::shared_ptr<Skybox> m_skybox;
    Array<std::shared_ptr<UniversalMaterial>> m_materialArray;
    double m_lastStructuralChangeTime = 0.0;
    double m_lastVisibleChangeTime = 0.0;
    double m_lastLightChangeTime = 0.0;
    ModelTable m_modelTable;
    bool m_editing = false;
    double m_lastEditingTime = 0.0;
    std::string m_defaultCameraName;
};

} // namespace G3D
