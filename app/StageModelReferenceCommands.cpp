#include "StageModelReferenceCommands.h"
#include "Application.h"
#include "GLG3D/Scene.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include <ostream>

namespace {

std::shared_ptr<StageEntryModel> modelOf(Stage* stage, const std::string& uuid) {
    return stage ? std::dynamic_pointer_cast<StageEntryModel>(stage->stageEntry(uuid, true)) : nullptr;
}

} // namespace

void reloadStageModel(Stage& stage, const std::shared_ptr<StageEntryModel>& model, std::string& failures) {
    Application* app = Application::current();
    if (model->entity()) {
        if (std::shared_ptr<G3D::Scene> scene = stage.scene()) scene->remove(model->entity());
        model->unloadReference(app ? app->project() : nullptr, false);
    }
    StageCommand::loadModels(stage, {model}, failures);
}

// ---- file name --------------------------------------------------------------------------

SetEntryReferencePathCommand::SetEntryReferencePathCommand(const std::string& panelUuid, const std::string& entryUuid,
                                                           const std::string& filename)
    : StageCommand(panelUuid), m_entryUuid(entryUuid), m_filename(filename) {}

SetEntryReferencePathCommand::~SetEntryReferencePathCommand() = default;

void SetEntryReferencePathCommand::apply(const std::string& filename, std::string& messages) {
    Stage* s = workspaceStage();
    std::shared_ptr<StageEntryModel> model = modelOf(s, m_entryUuid);
    if (!model) return;
    model->setReferenceFilename(filename);
    messages.clear();
    reloadStageModel(*s, model, messages);
    stageChanged();
    updateStage();
}

void SetEntryReferencePathCommand::exec() {
    std::shared_ptr<StageEntryModel> model = modelOf(workspaceStage(), m_entryUuid);
    if (!model) return;
    m_previous = model->referenceFilename();
    apply(m_filename, execMessages);
}

void SetEntryReferencePathCommand::redo() { apply(m_filename, redoMessages); }

void SetEntryReferencePathCommand::undo() { apply(m_previous, undoMessages); }

// ---- library ----------------------------------------------------------------------------

SetGeometryReferenceLibrarySourceCommand::SetGeometryReferenceLibrarySourceCommand(const std::string& panelUuid,
                                                                                   const std::string& entryUuid,
                                                                                   const std::string& library)
    : StageCommand(panelUuid), m_entryUuid(entryUuid), m_library(library) {}

SetGeometryReferenceLibrarySourceCommand::~SetGeometryReferenceLibrarySourceCommand() = default;

void SetGeometryReferenceLibrarySourceCommand::exec() {
    Stage* s = workspaceStage();
    std::shared_ptr<StageEntryModel> model = modelOf(s, m_entryUuid);
    if (!model) return;
    m_previous = model->referenceLibrary();
    model->setReferenceLibrary(m_library);
    execMessages.clear();
    reloadStageModel(*s, model, execMessages);
    stageChanged();
    updateStage();
}

void SetGeometryReferenceLibrarySourceCommand::undo() {
    Stage* s = workspaceStage();
    std::shared_ptr<StageEntryModel> model = modelOf(s, m_entryUuid);
    if (!model) return;
    model->setReferenceLibrary(m_previous);
    if (Application* app = Application::current()) {
        std::string folder, path;
        app->getAssetFilePath(m_previous, model->referenceFilename(), folder, path);
        *out << "PATH " << m_previous << " : " << path << std::endl;
    }
    undoMessages.clear();
    reloadStageModel(*s, model, undoMessages);
    stageChanged();
    updateStage();
}
