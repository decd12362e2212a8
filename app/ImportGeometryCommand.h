#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include "StageCommand.h"
#include <deque>
#include <memory>
#include <string>
#include <vector>

class StageEntry;

// Turns model files into model entries of a panel's stage, each optionally
// inside a chain of groups named by a "/"-separated path (made where
// missing), placed, labelled after its file and selected alone. The files
// load once, at the first run, through the workspace's loader; redo puts
// back the very entries undo took out, with their loaded models.
class ImportGeometryCommand : public StageCommand {
public:
    struct FileEntry {
        std::string groupPath;
        std::string filename;
        std::string referenceLibrary;
    };

    ImportGeometryCommand(const std::string& panelUuid, const std::string& referenceLibrary,
                          const std::string& filename, const G3D::Vector3& position, const G3D::Matrix3& rotation,
                          const G3D::Vector3& scale, bool uniqueLabels);
    ImportGeometryCommand(const std::string& panelUuid, const std::vector<FileEntry>& files,
                          const G3D::Vector3& position, const G3D::Matrix3& rotation, const G3D::Vector3& scale,
                          bool uniqueLabels);
    ~ImportGeometryCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Import Geometry Files"; }

    const std::vector<std::string>& modelUuids() const { return m_modelUuids; }
    const std::deque<std::string>& importedModels() const { return m_importedModels; }
    const std::deque<std::string>& createdGroups() const { return m_createdGroups; }

    // The label a model file gives its entry: its base name without the
    // extension ("/" and "\" both end folders).
    static std::string labelOf(const std::string& path);

private:
    // Finds or makes the groups of the path; the root when it is empty.
    std::shared_ptr<StageEntry> groupChain(Stage& stage, const std::string& path);
    std::string unique(const std::string& label);

    std::vector<std::string> m_modelUuids;
    std::vector<FileEntry> m_files;
    G3D::Vector3 m_position;
    G3D::Matrix3 m_rotation;
    G3D::Vector3 m_scale;
    bool m_uniqueLabels;
    std::deque<std::string> m_createdGroups;
    std::deque<std::string> m_importedModels;
    std::deque<std::shared_ptr<StageEntry>> m_removedModels;
    std::deque<std::shared_ptr<StageEntry>> m_removedGroups;
    std::vector<std::string> m_savedSelection;
    bool m_ran = false;
};
