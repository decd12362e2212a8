/*
 * Builds entities from arguments, from a property table or from another entity, turns their model
 * into posed surfaces, and writes them back as a table. The generic model pointer and the
 * articulated one are kept in step by setModel. Posing and export use only the articulated one, so
 * a model of another kind is held but yields no surfaces. Each completed pose also stores
 * world-space bounds computed from the surfaces it added.
 */
#include "GLG3D/VisibleEntity.h"
#include "G3D/AnyTableReader.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/UniversalSurface.h"
#include <cmath>
#include <iostream>

namespace G3D {

std::shared_ptr<VisibleEntity> VisibleEntity::create(const std::string& name, Scene* scene,
                                                     const std::shared_ptr<Model>& model, const CoordinateFrame& frame,
                                                     const std::shared_ptr<Track>& track, bool canChange,
                                                     bool shouldBeSaved, bool visible) {
    std::shared_ptr<VisibleEntity> e(new VisibleEntity());
    e->Entity::init(name, scene, frame, track, canChange, shouldBeSaved);
    e->m_visible = visible;
    e->setModel(model);
    return e;
}

std::shared_ptr<VisibleEntity> VisibleEntity::create(const std::string& name, Scene* scene,
                                                     AnyTableReader& propertyTable, const ModelTable&) {
    std::shared_ptr<VisibleEntity> e(new VisibleEntity());
    e->Entity::init(name, scene, propertyTable);
    propertyTable.getIfPresent("visible", e->m_visible);

    double modelType = 0.0;
    if (propertyTable.getIfPresent("modelType", modelType)) {
        // Read before "modelSpec" because setModel overwrites it for an articulated model: a table
        // with modelType 1 and a usable modelSpec ends with type 0.
        e->m_modelType = ModelType(int(std::lround(modelType)));
    }
    Any spec;
    if (propertyTable.getIfPresent("modelSpec", spec)) {
        e->setModel(ArticulatedModel::create(ArticulatedModel::Specification(spec), name));
    }
    // Written for the scene export; the material overrides come from the stage.
    Any ignored;
    // Reading the key marks it as used, so verifyDone accepts tables written by toAny.
    propertyTable.getIfPresent("meshMaterials", ignored);
    propertyTable.verifyDone();
    return e;
}

std::shared_ptr<VisibleEntity> VisibleEntity::create(const VisibleEntity& other) {
    // The copy points to the same model object, so a change made to that model shows in both
    // entities.
    return std::shared_ptr<VisibleEntity>(new VisibleEntity(other));
}

void VisibleEntity::setModel(const std::shared_ptr<Model>& m) {
    m_model = m;
    m_artModel = std::dynamic_pointer_cast<ArticulatedModel>(m);
    if (m_artModel) m_modelType = ARTICULATED_MODEL;
    // A pose describes the model it was made for, so both go with the old model; set a new pose
    // after this call, not before.
    m_artPose.clear();
    m_artPreviousPose.clear();
}

void VisibleEntity::onPose(Array<std::shared_ptr<Surface>>& surfaceArray, bool flag) {
    if (std::isnan(m_frame.rotation[0][0])) {
        std::cerr << "! NAN in transform, skip." << std::endl;
        // Leaves the array and the last stored bounds as they were.
        return;
    }
    // The array may already hold surfaces of other entities; the naming, the bounds and the hiding
    // below touch only what lies from this index on.
    const int first = surfaceArray.size();
    // Posed even when hidden: the bounds serve picking and selection.
    if (m_artModel) {
        m_artModel->pose(surfaceArray, m_frame, m_artPose, m_previousFrame, m_artPreviousPose);
    }

    AABox bounds = AABox::empty();
    for (int i = first; i < surfaceArray.size(); ++i) {
        const auto& s = surfaceArray[size_t(i)];
        if (auto u = std::dynamic_pointer_cast<UniversalSurface>(s)) u->setName(m_name);
        AABox local;
        s->getObjectSpaceBoundingBox(local);
        // An empty box has no usable corners. If no surface has a box, the stored bounds stay
        // empty.
        if (local.isEmpty()) continue;
        // A turned box is no longer aligned with the world axes, so all eight corners are needed.
        // A box from -1 to 1 turned 45 degrees about y reaches about 1.41 along x.
        for (int c = 0; c < 8; ++c) bounds.merge(s->frame().pointToWorldSpace(local.corner(c)));
    }
    m_lastAABoxBounds = bounds;
    // Comes after the bounds loop, which still needs the surfaces. With 5 on entry and 3 added, a
    // hidden entity cuts the array back to 5.
    if (!m_visible) surfaceArray.resize(size_t(first));
}

Any VisibleEntity::toAny() const {
    Any a = Entity::toAny();
    a.setName("VisibleEntity");
    a["visible"] = m_visible;
    a["modelType"] = int(m_modelType);
    if (m_artModel) a["modelSpec"] = m_artModel->specification().toAny();

    Any meshMaterials(Any::TABLE);
    if (m_artModel) {
        const auto& meshes = m_artModel->meshArray();
        const auto& overrides = m_artModel->materialOverrides();
        // Override i belongs to mesh i, so the two arrays can be paired only at equal length;
        // otherwise the table is written without entries.
        if (overrides.size() != meshes.size()) {
            std::cerr << "ERROR: mesh ane material length missmatch " << overrides.size() << " " << meshes.size()
                      << std::endl;
        } else {
            for (int i = 0; i < meshes.size(); ++i) {
                const auto& m = overrides[size_t(i)];
                meshMaterials[meshes[size_t(i)]->name] = m ? m->name() : std::string();
            }
        }
    }
    a["meshMaterials"] = meshMaterials;
    return a;
}

} // namespace G3D
