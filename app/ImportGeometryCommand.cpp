/*
 * Imports model files into the stage as one undoable step, creating the groups they belong in.
 * exec() records the uuids of what it adds, undo() looks those up, takes the entries out and keeps
 * them alive, and redo() puts the same objects back instead of importing again. The lists of
 * created groups, imported models and removed entries tie the three together, and their order
 * matters.
 */
#include "ImportGeometryCommand.h"
#include "Application.h"
#include "G3D/FileSystem.h"
#include "Guid.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageHierarchyCommands.h"
#include <ostream>

// A single file becomes a list of one with an empty group path, which groupChain resolves to the
// stage's root.
ImportGeometryCommand::ImportGeometryCommand(const std::string& panelUuid, const std::string& referenceLibrary,
                                             const std::string& filename, const G3D::Vector3& position,
                                             const G3D::Matrix3& rotation, const G3D::Vector3& scale, bool uniqueLabels)
    : ImportGeometryCommand(panelUuid, std::vector<FileEntry>{{std::string(), filename, referenceLibrary}}, position,
                            rotation, scale, uniqueLabels) {}

ImportGeometryCommand::ImportGeometryCommand(const std::string& panelUuid, const std::vector<FileEntry>& files,
                                             const G3D::Vector3& position, const G3D::Matrix3& rotation,
                                             const G3D::Vector3& scale, bool uniqueLabels)
    : StageCommand(panelUuid), m_files(files), m_position(position), m_rotation(rotation), m_scale(scale),
      m_uniqueLabels(uniqueLabels) {
    // One uuid per file is fixed here and later used by file index, so a model's identity does not
    // depend on when exec() runs or on which files are skipped.
    m_modelUuids.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) m_modelUuids.push_back(Guid::create(true));
}

ImportGeometryCommand::~ImportGeometryCommand() = default;

// Only the last ending goes: "props\chair.v2.obj" gives "chair.v2".
std::string ImportGeometryCommand::labelOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    return base;
}

std::string ImportGeometryCommand::unique(const std::string& label) {
    if (!m_uniqueLabels) return label;
    std::string result;
    uniqueEntryLabel(label, result);
    return result;
}

// Walks the path from the root, reusing the first child whose label equals each part and creating
// a group where there is none. Empty parts are skipped, so "a//b/" leads to the same group as
// "a/b", and an empty path returns the root.
std::shared_ptr<StageEntry> ImportGeometryCommand::groupChain(Stage& stage, const std::string& path) {
    std::shared_ptr<StageEntry> current = stage.root();
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // One past the end stops the loop after the last part; the loop condition still admits
        // start == size, which yields an empty part after a trailing slash.
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (part.empty()) continue;
        std::shared_ptr<StageEntry> found;
        for (const auto& child : current->children())
            if (child && child->label() == part) {
                found = child;
                break;
            }
        if (!found) {
            *out << "Create Group " << part << std::endl;
            auto group = std::make_shared<StageEntryNull>(part);
            group->setLabel(unique(part));
            group->setNullType(StageEntryNullTypeGroup);
            group->setDisplayChildren(true);
            stage.addEntryToParent(current, group, true);
            // Only groups created here are recorded, so undo() leaves reused ones alone. A parent
            // is always recorded before its child.
            m_createdGroups.push_back(group->uuid());
            found = group;
        }
        current = found;
    }
    return current;
}

void ImportGeometryCommand::exec() {
    Application* app = Application::current();
    Stage* s = workspaceStage();
    if (!s || !app) return;
    const std::deque<std::string>& selection = s->stageEntriesSelected();
    // Copied before anything is added, since the import overwrites the selection and undo() has to
    // bring this one back.
    m_savedSelection.assign(selection.begin(), selection.end());
    m_createdGroups.clear();
    m_importedModels.clear();
    // Set only once the stage and application are known to exist; until then redo() goes through
    // exec() in full.
    m_ran = true;
    std::string failures;
    std::vector<std::shared_ptr<StageEntryModel>> models;
    std::vector<std::shared_ptr<StageEntry>> parents;
    for (size_t i = 0; i < m_files.size(); ++i) {
        const FileEntry& file = m_files[i];
        // The groups are made before the file is checked, so a missing file's groups are still
        // created, and recorded for undo.
        std::shared_ptr<StageEntry> parent = groupChain(*s, file.groupPath);
        std::string folder, path;
        app->getAssetFilePath(file.referenceLibrary, file.filename, folder, path);
        *out << "PATH " << file.referenceLibrary << " : " << path << std::endl;
        bool exists = false;
        if (!path.empty()) {
            // The lock covers just this query and is released before any message is built.
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            exists = G3D::FileSystem::exists(path, false, false);
        }
        if (!exists) {
            failures += "\"" + (path.empty() ? file.filename : path) + "\" was not imported: " +
                        (path.empty() ? "its library could not be found" : "the file does not exist") + ".\n";
            // One missing file does not stop the rest. From here on `models` can be shorter than
            // `m_files`, which is why the uuid is taken by file index while `parents` grows in
            // step with `models`.
            continue;
        }
        auto model = std::make_shared<StageEntryModel>("Untitled Model");
        model->setUuid(m_modelUuids[i]);
        model->setReferenceLibrary(file.referenceLibrary);
        model->setReferenceFilename(file.filename);
        model->setTranslation(m_position);
        model->setRotation(m_rotation);
        model->setScale(m_scale);
        models.push_back(model);
        parents.push_back(parent);
    }
    // Every file at once on the workspace's loader, then into the stage in
    // list order; labels are made unique as each one joins.
    for (size_t i = 0; i < models.size(); ++i) {
        const std::shared_ptr<StageEntryModel>& model = models[i];
        std::string folder, path;
        app->getAssetFilePath(model->referenceLibrary(), model->referenceFilename(), folder, path);
        model->setLabel(unique(labelOf(path)));
        s->addEntryToParent(parents[i], model, true);
        m_importedModels.push_back(model->uuid());
        // Each model replaces the selection, so the last one imported ends up selected.
        s->stageEntriesSelected().assign(1, model->uuid());
    }
    loadModels(*s, models, failures);
    for (const auto& model : models) model->updateEntryFrame();
    // Added only now because loadModels is handed the same string; missing files and whatever it
    // adds are reported together.
    execMessages += failures;
    stageChanged();
    updateStageSelection();
    updateCanvas();
}

// The removed lists hold shared pointers, which keep the entries alive for redo(). The lists are
// emptied first, so they describe only the latest undo.
void ImportGeometryCommand::undo() {
    m_removedModels.clear();
    m_removedGroups.clear();
    Stage* s = workspaceStage();
    if (!s) return;
    auto takeOut = [&](const std::deque<std::string>& uuids, std::deque<std::shared_ptr<StageEntry>>& removed) {
        for (const std::string& uuid : uuids) {
            const auto it = s->stageEntries().find(uuid);
            // Entries are found by uuid, so one that is no longer in the stage is skipped, and
            // redo() will not bring it back.
            if (it == s->stageEntries().end() || !it->second) continue;
            removed.push_back(it->second);
            s->removeEntry(it->second, true, true);
        }
    };
    // Newest first, so each parent's child list ends as it was.
    std::deque<std::string> models(m_importedModels.rbegin(), m_importedModels.rend());
    std::deque<std::string> groups(m_createdGroups.rbegin(), m_createdGroups.rend());
    // Models go before groups, so that a created group is taken out after the imported models
    // inside it.
    takeOut(models, m_removedModels);
    takeOut(groups, m_removedGroups);
    // Restored after the removals, so that it is the final word on what is selected.
    s->stageEntriesSelected().assign(m_savedSelection.begin(), m_savedSelection.end());
    stageChanged();
    updateStageSelection();
    updateCanvas();
}

void ImportGeometryCommand::redo() {
    if (!m_ran) {
        exec();
        return;
    }
    Stage* s = workspaceStage();
    if (!s) return;
    auto putBack = [&](const std::deque<std::shared_ptr<StageEntry>>& removed) {
        // The lists were filled newest first, so walking them backwards restores creation order.
        // With groups A and then A/B created, undo() stores B, A and this adds A, then B, so B
        // finds its parent in place.
        for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
            std::shared_ptr<StageEntry> parent = (*it)->parent();
            // An entry whose parent is gone, or cannot take it, goes to the root rather than being
            // lost.
            if (!parent || !s->addEntryToParent(parent, *it, true)) s->addEntryToRoot(*it, true);
            refreshSubtreeDisplay(*s, *it);
        }
    };
    // Groups come back before models, the reverse of undo(), because the models may belong inside
    // them.
    putBack(m_removedGroups);
    putBack(m_removedModels);
    // The same selection that exec() leaves: the last imported model.
    if (!m_importedModels.empty()) s->stageEntriesSelected().assign(1, m_importedModels.back());
    stageChanged();
    updateStageSelection();
    updateCanvas();
}
