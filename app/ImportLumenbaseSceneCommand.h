#pragma once
#include "LumenbaseScene.h"
#include "StageCommand.h"
#include <memory>
#include <string>
#include <vector>

class AssetsDirectory;
class StageMaterial;

// Adds a scene dump that LumenbaseScene::read accepted to a panel's stage:
// the dump folder as a new asset library of the project, the "Default
// Decal Material", the dump's materials and its models, lights, decals and
// nulls with their parent links. Undo takes all of it away again and gives
// back a "Default Decal Material" it replaced.
class ImportLumenbaseSceneCommand : public StageCommand {
public:
    ImportLumenbaseSceneCommand(const std::string& panelUuid, LumenbaseScene::Plan plan, bool mergeGeometry,
                                bool preferAlembic);
    ~ImportLumenbaseSceneCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Import Lumenbase Scene"; }

    const std::string& libraryUuid() const { return m_libraryUuid; }
    // Entity name and uuid of each entry made, in file order.
    const std::vector<std::pair<std::string, std::string>>& createdEntries() const { return m_entries; }

private:
    LumenbaseScene::Plan m_plan;
    bool m_mergeGeometry;
    bool m_preferAlembic;
    // Made once, so a redo gives the same uuids again.
    std::string m_libraryUuid;
    int64_t m_libraryTime = 0;
    std::vector<std::string> m_materialUuids;
    std::vector<std::string> m_entryUuids;
    std::vector<std::pair<std::string, std::string>> m_entries;
    std::shared_ptr<StageMaterial> m_replacedDecalMaterial;
    bool m_ran = false;
};
