#pragma once
#include "G3D/Table.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Entity.h"
#include <memory>

namespace G3D {

class Model;

// An entity drawn with a model.
class GLG3D_API VisibleEntity : public Entity {
public:
    enum ModelType { ARTICULATED_MODEL = 0, MD3_MODEL = 1, HEIGHTFIELD_MODEL = 2 };

    // How the entity takes part in lighting.
    class GLG3D_API ExpressiveLightScatteringProperties {
    public:
        bool castsShadows = true;
        bool receivesShadows = true;
        bool visibleToCameras = true;
    };

    using ModelTable = Table<std::string, std::shared_ptr<Model>>;

    static std::shared_ptr<VisibleEntity> create(const std::string& name, Scene* scene,
                                                 const std::shared_ptr<Model>& model,
                                                 const CoordinateFrame& frame = CoordinateFrame(),
                                                 const std::shared_ptr<Track>& track = nullptr, bool canChange = true,
                                                 bool shouldBeSaved = true, bool visible = true);
    // Reads the entity keys and "visible", "modelType", "modelSpec"; the model
    // is built from its specification and named after the entity.
    static std::shared_ptr<VisibleEntity> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable,
                                                 const ModelTable& modelTable);
    static std::shared_ptr<VisibleEntity> create(const VisibleEntity& other);

    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    const std::shared_ptr<Model>& model() const { return m_model; }
    void setModel(const std::shared_ptr<Model>& m);
    ModelType modelType() const { return m_modelType; }
    const std::shared_ptr<ArticulatedModel>& articulatedModel() const { return m_artModel; }
    ArticulatedModel::Pose& articulatedModelPose() { return m_artPose; }
    const ExpressiveLightScatteringProperties& expressiveLightScatteringProperties() const { return m_lightProps; }

    // A NaN frame poses nothing; every surface posed here carries the entity's name.
    void onPose(Array<std::shared_ptr<Surface>>& surfaceArray, bool flag) override;
    Any toAny() const override;

protected:
    VisibleEntity() = default;
    VisibleEntity(const VisibleEntity&) = default;

    bool m_visible = true;
    ModelType m_modelType = ARTICULATED_MODEL;
    std::shared_ptr<Model> m_model;
    std::shared_ptr<ArticulatedModel> m_artModel;
    ArticulatedModel::Pose m_artPose;
    ArticulatedModel::Pose m_artPreviousPose;
    ExpressiveLightScatteringProperties m_lightProps;
};

} // namespace G3D
