/*
 * Pastes a serialised set of attributes onto one stage entry. The payload is kept as raw bytes and
 * decoded in exec, which sends each record through apply and collects the previous values. Undo
 * sends those values through the same apply, then restores placement, material and the panel's
 * focal length from separately saved members, because the replay alone does not cover them. Both
 * directions end in notify, which refreshes the entry and the stage view once after all changes.
 */
#include "PasteStageEntryAttributesCommand.h"
#include "Application.h"
#include "Guid.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include "StageModelReferenceCommands.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "Workspace.h"
#include "WorkspaceWidget.h"
#include <ostream>
#include <set>
#include <sstream>

using StageAttributesPayload::Attribute;

namespace {

std::string valueText(const StageAttributesPayload::Value& value) {
    struct Text {
        std::string operator()(bool b) const { return b ? "1" : "0"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            std::ostringstream s;
            s << f;
            return s.str();
        }
        std::string operator()(const std::string& t) const { return t; }
        std::string operator()(const G3D::Vector2& v) const { return v.toString(); }
        std::string operator()(const G3D::Vector3& v) const { return v.toString(); }
    };
    return std::visit(Text{}, value);
}

} // namespace

// The bytes are copied, zero bytes included, so the caller's buffer may go away afterwards; null
// data gives an empty payload.
PasteStageEntryAttributesCommand::PasteStageEntryAttributesCommand(const std::string& panelUuid,
                                                                   const std::string& entryUuid, const char* data,
                                                                   size_t length)
    : StageCommand(panelUuid), m_payload(data ? std::string(data, length) : std::string()), m_entryUuid(entryUuid) {}

PasteStageEntryAttributesCommand::PasteStageEntryAttributesCommand(const std::string& panelUuid, const char* data,
                                                                   size_t length)
    : PasteStageEntryAttributesCommand(panelUuid, std::string(), data, length) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    std::shared_ptr<Panel> current = project ? project->currentPanel() : nullptr;
    Stage* s = current && current->stageLoaded() ? current->stage(false) : nullptr;
    // The target is fixed at construction, as the first selected entry of the current panel, so a
    // later change of selection does not redirect exec or undo.
    if (s && !s->stageEntriesSelected().empty()) m_entryUuid = s->stageEntriesSelected().front();
}

PasteStageEntryAttributesCommand::~PasteStageEntryAttributesCommand() = default;

// Applies one record; exec passes a list for the previous values, undo passes null. A
// "material-stream" record is not added to that list: it leaves its traces in m_materialChanged
// and m_createdMaterial, which undo handles itself.
void PasteStageEntryAttributesCommand::apply(Stage& stage, StageEntry& entry, const Attribute& a,
                                             std::vector<Attribute>* undo, std::string& messages) {
    *out << " :: " << a.name << " " << a.type << std::endl;
    if (a.name == "material-stream") {
        auto model = dynamic_cast<StageEntryModel*>(&entry);
        if (!model || !a.material || std::get<std::string>(a.value) != a.material->uuid()) return;
        m_materialChanged = true;
        std::shared_ptr<StageMaterial> chosen;
        // An equal material already on the stage is reused, the last match if there are several.
        // m_createdMaterial then stays as it was, so undo does not remove a material this command
        // did not add.
        for (const auto& [uuid, m] : stage.stageMaterials())
            if (m && m->compare(*a.material, true, false)) chosen = m;
        if (!chosen) {
            chosen = std::make_shared<StageMaterial>(*a.material, true);
            std::set<std::string> taken;
            for (const auto& [uuid, m] : stage.stageMaterials())
                if (m) taken.insert(m->label());
            // A taken label gets " 1"; one taken even so goes on to a free
            // one, as two materials of one label cannot be told apart.
            if (taken.count(chosen->label())) chosen->setLabel(uniqueLabel(chosen->label() + " 1", taken));
            // Kept across undo, so a repeated exec creates the material under the same uuid.
            if (m_materialUuid.empty()) m_materialUuid = Guid::create(true);
            chosen->setUuid(m_materialUuid);
            stage.addStageMaterial(chosen);
            m_createdMaterial = m_materialUuid;
        }
        bool decal = false;
        setEntryMaterial(stage, entry, chosen->uuid(), decal);
        chosen->addMappedObject(entry.uuid());
        return;
    }
    if (!StageAttributesPayload::applies(entry, a.name)) {
        *out << "Unknown Attribute: " << a.name << " Type: " << a.type << " Value: " << valueText(a.value) << std::endl;
        return;
    }
    const StageAttributesPayload::Value previous = StageAttributesPayload::get(entry, a.name);
    if (undo) undo->push_back({a.name, a.type, previous, nullptr});
    auto model = std::dynamic_pointer_cast<StageEntryModel>(stage.stageEntry(entry.uuid(), true));
    // The conditional yields a temporary string, copied from the value or empty for other types;
    // binding it to a const reference keeps it alive to the end of the function.
    const std::string& text = std::holds_alternative<std::string>(a.value) ? std::get<std::string>(a.value) : "";
    std::shared_ptr<Command> reference;
    if (model && a.name == "referenceLibrary" && text != model->referenceLibrary())
        reference = std::make_shared<SetGeometryReferenceLibrarySourceCommand>(panelUuid(), entry.uuid(), text);
    else if (model && a.name == "referenceFilename" && text != model->referenceFilename())
        reference = std::make_shared<SetEntryReferencePathCommand>(panelUuid(), entry.uuid(), text);
    // Changed references go through their own commands instead of a plain set. If the library goes
    // from "a" to "b", the list holds "a", and undo runs the same kind of command with "a".
    if (reference) {
        reference->exec();
        reference->appendExecMessages(messages);
        return;
    }
    // Reached when the reference is unchanged or the entry is no model; there is nothing to set.
    if (a.name == "referenceLibrary" || a.name == "referenceFilename") return;
    StageAttributesPayload::set(entry, a.name, a.value);
    if (a.name == "material") {
        bool decal = false;
        setEntryMaterial(stage, entry, text, decal);
    }
    // A focal length pasted onto any camera becomes the panel's.
    if (a.name == "cameraFocalLength") {
        auto* camera = dynamic_cast<StageEntryCamera*>(&entry);
        std::shared_ptr<Panel> p = camera ? panel() : nullptr;
        if (p) {
            // The first value is kept, so another focal length record, or the replay in undo, does
            // not overwrite the panel's original one.
            if (!m_focalLengthChanged) m_previousFocalLength = p->stageCameraFocalLength();
            m_focalLengthChanged = true;
            p->setStageCameraFocalLength(camera->cameraFocalLength());
        }
    }
}

void PasteStageEntryAttributesCommand::notify(Stage& stage, StageEntry& entry) {
    stageChanged();
    entry.updateEntryFrame();
    entry.updateEntryDetails();
    entry.updateChildrenDisplayTransforms();
    entry.updateChildrenDisplayVisibility();
    refreshDecal(stage, stage.stageEntry(entry.uuid(), true));
    // A pasted source or material may need models and textures not loaded yet.
    if (onGuiThread()) {
        Application* app = Application::current();
        if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(app ? app->workspace() : nullptr))
            stageWorkspace->loadStageModelReferences(panel(), true);
    }
    updateStageView();
    updateStage();
}

void PasteStageEntryAttributesCommand::exec() {
    Stage* s = workspaceStage();
    std::shared_ptr<StageEntry> entry = s ? s->stageEntry(m_entryUuid, true) : nullptr;
    if (!entry) return;
    std::vector<Attribute> attributes;
    std::string error;
    // Decoded in full before the entry is touched, so an unreadable payload leaves it unchanged.
    if (!StageAttributesPayload::read(reinterpret_cast<const uint8_t*>(m_payload.data()), m_payload.size(), attributes,
                                      error)) {
        *out << "PasteStageEntryAttributesCommand: " << error << std::endl;
        execOk = false;
        execMessages = "Nothing was pasted: " + error + ". Copy the object's attributes again and paste once more.\n";
        return;
    }
    *out << "attributeCount " << attributes.size() << std::endl;
    m_ran = true;
    // Everything recorded by an earlier run is reset, as exec may run again; m_materialUuid is
    // deliberately not among it.
    m_undo.clear();
    m_placement = StageEntryPlacement(*entry);
    // Before a "material" record changes it.
    m_previousMaterial = entryMaterial(*entry);
    m_materialChanged = false;
    m_focalLengthChanged = false;
    m_createdMaterial.clear();
    execMessages.clear();
    for (const Attribute& a : attributes) apply(*s, *entry, a, &m_undo, execMessages);
    notify(*s, *entry);
}

void PasteStageEntryAttributesCommand::undo() {
    Stage* s = m_ran ? workspaceStage() : nullptr;
    std::shared_ptr<StageEntry> entry = s ? s->stageEntry(m_entryUuid, true) : nullptr;
    if (!entry) return;
    undoMessages.clear();
    // Read before the replay, because apply can set m_focalLengthChanged again.
    const bool materialChanged = m_materialChanged;
    const bool focalLengthChanged = m_focalLengthChanged;
    for (const Attribute& a : m_undo) apply(*s, *entry, a, nullptr, undoMessages);
    // The very placement back, not one rebuilt from angles and offsets.
    m_placement.restore(*entry);
    if (materialChanged) {
        bool decal = false;
        // The entry's present material must let go of it before setEntryMaterial, after which
        // entryMaterial would name the old one.
        if (std::shared_ptr<StageMaterial> pasted = s->stageMaterial(entryMaterial(*entry)))
            pasted->removeMappedObject(entry->uuid());
        setEntryMaterial(*s, *entry, m_previousMaterial, decal);
        if (std::shared_ptr<StageMaterial> old = s->stageMaterial(m_previousMaterial))
            old->addMappedObject(entry->uuid());
    }
    // Removed after the entry has its old material back, so that the entry does not refer to a
    // material that is gone.
    if (!m_createdMaterial.empty()) s->removeStageMaterial(m_createdMaterial);
    m_createdMaterial.clear();
    // Must follow the replay, which gives the panel the camera's old value. With the panel at 35,
    // the camera at 50 and 85 pasted, the replay leaves the panel at 50 and this brings back 35.
    if (focalLengthChanged) {
        if (std::shared_ptr<Panel> p = panel()) p->setStageCameraFocalLength(m_previousFocalLength);
    }
    notify(*s, *entry);
}
