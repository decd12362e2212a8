#include "StageEntryModel.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "QuillCoreStreams.h"
#include <ostream>

const uint32_t StageEntryModel::fileVersion = 3;

namespace {

std::shared_ptr<G3D::ArticulatedModel> modelOf(const std::shared_ptr<G3D::Entity>& e) {
    auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(e);
    return v ? v->articulatedModel() : nullptr;
}

} // namespace

StageEntryModel::StageEntryModel() : StageEntryModel("Untitled Model") {}

StageEntryModel::StageEntryModel(const std::string& label) : StageEntry(label) {}

StageEntryModel::StageEntryModel(const StageEntryModel& other)
    : StageEntry(other), m_material(other.m_material), m_reference(other.m_reference),
      m_referenceLoaded(other.m_referenceLoaded), m_referenceLibrary(other.m_referenceLibrary),
      m_referenceFilename(other.m_referenceFilename), m_exportObjectLabel(other.m_exportObjectLabel),
      m_exportFilePath(other.m_exportFilePath) {
    if (auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(other.m_entity)) {
        auto e = G3D::VisibleEntity::create(*v);
        e->setName(uuid());
        m_entity = e;
    }
}

StageEntryModel& StageEntryModel::operator=(const StageEntryModel& other) {
    if (this == &other) return *this;
    StageEntry::operator=(other);
    m_material = other.m_material;
    m_reference = other.m_reference;
    m_referenceLoaded = other.m_referenceLoaded;
    m_referenceLibrary = other.m_referenceLibrary;
    m_referenceFilename = other.m_referenceFilename;
    m_loadedReferencePath = other.m_loadedReferencePath;
    m_exportObjectLabel = other.m_exportObjectLabel;
    m_exportFilePath = other.m_exportFilePath;
    return *this;
}

StageEntryModel::~StageEntryModel() {
    if (m_referenceLoaded)
        *out << "StageEntryModel: deleted with existing reference: " << label() << " " << m_loadedReferencePath
             << std::endl;
    else
        *out << "StageEntryModel: deleted clean: " << label() << std::endl;
}

std::shared_ptr<StageEntry> StageEntryModel::copy() const { return std::make_shared<StageEntryModel>(*this); }

void StageEntryModel::setArticulatedModel(const std::shared_ptr<G3D::ArticulatedModel>& model) {
    auto e = G3D::VisibleEntity::create(uuid(), nullptr, model, G3D::CoordinateFrame(), nullptr, true, true);
    m_entity = e;
    e->sceneLabel = label();
    e->sceneLabelSecondary = model ? model->name() : std::string();
}

void StageEntryModel::updateArticulatedModelUuid() {
    *out << "StageEntryModel::updateArticulatedModelUuid " << uuid() << std::endl;
    if (!m_entity) return;
    m_entity->setName(uuid());
    if (auto model = modelOf(m_entity)) model->setName(uuid());
}

void StageEntryModel::installReference(const std::string& key, const std::shared_ptr<G3D::ArticulatedModel>& cached) {
    if (m_referenceLoaded || !cached) return;
    setArticulatedModel(G3D::ArticulatedModel::create(*cached, ""));
    m_reference = true;
    m_referenceLoaded = true;
    m_loadedReferencePath = key;
}

bool StageEntryModel::releaseReference(std::string& key) {
    if (!m_referenceLoaded) return false;
    m_entity.reset();
    m_referenceLoaded = false;
    key = m_loadedReferencePath;
    return true;
}

void StageEntryModel::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    StageEntry::boundingBox(box, includeChildren, keepBox, world);
    const auto model = modelOf(m_entity);
    if (!model) return;
    const G3D::Matrix4 m = worldMatrix();
    for (const auto& mesh : model->meshArray()) {
        if (!mesh || mesh->boxBounds.isEmpty()) continue;
        if (!world) {
            box.merge(mesh->boxBounds);
            continue;
        }
        G3D::AABox moved = G3D::AABox::empty();
        for (int i = 0; i < 8; ++i) {
            const G3D::Vector4 c = m * G3D::Vector4(mesh->boxBounds.corner(i), 1.0f);
            moved.merge(G3D::Vector3(c.x, c.y, c.z));
        }
        box.merge(moved);
    }
}

bool StageEntryModel::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    if (!StageEntry::streamOut(o, error)) return false;
    o.writeUInt32(fileVersion);
    o.writeString(m_material);
    o.writeBool8(m_reference);
    o.writeString(m_referenceLibrary);
    o.writeString(m_referenceFilename);
    o.writeString(m_exportObjectLabel);
    o.writeString(m_exportFilePath);
    return true;
}

bool StageEntryModel::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!StageEntry::streamIn(in, error)) return false;
    const uint32_t v = in.readUInt32();
    if (v > 2) m_material = in.readString();
    m_reference = in.readBool8();
    if (v > 1) m_referenceLibrary = in.readString();
    m_referenceFilename = in.readString();
    if (v > 1) {
        m_exportObjectLabel = in.readString();
        m_exportFilePath = in.readString();
    }
    return true;
}
